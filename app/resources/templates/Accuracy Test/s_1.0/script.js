// Analyzer steps of the Accuracy Test. Each returns what it read (frequencies in Hz, error
// terms and traces as re,im pairs), with `cancel` when the operator cancelled or an answer
// could not be read and `error` when the terms hold zeros. The sequences are the family's
// (AccuracyTest.analyzer); steps the wizard does not offer yet leave the analyzer alone.

// The test's default sweep: the calibration segments.
function at_Default() {
    return AccuracyTest.config.calibrationSegments;
}

function at_SetSegment(segments) {
    AccuracyTest.analyzer.setSweep(segments);
}

function at_Inicialization() {
}

function at_GetFreqList(points) {
    return Analyzer.frequencies(points);
}

// One-port calibration of `port`: its frequencies and ED, ES, ER.
function at_Calibration(port) {
    return AccuracyTest.analyzer.solt1(port);
}

function at_Cable(p1, p2) {
    return AccuracyTest.analyzer.thru(p1, p2);
}

function at_Receiver(p1, p2) {
    return AccuracyTest.analyzer.receivers(p1, p2);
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
