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

// The demo analyzer takes every calibration written.
function at_SetCalibrationSOLT2(p1, p2, terms) {
    return {};
}

function at_SetCalibration1PATH(p1, p2, terms) {
    return {};
}

function at_SetCalibrationSOLT1(port, terms) {
    return {};
}

function at_Definition(kind, index) {
    return AccuracyTest.demo.definition(kind);
}

function at_Attenuator(p1, p2, index) {
    return AccuracyTest.demo.attenuator();
}

function at_Short(port, index) {
    return AccuracyTest.demo.short();
}

function at_MeasRef(port, standard) {
    return AccuracyTest.demo.reference(port, standard);
}

function at_CreateCalibration(port, open, shortValues, load) {
    return AccuracyTest.onePortTerms(open, shortValues, load);
}

function at_CableKX(port, second) {
    return AccuracyTest.demo.cableKX();
}

function at_AttenuatorKX(port, second, index) {
    var all = AccuracyTest.demo.attenuator();
    return all.cancel ? all : { S11mg: all.S11mg, S11ph: all.S11ph, S21mg: all.S21mg, S21ph: all.S21ph };
}

function at_CableKX_S11(port) {
    return AccuracyTest.demo.loadMatchKX();
}
