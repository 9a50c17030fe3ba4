// Demo steps of the connector gauging: nothing is sent.

function gc_Default() {
}
