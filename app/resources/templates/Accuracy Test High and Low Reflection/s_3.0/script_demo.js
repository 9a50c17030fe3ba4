// Demo steps of the reflection page: the functions of script.js without an analyzer, on the
// family's canned data (HighLowReflection.demo). Nothing is sent.

function hlr_Default() {
}

function hlr_SetSegment(segment) {
}

function hlr_Inicialization(segment) {
}

function hlr_GetFreqList(points) {
    return HighLowReflection.demo.frequencies();
}

function hlr_Attenuator(num, port, segment) {
    return HighLowReflection.demo.attenuator(num, port, segment);
}

function hlr_isCalibrated(port) {
    return {};
}

function hlr_WaitCalibration(port) {
    return {};
}

function hlr_Calibration(port) {
    return ENGINE.sleepJs(200, true) ? {} : { cancel: true };
}

function hlr_Short(num, port, segment) {
    return HighLowReflection.demo.short(num, port, segment);
}

function hlr_prepareCalibration(port) {
}

function hlr_Definition(standard) {
    return HighLowReflection.demo.definition(standard);
}
