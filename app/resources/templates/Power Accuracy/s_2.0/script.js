// Analyzer and sensor steps of the power accuracy test (PowerAccuracy.analyzer); the
// command set of the analyzer kind is chosen by pa2_ObjectCommandsIdentification.

function pa2_ObjectCommandsIdentification() {
    return PowerAccuracy.identify();
}

function pa2_Default() {
    PowerAccuracy.analyzer.preset();
}

// The reference receiver of `port` at the reference power.
function pa2_Initialization(port, dbm) {
    pa2_SetPort(port);
    pa2_setPower(dbm);
}

// A zero-span sweep at `hz`; `first` sets the sweep up.
function pa2_SetFrequency(hz, first) {
    return PowerAccuracy.analyzer.frequency(hz, first);
}

function pa2_SetPort(port) {
    PowerAccuracy.cmds().receiver(port);
}

// The sweep of one power item on `port`: {frequency, values}, or null.
function pa2_SetPort2(port, ifbw, dbm, points) {
    return PowerAccuracy.analyzer.item(port, ifbw, dbm, points);
}

function pa2_PowerOff() {
    PowerAccuracy.analyzer.output(false);
}

function pa2_PowerOn(dbm) {
    PowerAccuracy.analyzer.output(true, dbm);
}

function pa2_MEMorizeNull(segments, ifbw, dbm) {
    return PowerAccuracy.analyzer.memorize(segments, ifbw, dbm);
}

function pa2_setPower(dbm) {
    PowerAccuracy.cmds().power(dbm);
}

// The sensor's answer at `hz`.
function pa2_GetPowers(hz) {
    return POWER_METER.GetPower(hz);
}

// The sensor's answer at 10 MHz, as the connection probe.
function pa2_test() {
    return POWER_METER.GetPower(10e6);
}
