// Demo steps of the Frequency Accuracy Hz test: nothing is sent.

function fahz_Default() {
}

function fahz_Select(parameter, mhz) {
}

function fahz_DisableRipple() {
}
