// Analyzer steps of the Receiver Noise Floor test, version 1: the flow of version 2 on the same
// configuration (ReceiverNoiseFloor.analyzer).

function rnf_Default() {
    ReceiverNoiseFloor.analyzer.preset();
}

function KillEmptyFields(list) {
    return ReceiverNoiseFloor.killEmptyFields(list);
}

function rnf_Inicialization() {
    if (ReceiverNoiseFloor.config)
        ReceiverNoiseFloor.analyzer.initialization(ReceiverNoiseFloor.config);
}

function rnf_Measurement(group) {
    return ReceiverNoiseFloor.analyzer.measurement(ReceiverNoiseFloor.config, group);
}
