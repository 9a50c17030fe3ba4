// Demo steps of the Harmonic Distortion test: nothing is sent, and the harmonics are measured
// on a canned spectrum analyzer.

HarmonicDistortion.instrument = HarmonicDistortion.demo;

function hd_Default() {
}

function hd_Select(port, hz) {
    return true;
}
