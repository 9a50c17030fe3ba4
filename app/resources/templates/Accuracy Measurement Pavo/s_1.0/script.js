// Analyzer steps of the one-port Accuracy Measurement test. Each returns what it read
// (frequencies in Hz, error terms as re,im pairs), with `cancel` when the operator
// cancelled or an answer could not be read, and `error` when the terms hold zeros. The
// sequences are the family's (AccuracyMeasurement.analyzer).

// The test's default sweep: the calibration segments.
function amv_Default() {
    return AccuracyMeasurement.config.segments.list;
}

// The one-port test has no noise floor: nothing to prepare.
function amv_Inicialization() {
}

// The segment sweep; with `read` its frequencies.
function amv_SetSweep(segments, read) {
    return AccuracyMeasurement.analyzer.setSweep(segments, read);
}

// One-port calibration of port 1: the terms EDF, ESF, ERF.
function amv_Calibration() {
    return AccuracyMeasurement.analyzer.solt1();
}
