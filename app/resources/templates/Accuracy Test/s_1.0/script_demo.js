// Demo steps of the Accuracy Test: the functions of script.js without an analyzer, on the
// family's canned data (AccuracyTest.demo). Nothing is sent.

// The test's default sweep: the calibration segments.
function at_Default() {
    return AccuracyTest.config.calibrationSegments;
}

function at_SetSegment(segments) {
}

function at_Inicialization() {
}

function at_GetFreqList(points) {
    return Segments.frequencies(AccuracyTest.config.calibrationSegments.list);
}

// One-port calibration of `port`: its frequencies and ED, ES, ER.
function at_Calibration(port) {
    return AccuracyTest.demo.calibration(port);
}

function at_Cable(p1, p2) {
    return AccuracyTest.demo.thru();
}

function at_Receiver(p1, p2) {
    return AccuracyTest.demo.receivers();
}

function at_SetCalibrationSOLT2() {
    return { cancel: true };
}

function at_SetCalibration1PATH() {
    return { cancel: true };
}

function at_SetCalibrationSOLT1() {
    return { cancel: true };
}

function at_Attenuator() {
    return { cancel: true };
}

function at_Short() {
    return { cancel: true };
}

function at_MeasRef() {
    return { cancel: true };
}

function at_CreateCalibration() {
    return { cancel: true };
}

function at_CableKX() {
    return { cancel: true };
}

function at_AttenuatorKX() {
    return { cancel: true };
}

function at_CableKX_S11() {
    return { cancel: true };
}
