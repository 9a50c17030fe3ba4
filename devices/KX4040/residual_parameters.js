// Residual parameters of this analyzer after its calibration (see the page library's
// residual_parameters.js for the columns).
var RESIDUAL_PARAMETERS_DATA = {
    bands: [
        [0, 3000, 0.0040, 0.0079, 0.0050, 0.0072, 0.0072, 1e-6, 0.001, 0.1, 0.002, 0.2]
    ]
};
