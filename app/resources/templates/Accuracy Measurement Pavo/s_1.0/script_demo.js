// Demo steps of the one-port Accuracy Measurement test: the functions of script.js without an
// analyzer, on the family's canned data (AccuracyMeasurement.demo).

function amv_Default() {
    return AccuracyMeasurement.config.segments.list;
}

function amv_Inicialization() {
}

function amv_SetSweep(segments, read) {
    return read ? { frequency: AccuracyMeasurement.demo.frequencies() } : {};
}

function amv_Calibration() {
    return AccuracyMeasurement.demo.calibration(AccuracyMeasurement.SOLT1_TERMS.map(function (t) { return t[3]; }));
}
