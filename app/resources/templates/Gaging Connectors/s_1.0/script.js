// The analyzer is preset before the operator gauges its connectors.

function gc_Default() {
    Gaging.analyzer.preset();
}
