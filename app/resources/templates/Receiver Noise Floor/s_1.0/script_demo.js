// Demo steps of the Receiver Noise Floor test, version 1: nothing is sent; the levels are canned.

function rnf_Default() {
}

function KillEmptyFields(list) {
    return ReceiverNoiseFloor.killEmptyFields(list);
}

function rnf_Inicialization() {
}

function rnf_Measurement(group) {
    return ReceiverNoiseFloor.demo.measurement(ReceiverNoiseFloor.config, group);
}
