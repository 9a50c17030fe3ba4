// Analyzer steps of the Frequency Accuracy Hz test: those of the Frequency Accuracy test.

function fahz_Default() {
    FrequencyAccuracy.analyzer.preset();
}

// The trace `parameter` ("S11") outputs `mhz` as a continuous signal for the frequency counter.
function fahz_Select(parameter, mhz) {
    FrequencyAccuracyHz.analyzer.select(parameter, mhz);
}

function fahz_DisableRipple() {
    FrequencyAccuracy.analyzer.disableRipple();
}
