// The analyzer is preset before the operator gauges its connectors.

function gc2_Default() {
    Gaging.analyzer.preset();
}
