// Demo steps of the power accuracy test, version 1: no analyzer traffic; the sensor host
// answers with its demo reading, the analyzer's relative levels are canned.

PowerAccuracy.demoMode = true;

function pa_Default() {
}

function pa_Initialization(port, dbm) {
}

function pa_SetFrequency(hz, first) {
    return true;
}

function pa_SetPort(port) {
}

function pa_PowerOff() {
}

function pa_PowerOn(dbm) {
}

function pa_MEMorizeNull(segments, ifbw, dbm) {
    return true;
}

function pa_GetPowers(hz) {
    return POWER_METER.GetPower(hz);
}
