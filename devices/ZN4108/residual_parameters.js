// Residual parameters of this analyzer after a full two-port calibration (see the page
// library's residual_parameters.js for the columns).
var RESIDUAL_PARAMETERS_DATA = {
    bands: [
        [0, 3000, 0.0032, 0.0063, 0.0040, 0.0058, 0.0058, 1e-6, 0.001, 0.1, 0.002, 0.2],
        [3000, 9000, 0.0045, 0.0089, 0.0056, 0.0081, 0.0081, 3e-6, 0.002, 0.2, 0.003, 0.3],
        [9000, 26500, 0.0063, 0.0126, 0.0079, 0.0115, 0.0115, 1e-5, 0.003, 0.3, 0.005, 0.5]
    ]
};
