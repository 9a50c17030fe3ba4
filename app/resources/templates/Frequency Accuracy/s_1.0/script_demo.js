// Demo steps of the Frequency Accuracy test: nothing is sent.

function fa_Default() {
}

function fa_Select(port, hz) {
}

function fa_DisableRipple() {
}
