// Analyzer steps of the Uncorrected Parameters test. Each returns the arrays it read
// (frequencies in Hz, error terms and traces as re,im pairs), with `cancel` when the
// operator cancelled or a sweep did not complete and `error` when the terms hold zeros.
// The sequences are the family's (UncorrectedParameters.analyzer).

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

// Full two-port calibration of port set k: ports 2k-1 and 2k, group k.
function up_SOLT2Calibration(k) {
    return UncorrectedParameters.analyzer.solt2(2 * k - 1, 2 * k, k);
}

// KX series: one-port calibration of port 1; with `read` its terms become EDf1, ESf1, ERf1.
function up_SOLCalibration(read) {
    return UncorrectedParameters.analyzer.solt1(' SOLT1', 1, read ? [['ED', 'EDf1'], ['ES', 'ESf1'], ['ER', 'ERf1']]
                                                                 : null);
}

// KX series: the load match of port 1 measured through the cable.
function up_Measurement() {
    ENGINE.send('DISPlay:WINDow:SPLit 1\n');
    return UncorrectedParameters.analyzer.measure([['S11', 'SCOMplex', 'ELf1']]);
}

// Marlow210: one-port calibration of `port`, its terms stored with `suffix` ("f1", "r1",
// "r5" for port 2 at the end of the cable).
function up_SOLCalibration210(port, suffix) {
    return UncorrectedParameters.analyzer.solt1(':SOLT1 ' + port, port,
                                                [['ED', 'ED' + suffix], ['ES', 'ES' + suffix], ['ER', 'ER' + suffix]]);
}

// Marlow210: the raw S-parameters of the cable between the ports. The calibration of port 2
// at the cable's end is still on and would correct S22: switched off first.
function up_Measurement210() {
    ENGINE.send('SENSe1:CORRection:STATe 0\n');
    ENGINE.send('CALCulate1:PARameter:COUNt 4\n');
    return UncorrectedParameters.analyzer.measure([['S11', 'SMITh', 'S11'], ['S21', 'SMITh', 'S21'],
                                                   ['S22', 'SMITh', 'S22'], ['S12', 'SMITh', 'S12']]);
}
