// Analyzer steps of the transmission accuracy test (TransmissionAccuracy.analyzer). Each
// returns what it read, with `cancel` when the operator cancelled or a reply could not be
// used and `error` when a sweep has another number of points than the test's frequencies.

function tcmapat_Default() {
    TransmissionAccuracy.analyzer.preset();
}

function tcmapat_KillEmptyFields(rows) {
    return TransmissionAccuracy.killEmptyFields(rows);
}

// The segment table and the traces: one transmission for one source port, else both of the
// first pair.
function tcmapat_Initialization(segments, countSource, pair) {
    TransmissionAccuracy.analyzer.setUp(segments, countSource, pair);
}

// The frequencies of the sweep (Hz), or null when they could not be read.
function tcmapat_GetArrayFrequecyAndInit(points) {
    return Analyzer.frequencies(points);
}

// Both transmissions of the pair.
function tcmapat_Measure(p1, p2, points, value) {
    return TransmissionAccuracy.analyzer.measure(['S' + p2 + p1, 'S' + p1 + p2], points);
}

// The one transmission of a one-path analyzer.
function tcmapat_Measure_KX(p1, p2, points, value) {
    return TransmissionAccuracy.analyzer.measure(['S' + p1 + p2], points);
}

// Waits for the operator's calibration of the pair: one-path or full two-port. True when it
// is there.
function tcmapat_Calibration(p1, p2, onePath) {
    return TransmissionAccuracy.analyzer.calibrate(p1, p2, onePath);
}
