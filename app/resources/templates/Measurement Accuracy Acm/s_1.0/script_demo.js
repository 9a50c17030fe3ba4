// Demo steps of the Measurement Accuracy Acm test: the functions of script.js without an
// analyzer, on the family's canned data (AcmAccuracy.demo).

function ama_Default() {
}

function ama_SetSegment(segments) {
}

function ama_Initialization(segments) {
}

function ama_GetFreqList(points) {
    return { frequency: Convert.MHzToHz(AcmAccuracy.config.frequency) };
}

function ama_GetAcmInfo() {
    return { key: AcmAccuracy.config ? AcmAccuracy.config.keyDevList : '' };
}

function ama_GetManualCalibrationSOLT2(a, b, segments, points) {
    return AcmAccuracy.demo.calibration(points);
}

function ama_GetCalibrationSOLT2(a, b, segments, points) {
    return AcmAccuracy.demo.calibration(points);
}
