// Analyzer steps of the reflection page. Each returns what it read (frequencies in Hz, magnitudes
// in dB, phases in degrees), with `cancel` when the operator cancelled or an answer could not be
// read, and `error` when the port is not calibrated. Ports are numbered from 1. The sequences
// are the family's (HighLowReflection.analyzer).

function hlr_Default() {
    HighLowReflection.analyzer.preset();
}

function hlr_SetSegment(segment) {
    HighLowReflection.analyzer.setSegment(segment);
}

function hlr_Inicialization(segment) {
    hlr_SetSegment(segment);
    ENGINE.send('SYSTem:CORRection:STATe 0\n');
}

function hlr_GetFreqList(points) {
    return Analyzer.frequencies(points);
}

function hlr_Attenuator(num, port, segment) {
    return HighLowReflection.analyzer.attenuator(num, port, segment);
}

function hlr_isCalibrated(port) {
    return HighLowReflection.analyzer.isCalibrated(port);
}

function hlr_WaitCalibration(port) {
    return HighLowReflection.analyzer.waitCalibration(port);
}

function hlr_Calibration(port) {
    return HighLowReflection.analyzer.calibration(port);
}

function hlr_Short(num, port, segment) {
    return HighLowReflection.analyzer.short(num, port, segment);
}

function hlr_prepareCalibration(port) {
    HighLowReflection.analyzer.prepareCalibration(port);
}

// The definition of standard `standard` (0 low, 1 high) from a file the operator picks.
function hlr_Definition(standard) {
    return HighLowReflection.readDefinition();
}
