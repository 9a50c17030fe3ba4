// Analyzer and sensor steps of the power accuracy test, version 1 (PowerAccuracy.analyzer).

function pa_Default() {
    PowerAccuracy.analyzer.preset();
}

function pa_Initialization(port, dbm) {
    pa_SetPort(port);
    PowerAccuracy.cmds().power(dbm);
}

function pa_SetFrequency(hz, first) {
    return PowerAccuracy.analyzer.frequency(hz, first);
}

function pa_SetPort(port) {
    PowerAccuracy.cmds().receiver(port);
}

function pa_PowerOff() {
    PowerAccuracy.analyzer.output(false);
}

function pa_PowerOn(dbm) {
    PowerAccuracy.analyzer.output(true, dbm);
}

function pa_MEMorizeNull(segments, ifbw, dbm) {
    return PowerAccuracy.analyzer.memorize(segments, ifbw, dbm);
}

function pa_GetPowers(hz) {
    return POWER_METER.GetPower(hz);
}
