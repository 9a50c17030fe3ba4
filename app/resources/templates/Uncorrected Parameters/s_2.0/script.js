// Analyzer steps of the Uncorrected Parameters test. Each returns the arrays it read
// (frequencies in Hz, error terms as re,im pairs), with `cancel` when the operator cancelled
// and `error` when the data hold zeros. The sequences are the family's
// (UncorrectedParameters.analyzer).

function up_CheckZeros(result, names) {
    return Analyzer.hasZeros(names.map(function (name) { return result[name]; }));
}

function up_Default() {
    UncorrectedParameters.analyzer.preset();
}

// Called without a segment list, the last one is sent again.
function up_Initialization(segments) {
    UncorrectedParameters.analyzer.setUp(segments);
}

function up_GetFreqList() {
    return { frequency: Analyzer.frequencies(UncorrectedParameters.analyzer.points()) };
}

// Full two-port calibration of ports p1 and p2 as group `group`.
function up_SOLT2Calibration(p1, p2, group) {
    return UncorrectedParameters.analyzer.solt2(p1, p2, group);
}
