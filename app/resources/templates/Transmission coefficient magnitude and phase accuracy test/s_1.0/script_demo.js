// Demo steps of the transmission accuracy test: the functions of script.js without an
// analyzer, on canned data (TransmissionAccuracy.demo).

function tcmapat_Default() {
}

function tcmapat_KillEmptyFields(rows) {
    return TransmissionAccuracy.killEmptyFields(rows);
}

function tcmapat_Initialization(segments, countSource, pair) {
    TransmissionAccuracy.demo.segments = segments;
}

function tcmapat_GetArrayFrequecyAndInit(points) {
    return TransmissionAccuracy.demo.frequencies();
}

function tcmapat_Measure(p1, p2, points, value) {
    return TransmissionAccuracy.demo.measure(2, points, value);
}

function tcmapat_Measure_KX(p1, p2, points, value) {
    return TransmissionAccuracy.demo.measure(1, points, value);
}

function tcmapat_Calibration(p1, p2, onePath) {
    return ENGINE.sleepJs(300, true);
}
