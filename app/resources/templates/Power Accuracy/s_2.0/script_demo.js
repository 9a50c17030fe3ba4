// Demo steps of the power accuracy test: no analyzer traffic; the sensor host answers with
// its demo reading, the analyzer's relative levels are canned (PowerAccuracy.demo).

PowerAccuracy.demoMode = true;

function pa2_ObjectCommandsIdentification() {
    return PowerAccuracy.cmds();
}

function pa2_Default() {
}

function pa2_Initialization(port, dbm) {
}

function pa2_SetFrequency(hz, first) {
    return true;
}

function pa2_SetPort(port) {
}

function pa2_SetPort2(port, ifbw, dbm, points) {
    return PowerAccuracy.demo.item(port, ifbw, dbm, points);
}

function pa2_PowerOff() {
}

function pa2_PowerOn(dbm) {
}

function pa2_MEMorizeNull(segments, ifbw, dbm) {
    return true;
}

function pa2_setPower(dbm) {
}

function pa2_GetPowers(hz) {
    return POWER_METER.GetPower(hz);
}

function pa2_test() {
    return POWER_METER.GetPower(10e6);
}
