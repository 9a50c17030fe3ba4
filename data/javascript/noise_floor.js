// The receivers' noise floor per noise band, measured with marker statistics and
// normalised to 1 Hz: the rows of a page's result table, their verdict, and the noise band a
// transmission band takes its isolation from.

// The noise band of `bands` (records with start and stop) whose range holds the mid
// frequency of [start, stop] (band start <= mid < band stop): {index, band}, or null.
function calcSpecificationNoiseFloorTest(bands, start, stop) {
    var mid = (start + stop) / 2;
    for (var i = 0; i < bands.length; ++i) {
        if (bands[i].start <= mid && mid < bands[i].stop)
            return { index: i, band: bands[i] };
    }
    return null;
}

// bands: records {start, stop, specification} (dBm); rows keyed `prefix` and the band index.
function NoiseFloorTest(bands, prefix) {
    this.bands = bands;
    this.prefix = prefix || 'id_noise_flor_band_';
    this.measured = {};
}

// A value read with the trace format `format` ("MLIN": a linear magnitude, else dB) at the
// IF bandwidth `ifbw` (Hz), normalised to 1 Hz in dB; NaN when it cannot be.
NoiseFloorTest.normalise = function (value, format, ifbw) {
    if (!(ifbw > 0) || typeof value !== 'number' || !isFinite(value))
        return NaN;
    var level = format === 'MLIN' ? (value > 0 ? Convert.linearToDb(value) : NaN) : value;
    return level - 10 * Math.log(ifbw) / Math.LN10;
};

// Takes the measured levels: receiver trace ("S21") -> one level per band. Anything else is
// left out, so that saved text never becomes a name or a value it should not.
NoiseFloorTest.prototype.set = function (measured) {
    var clean = {};
    var count = this.bands.length;
    if (measured !== null && typeof measured === 'object') {
        Object.keys(measured).forEach(function (trace) {
            var values = measured[trace];
            if (!/^S\d+$/.test(trace) || !(values instanceof Array) || values.length !== count)
                return;
            clean[trace] = values.map(function (v) { return typeof v === 'number' && isFinite(v) ? v : null; });
        });
    }
    this.measured = clean;
};

NoiseFloorTest.prototype.traces = function () {
    return Object.keys(this.measured);
};

// The highest level of band n over the traces; null while a trace lacks it or none is there.
NoiseFloorTest.prototype.worst = function (n) {
    var traces = this.traces();
    if (traces.length === 0)
        return null;
    var worst = null;
    for (var i = 0; i < traces.length; ++i) {
        var value = this.measured[traces[i]][n];
        if (value === null)
            return null;
        if (worst === null || value > worst)
            worst = value;
    }
    return worst;
};

NoiseFloorTest.prototype.cells = function (n) {
    var worst = this.worst(n);
    var specification = this.bands[n].specification;
    return { low: null, res: worst, hi: specification, ver: worst === null ? null : worst <= specification };
};

// The rows' group for ResultTable.bandRows, named `name`.
NoiseFloorTest.prototype.group = function (name) {
    var self = this;
    return {
        name: name, prefix: this.prefix, decimals: 1, unit: L('dBm'),
        bands: this.bands.map(function (band, n) { return [band.start, band.stop, band.specification, n]; }),
        cellsOf: function (band) { return self.cells(band[3]); }
    };
};

// Puts the rows' cells into `table` (a ResultTable holding the group's rows).
NoiseFloorTest.prototype.fill = function (table) {
    var data = {};
    for (var n = 0; n < this.bands.length; ++n)
        data[this.prefix + n] = this.cells(n);
    table.fill(data);
};

// Empty while a band has no level (or there are no bands), fail when one is above its
// specification, else pass.
NoiseFloorTest.prototype.verdict = function () {
    if (this.bands.length === 0)
        return VERDICT_TYPE.EMPTY;
    var failed = false;
    for (var n = 0; n < this.bands.length; ++n) {
        var cells = this.cells(n);
        if (cells.ver === null)
            return VERDICT_TYPE.EMPTY;
        if (cells.ver === false)
            failed = true;
    }
    return failed ? VERDICT_TYPE.FAIL : VERDICT_TYPE.PASS;
};
