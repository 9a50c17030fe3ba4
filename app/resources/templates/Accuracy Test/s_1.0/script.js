// Analyzer steps of the Accuracy Test. Each returns what it read (frequencies in Hz, error
// terms and traces as re,im pairs), with `cancel` when the operator cancelled or an answer
// could not be read and `error` when the terms hold zeros. The sequences are the family's
// (AccuracyTest.analyzer); steps the wizard does not offer leave the analyzer alone.

// The test's default sweep: the calibration segments.
function at_Default() {
    return AccuracyTest.config.calibrationSegments;
}

function at_SetSegment(segments) {
    AccuracyTest.analyzer.setSweep(segments);
}

function at_Inicialization() {
}

function at_GetFreqList(points) {
    return Analyzer.frequencies(points);
}

// One-port calibration of `port`: its frequencies and ED, ES, ER.
function at_Calibration(port) {
    return AccuracyTest.analyzer.solt1(port);
}

function at_Cable(p1, p2) {
    return AccuracyTest.analyzer.thru(p1, p2);
}

function at_Receiver(p1, p2) {
    return AccuracyTest.analyzer.receivers(p1, p2);
}

// The computation's two-port calibration (terms by name, see AccuracyTest.writtenTerms)
// written into the analyzer; {refused} when the analyzer did not take it.
function at_SetCalibrationSOLT2(p1, p2, terms) {
    return AccuracyTest.analyzer.writeCalibration('SOLT2', p1, p2, terms);
}

// The one-path calibration driven from p1 towards p2.
function at_SetCalibration1PATH(p1, p2, terms) {
    return AccuracyTest.analyzer.writeCalibration('ERESponse', p1, p2, terms);
}

// A one-port calibration of `port` (ED, ES, ER) written into the analyzer.
function at_SetCalibrationSOLT1(port, terms) {
    return AccuracyTest.analyzer.writeCalibration('SOLT1', port, port, terms);
}

// A reference device's definition file ("attenuator", "short" or "adapter", the adapter of
// port `index`), picked by the operator.
function at_Definition(kind, index) {
    return AccuracyTest.loadDefinition(kind !== 'short', kind === 'adapter');
}

function at_Attenuator(p1, p2, index) {
    return AccuracyTest.analyzer.attenuator(p1, p2, index);
}

function at_Short(port, index) {
    return AccuracyTest.analyzer.short(port);
}

// The raw reflection of `port` with `standard` ("OPEN", "SHORT", "LOAD") connected: its
// frequencies and S as re,im pairs.
function at_MeasRef(port, standard) {
    return AccuracyTest.analyzer.reference(port);
}

// The one-port terms of `port` made from the raw reflections of an ideal open, short and
// load: ED, ES, ER as re,im pairs, or `error` when the standards cannot be told apart.
function at_CreateCalibration(port, open, shortValues, load) {
    return AccuracyTest.onePortTerms(open, shortValues, load);
}

// One-path analyzers: the cable from the source port to the receiver port, the attenuator
// from the source port, and the receiver port's match at the cable's end.
function at_CableKX(port, second) {
    return AccuracyTest.analyzer.cableKX(port, second);
}

function at_AttenuatorKX(port, second, index) {
    return AccuracyTest.analyzer.attenuatorKX(port, second, index);
}

function at_CableKX_S11(port) {
    return AccuracyTest.analyzer.loadMatchKX(port);
}
