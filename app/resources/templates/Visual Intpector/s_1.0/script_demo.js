// Demo steps of the visual inspection: nothing is sent.

function vi_Default() {
}
