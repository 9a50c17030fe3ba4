// Demo steps of the Uncorrected Parameters test: the functions of script.js without an
// analyzer, on the family's canned data (UncorrectedParameters.demo).

function up_CheckZeros(result, names) {
    return Analyzer.hasZeros(names.map(function (name) { return result[name]; }));
}

function up_Default() {
}

function up_Initialization(segments) {
    if (segments)
        UncorrectedParameters.demo.segments = segments;
}

function up_GetFreqList() {
    return { frequency: UncorrectedParameters.demo.frequencies() };
}

function up_SOLT2Calibration(p1, p2, group) {
    return UncorrectedParameters.demo.solt2(p1, p2, group);
}
