// Demo steps of the Harmonic Distortion test: nothing is sent, and the harmonics are measured
// on a canned spectrum analyzer.

HarmonicDistortion.instrument = HarmonicDistortion.demo;

function hd2_Default() {
}

function hd2_Select(port, hz) {
    return true;
}
