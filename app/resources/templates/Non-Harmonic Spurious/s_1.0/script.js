// Analyzer steps of the Non-Harmonic Spurious test (Spurious.analyzer).

function nhs_Default() {
    Spurious.analyzer.preset();
}

function nhs_Inicialization(segment, power, port) {
    Spurious.analyzer.init(segment, power, port);
}

// The analyzer sweeps trace `port` ("S11", "S33") continuously from now on.
function nhs_Select(port) {
    Spurious.analyzer.select(port);
}
