// Analyzer steps of the Measurement Accuracy Acm test. Calibrations return their ten error
// terms as re,im pairs and the frequencies in Hz, with `cancel` when the operator cancelled
// and `error` when the module or the data failed. The sequences are the family's
// (AcmAccuracy.analyzer).

function ama_Default() {
    AcmAccuracy.analyzer.preset();
}

function ama_SetSegment(segments) {
    AcmAccuracy.analyzer.setSegments(segments);
}

function ama_Initialization(segments) {
    AcmAccuracy.analyzer.setSegments(segments);
    ENGINE.send('SYSTem:CORRection:STATe 0\n');
}

function ama_GetFreqList(points) {
    return { frequency: Analyzer.frequencies(points) };
}

// The module named by the configuration's device-list key.
function ama_GetAcmInfo() {
    return { key: AcmAccuracy.config ? AcmAccuracy.config.keyDevList : '' };
}

function ama_GetManualCalibrationSOLT2(a, b, segments, points) {
    return AcmAccuracy.analyzer.manual(a, b, segments, points);
}

function ama_GetCalibrationSOLT2(a, b, segments, points) {
    return AcmAccuracy.analyzer.auto(a, b, segments, points);
}

// Device under test: S11, S21, S12, S22 of ports a and b, linear magnitudes.
function ama_DutMeasurement(a, b, points) {
    return AcmAccuracy.analyzer.dut(a, b, points);
}
