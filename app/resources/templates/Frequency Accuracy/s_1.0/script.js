// Analyzer steps of the Frequency Accuracy test (FrequencyAccuracy.analyzer).

function fa_Default() {
    FrequencyAccuracy.analyzer.preset();
}

// Port `port` outputs `hz` as a continuous signal for the frequency counter.
function fa_Select(port, hz) {
    FrequencyAccuracy.analyzer.select(port, hz);
}

// The analyzer's automatic ripple correction would move the source frequency.
function fa_DisableRipple() {
    FrequencyAccuracy.analyzer.disableRipple();
}
