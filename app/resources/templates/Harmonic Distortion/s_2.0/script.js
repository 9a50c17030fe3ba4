// Analyzer steps of the Harmonic Distortion test (HarmonicDistortion.analyzer).

// Nothing to prepare: each selection sets the analyzer up for its port and frequency.
function hd2_Default() {
}

// Port `port` outputs `hz` at zero span for the operator's spectrum analyzer.
function hd2_Select(port, hz) {
    return HarmonicDistortion.analyzer.select(port, hz);
}
