// The analyzer is preset before each answer of the inspection.

function vi_Default() {
    Gaging.analyzer.preset();
}
