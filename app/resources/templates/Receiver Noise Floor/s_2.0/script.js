// Analyzer steps of the Receiver Noise Floor test (ReceiverNoiseFloor.analyzer).

function rnf_Default() {
    ReceiverNoiseFloor.analyzer.preset();
}

// The full segment list and the source power.
function rnf_Inicialization() {
    if (ReceiverNoiseFloor.config)
        ReceiverNoiseFloor.analyzer.initialization(ReceiverNoiseFloor.config);
}

function KillEmptyFields(list) {
    return ReceiverNoiseFloor.killEmptyFields(list);
}

function rnf_InitTraces(source, receivers) {
    ReceiverNoiseFloor.analyzer.initTraces(source, receivers);
}

function rnf_MeasureNoiseFloor(list) {
    return ReceiverNoiseFloor.analyzer.measureNoiseFloor(ReceiverNoiseFloor.config, list);
}

function rnf_MeasureFData(names) {
    return ReceiverNoiseFloor.analyzer.measureFData(ReceiverNoiseFloor.config, names);
}

// Every source port of group `group`: {values, plots}, or `cancel`.
function rnf_Measurement(group) {
    return ReceiverNoiseFloor.analyzer.measurement(ReceiverNoiseFloor.config, group);
}
