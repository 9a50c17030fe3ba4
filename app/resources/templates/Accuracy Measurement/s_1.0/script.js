// Analyzer steps of the Accuracy Measurement test. Each returns what it read (frequencies in
// Hz, error terms as re,im pairs, noise levels), with `cancel` when the operator cancelled,
// an answer could not be read or a sweep did not complete, and `error` when the terms hold
// zeros. The sequences are the family's (AccuracyMeasurement.analyzer).

// The test's default sweep: the calibration segments.
function am_Default() {
    return AccuracyMeasurement.config.segments.list;
}

// The receiver traces of the noise floor, one segment per noise band.
function am_Inicialization(noise) {
    AccuracyMeasurement.analyzer.noiseSetUp(noise);
}

// The segment sweep; with `read` its frequencies.
function am_SetSweep(segments, read) {
    return AccuracyMeasurement.analyzer.setSweep(segments, read);
}

// The noise floor of every receiver trace and noise band.
function am_Measurement(noise) {
    return AccuracyMeasurement.analyzer.noiseMeasurement(noise);
}

// Full two-port calibration of ports p1 and p2: the ten terms EDF ... ETR.
function am_SOLRCalibration(p1, p2) {
    return AccuracyMeasurement.analyzer.solr(p1, p2);
}
