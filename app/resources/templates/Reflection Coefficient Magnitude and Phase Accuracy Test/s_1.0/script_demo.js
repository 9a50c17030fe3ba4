// Demo steps of the reflection accuracy test: nothing is sent; measurements return the line
// data with small deviations (ReflectionAccuracy.demo).

function rcmapat_Default() {
}

function rcmapat_Initialization(s_params, ifbw, power) {
}

function rcmapat_SetSweep(frequencies) {
}

function rcmapat_SetMarkers(frequencies) {
}

function rcmapat_Measure(s_params, frequencies) {
    return ReflectionAccuracy.demo.measure(s_params, frequencies);
}

function rcmapat_Measure_KX2(s_params, frequencies) {
    return ReflectionAccuracy.demo.measure(s_params, frequencies);
}

function rcmapat_Measure_KX(s_params, frequencies) {
    return ReflectionAccuracy.demo.measure(s_params, frequencies);
}

function rcmapat_Calibration(port1, port2, type) {
    return ENGINE.sleepJs(300, true) ? { type: type } : { cancel: true };
}
