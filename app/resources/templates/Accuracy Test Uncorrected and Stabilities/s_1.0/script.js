// Analyzer steps of the uncorrected-parameter and stability page. The calibration returns the
// frequencies (Hz) and the terms ed, es, er as re,im pairs, with `cancel` when the operator
// cancelled or an answer could not be read and `error` when the terms hold zeros. The
// sequences are the family's (UncorrectedStabilities.analyzer).

function uas_Default() {
    UncorrectedStabilities.analyzer.preset();
}

function uas_SetSegment(segment) {
    UncorrectedStabilities.analyzer.setSegment(segment);
}

function uas_Inicialization(segment) {
    uas_SetSegment(segment);
    ENGINE.send('SYSTem:CORRection:STATe 0\n');
}

function uas_GetFreqList(points) {
    return Analyzer.frequencies(points);
}

// Port index from 0; the commands name it from 1.
function uas_Calibration(port, segment, num_calibration) {
    return UncorrectedStabilities.analyzer.calibration(port, segment, num_calibration);
}
