// The analyzer's residual parameters after a full calibration, per frequency band: rows
// [start MHz, stop MHz, directivity, source match, load match, transmission tracking,
// reflection tracking, isolation, reflection magnitude and phase terms, transmission
// magnitude and phase terms], all linear. Each device folder carries its own data file
// ("residual_parameters.js" beside the device description), which sets
// RESIDUAL_PARAMETERS_DATA; a device without one has no residual parameters.
var ResidualParameters = {
    WIDTH: 12,

    // The device's rows checked (finite numbers, start <= stop); [] when it has none or its
    // file holds anything else.
    rows: function () {
        var data = typeof RESIDUAL_PARAMETERS_DATA === 'undefined' ? null : RESIDUAL_PARAMETERS_DATA;
        var rows = data && data.bands instanceof Array ? data.bands : [];
        var checked = [];
        for (var i = 0; i < rows.length; ++i) {
            if (!(rows[i] instanceof Array) || rows[i].length !== ResidualParameters.WIDTH)
                return [];
            var row = rows[i].map(configNumber);
            for (var k = 0; k < row.length; ++k) {
                if (isNaN(row[k]))
                    return [];
            }
            if (row[0] > row[1])
                return [];
            checked.push(row);
        }
        return checked;
    }
};

// The device's residual parameters as the flat list the computation reads.
function loadResidualParameters() {
    var flat = [];
    ResidualParameters.rows().forEach(function (row) { flat.push.apply(flat, row); });
    return flat;
}
