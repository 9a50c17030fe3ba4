// Analyzer steps of the reflection accuracy test (ReflectionAccuracy.analyzer). A step that
// reads values returns them by parameter ("S11mg", "S11ph", ...), one per line-data row, or
// `cancel` when the operator cancelled, the sweep did not complete or a reply was no value.

function rcmapat_Default() {
    ReflectionAccuracy.analyzer.preset();
}

// Sweep settings and the traces of the parameters (one: MLIN; two: MLIN and PHase of each).
function rcmapat_Initialization(s_params, ifbw, power) {
    ReflectionAccuracy.analyzer.setUp(s_params, ifbw, power);
}

// One point per frequency (Hz), rising.
function rcmapat_SetSweep(frequencies) {
    ReflectionAccuracy.analyzer.setSweep(frequencies);
}

// A marker per frequency (Hz), in the line data's order.
function rcmapat_SetMarkers(frequencies) {
    ReflectionAccuracy.analyzer.setMarkers(frequencies);
}

// Two parameters read at the markers.
function rcmapat_Measure(s_params, frequencies) {
    return ReflectionAccuracy.analyzer.measure(s_params, frequencies);
}

// One parameter read at the markers of its trace, in MLIN and then in PHase.
function rcmapat_Measure_KX2(s_params, frequencies) {
    return ReflectionAccuracy.analyzer.measureMarkers(s_params, frequencies);
}

// One parameter read as the whole trace.
function rcmapat_Measure_KX(s_params, frequencies) {
    return ReflectionAccuracy.analyzer.measureTrace(s_params, frequencies);
}

// Waits for the operator's calibration of type "SOLT2" or "1PATH".
function rcmapat_Calibration(port1, port2, type) {
    return ReflectionAccuracy.analyzer.calibrate(port1, port2, type);
}
