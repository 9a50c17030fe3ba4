// Demo steps of the Receiver Noise Floor test: nothing is sent; the levels are canned.

function rnf_Default() {
}

function rnf_Inicialization() {
}

function KillEmptyFields(list) {
    return ReceiverNoiseFloor.killEmptyFields(list);
}

function rnf_InitTraces(source, receivers) {
}

function rnf_MeasureNoiseFloor(list) {
    return {};
}

function rnf_MeasureFData(names) {
    return { frequency: [], traces: {} };
}

function rnf_Measurement(group) {
    return ReceiverNoiseFloor.demo.measurement(ReceiverNoiseFloor.config, group);
}
