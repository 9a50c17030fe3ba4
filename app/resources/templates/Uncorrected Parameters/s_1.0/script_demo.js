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

function up_SOLT2Calibration(k) {
    return UncorrectedParameters.demo.solt2(2 * k - 1, 2 * k, k);
}

function up_SOLCalibration(read) {
    return UncorrectedParameters.demo.solt1(read ? ['EDf1', 'ESf1', 'ERf1'] : null);
}

function up_Measurement() {
    return UncorrectedParameters.demo.measure(['ELf1']);
}

function up_SOLCalibration210(port, suffix) {
    return UncorrectedParameters.demo.solt1(['ED' + suffix, 'ES' + suffix, 'ER' + suffix]);
}

function up_Measurement210() {
    return UncorrectedParameters.demo.measure(['S11', 'S21', 'S22', 'S12']);
}
