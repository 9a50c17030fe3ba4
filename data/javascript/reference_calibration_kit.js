// The reference calibration kit's data as the laboratory keeps it: per frequency band
// (start and stop in MHz) the kit's own residual directivity, source match, load match,
// reflection tracking and transmission tracking, as positive dB figures (46 stands for
// -46 dB; a tracking figure t for the deviation 1 - 10^(-t/20)). Pages start from these
// rows until the operator changes them in the page's calibration-kit table.
var REFERENCE_CALIBRATION_KIT_DATA = {
    bands: [
        [0, 3000, 52, 48, 50, 0.02, 0.03],
        [3000, 9000, 48, 44, 46, 0.03, 0.04],
        [9000, 26500, 44, 40, 42, 0.05, 0.06]
    ]
};
