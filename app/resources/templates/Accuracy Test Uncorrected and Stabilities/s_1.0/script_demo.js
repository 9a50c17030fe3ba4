// Demo steps of the uncorrected-parameter and stability page: canned calibrations
// (UncorrectedStabilities.demo). Nothing is sent.

function uas_Default() {
}

function uas_SetSegment(segment) {
}

function uas_Inicialization(segment) {
}

function uas_GetFreqList(points) {
    return Segments.frequencies(UncorrectedStabilities.config.calibrationSegments.list);
}

function uas_Calibration(port, segment, num_calibration) {
    return UncorrectedStabilities.demo.calibration(port, segment, num_calibration);
}
