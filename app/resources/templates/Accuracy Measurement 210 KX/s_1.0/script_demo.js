// Demo steps of the one-path accuracy measurement: nothing is sent; the steps return canned
// data (OnePathAccuracy.demo).

function atKX_Default() {
}

function atKX_Inicialization(segment) {
}

function atKX_SetSegment(segment) {
}

function at_SetSegment(segment) {
}

function atKX_GetFreqList(segment, points) {
    return { freq_list: OnePathAccuracy.demo.frequency() };
}

function atKX_Calibration(port, segment, num_calibration) {
    return OnePathAccuracy.demo.calibration(port, num_calibration);
}

function atKX_CableKX_S11(port1, port2) {
    return OnePathAccuracy.demo.cableS11();
}

function atKX_CableKX(port1, port2, segment) {
    return OnePathAccuracy.demo.cable(['S11', 'S21']);
}

function atKX_Cable(port1, port2, segment) {
    return OnePathAccuracy.demo.cable(['S11', 'S21', 'S12', 'S22']);
}

function atmKX_Inicialization(segment, count, traces, trace_format) {
}

function atmKX_Measurement(traces, count) {
    return OnePathAccuracy.demo.noise(traces, count);
}
