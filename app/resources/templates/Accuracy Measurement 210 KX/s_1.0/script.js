// Analyzer steps of the one-path accuracy measurement (OnePathAccuracy.analyzer). Port
// arguments are indexes from 0. A step that reads returns what it read, with `cancel` when
// the operator cancelled, a sweep did not complete or an answer could not be used.

function atKX_Default() {
    OnePathAccuracy.analyzer.preset();
}

function atKX_Inicialization(segment) {
    OnePathAccuracy.analyzer.setSegment(segment);
}

function atKX_SetSegment(segment) {
    OnePathAccuracy.analyzer.setSegment(segment);
}

function at_SetSegment(segment) {
    OnePathAccuracy.analyzer.setSegment(segment);
}

// {freq_list} (Hz) of the segment table, sent again.
function atKX_GetFreqList(segment, points) {
    return OnePathAccuracy.analyzer.freqList(segment, points);
}

// The operator's one-port calibration of the port, then its frequency, ed, es and er.
function atKX_Calibration(port, segment, num_calibration) {
    return OnePathAccuracy.analyzer.calibration(port, segment, OnePathAccuracy.config.segments.points);
}

// S11 of port1 in dB, with the correction in use.
function atKX_CableKX_S11(port1, port2) {
    return OnePathAccuracy.analyzer.cableS11(port1, OnePathAccuracy.config.segments.points);
}

// The uncorrected cable of a one-path analyzer: S11 and S21.
function atKX_CableKX(port1, port2, segment) {
    var R = OnePathAccuracy.REFLECTIONS;
    var T = OnePathAccuracy.TRANSMISSIONS;
    return OnePathAccuracy.analyzer.cable(segment, OnePathAccuracy.config.segments.points,
                                          [['S11', R[port1]], ['S21', T[port1]]], 1);
}

// The uncorrected cable of a two-port analyzer: S11, S12, S22 and S21 in two windows.
function atKX_Cable(port1, port2, segment) {
    var R = OnePathAccuracy.REFLECTIONS;
    return OnePathAccuracy.analyzer.cable(segment, OnePathAccuracy.config.segments.points,
                                          [['S11', R[port1]], ['S12', constructSParameter(port1 + 1, port2 + 1)],
                                           ['S22', R[port2]], ['S21', constructSParameter(port2 + 1, port1 + 1)]], 2);
}

function atmKX_Inicialization(segment, count, traces, trace_format) {
    OnePathAccuracy.analyzer.noiseSetUp(segment, count, traces, trace_format);
}

function atmKX_Measurement(traces, count) {
    return OnePathAccuracy.analyzer.noiseMeasurement(traces, count);
}
