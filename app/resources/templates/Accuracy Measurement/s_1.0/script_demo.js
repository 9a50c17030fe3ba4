// Demo steps of the Accuracy Measurement test: the functions of script.js without an
// analyzer, on the family's canned data (AccuracyMeasurement.demo).

function am_Default() {
    return AccuracyMeasurement.config.segments.list;
}

function am_Inicialization(noise) {
}

function am_SetSweep(segments, read) {
    return read ? { frequency: AccuracyMeasurement.demo.frequencies() } : {};
}

function am_Measurement(noise) {
    return AccuracyMeasurement.demo.noise(noise);
}

function am_SOLRCalibration(p1, p2) {
    return AccuracyMeasurement.demo.calibration(AccuracyMeasurement.SOLT2_TERMS.map(function (t) { return t[3]; }));
}
