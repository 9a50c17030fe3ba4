// Demo steps of the Non-Harmonic Spurious test: nothing is sent.

function nhs_Default() {
}

function nhs_Inicialization(segment, power, port) {
}

function nhs_Select(port) {
}
