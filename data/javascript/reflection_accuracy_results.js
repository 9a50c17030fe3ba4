// The reflection accuracy page (reflection_accuracy.js): the line data, the records of the
// measured devices against the specification, and the verdict with its result table.

extendObject(ReflectionAccuracy, {
    // ---- line data: rows [frequency MHz, S11 actual, S11 uncertainty (, S22 actual, S22
    // uncertainty)], cells a number or null

    columns: function () {
        return ReflectionAccuracy.config.oneParam ? 3 : 5;
    },

    // A cell's number within the limits of its column (magnitude table when `magnitude`),
    // null otherwise.
    cellValue: function (value, column, magnitude) {
        var config = ReflectionAccuracy.config;
        if (typeof value !== 'number' || !isFinite(value))
            return null;
        if (column === 0)
            return value >= config.minFreq && value <= config.maxFreq ? value : null;
        var uncertainty = column % 2 === 0;
        if (magnitude)
            return value >= 0 && value <= config.maxLinear ? value : null;
        return uncertainty && value < 0 ? null : value;
    },

    // Rows as saved or given: at most MAX_ROWS rows of columns() cells each.
    cleanRows: function (rows, magnitude) {
        var R = ReflectionAccuracy;
        if (!(rows instanceof Array))
            return [];
        return rows.slice(0, R.MAX_ROWS).map(function (row) {
            var cells = [];
            for (var c = 0; c < R.columns(); ++c)
                cells.push(R.cellValue(row instanceof Array ? row[c] : null, c, magnitude));
            return cells;
        });
    },

    // The phase rows that go with the magnitude rows: the same frequencies, the phase values
    // kept row by row.
    phaseRowsFor: function (mg, ph) {
        return mg.map(function (row, i) {
            var old = ph[i] || [];
            var cells = [row[0]];
            for (var c = 1; c < row.length; ++c)
                cells.push(typeof old[c] === 'number' ? old[c] : null);
            return cells;
        });
    },

    // The frequencies of the line data in Hz, in the table's order; null while a row has none.
    frequencies: function () {
        var mg = ReflectionAccuracy.state.mg;
        if (mg.length === 0 || mg.some(function (row) { return row[0] === null; }))
            return null;
        return mg.map(function (row) { return Math.round(row[0] * 1e6); });
    },

    // ---- records and the specification

    kitRows: function () {
        return GetBaseCalibrationKitData();
    },

    // The first magnitude band holding f (MHz), or -1.
    bandOf: function (f) {
        var bands = ReflectionAccuracy.config.magnitude;
        for (var i = 0; i < bands.length; ++i) {
            if (Math.InBand(f, bands[i].start, bands[i].stop, true))
                return i;
        }
        return -1;
    },

    // The linear range [low, high] of a range of dB levels (one level: the magnitudes below).
    linearRange: function (levels) {
        return levels.length === 2 ? [Math.pow(10, levels[0] / 20), Math.pow(10, levels[1] / 20)]
                                   : [0, Math.pow(10, levels[0] / 20)];
    },

    inRange: function (gamma, levels) {
        var range = ReflectionAccuracy.linearRange(levels);
        return gamma >= range[0] && gamma <= range[1];
    },

    // The residual error e of a row at f (MHz) and actual magnitude gamma in band `band`: the
    // band's terms, Ed, Es and El bounded from below by the kit rows that hold f; null when the
    // band has no terms.
    residualError: function (band, f, gamma, kit) {
        var terms = ReflectionAccuracy.config.coefficients[band];
        if (!terms)
            return null;
        var bounded = { Ed: terms.Ed, Es: terms.Es, El: terms.El };
        // Kit rows [start, stop, ed, es, el, er, et] (dB).
        var columns = { Ed: 2, Es: 3, El: 4 };
        kit.forEach(function (row, index) {
            if (!Math.InBand(f, row[0], row[1], index === 0))
                return;
            for (var name in columns) {
                var dB = row[columns[name]];
                if (-20 * Math.log(bounded[name]) / Math.LN10 > dB)
                    bounded[name] = Math.pow(10, -dB / 20);
            }
        });
        return bounded.Ed + terms.Er * gamma + bounded.Es * gamma * gamma + bounded.El;
    },

    // The magnitude and phase specification of a row: {mg, ph, band}; ph is undefined when the
    // phase is not regulated at this magnitude (no range of the phase band holds it), and
    // either is null when it cannot be worked out.
    specification: function (f, gamma, uMg, uPh, kit) {
        var R = ReflectionAccuracy;
        var result = { mg: null, ph: null, band: -1 };
        if (typeof f !== 'number' || typeof gamma !== 'number')
            return result;
        result.band = R.bandOf(f);
        if (result.band < 0)
            return result;
        var phaseBand = R.config.phase[result.band];
        if (!phaseBand || !phaseBand.ranges.some(function (r) { return R.inRange(gamma, r); }))
            result.ph = undefined;
        var e = R.residualError(result.band, f, gamma, kit);
        if (e === null || !isFinite(e))
            return result;
        if (typeof uMg === 'number')
            result.mg = Math.sqrt(e * e + uMg * uMg);
        if (result.ph !== undefined && typeof uPh === 'number' && gamma > 0) {
            var p = 1 + Math.asin(e / gamma) * 180 / Math.PI;
            result.ph = isFinite(p) ? Math.sqrt(p * p + uPh * uPh) : null;
        }
        return result;
    },

    // A phase difference brought into [-180, 180).
    wrapDegrees: function (d) {
        var wrapped = ((d + 180) % 360 + 360) % 360 - 180;
        return wrapped;
    },

    // The records of a port pair from its reply (null: not measured): per parameter and line
    // row a magnitude record {freq, meas, conv, err, spec, band} and a phase record that also
    // holds the conventional magnitude and the magnitude error.
    records: function (pair, reply, kit) {
        var R = ReflectionAccuracy;
        var state = R.state;
        var out = { mg: [], ph: [] };
        pair.params.forEach(function (param, k) {
            var column = 1 + 2 * k;
            state.mg.forEach(function (row, i) {
                var phRow = state.ph[i] || [];
                var gamma = row[column];
                var spec = R.specification(row[0], gamma, row[column + 1], phRow[column + 1], kit);
                var mgMeas = reply ? reply[param + 'mg'][i] : null;
                var phMeas = reply ? reply[param + 'ph'][i] : null;
                var number = function (v) { return typeof v === 'number' && isFinite(v); };
                var mgErr = number(mgMeas) && number(gamma) ? mgMeas - gamma : null;
                out.mg.push({ param: param, freq: row[0], meas: number(mgMeas) ? mgMeas : null,
                              conv: number(gamma) ? gamma : null, err: mgErr, spec: spec.mg, band: spec.band });
                var phConv = phRow[column];
                out.ph.push({ param: param, freq: row[0], meas: number(phMeas) ? phMeas : null,
                              conv: number(phConv) ? phConv : null,
                              err: number(phMeas) && number(phConv) ? R.wrapDegrees(phMeas - phConv) : null,
                              spec: spec.ph, band: spec.band, convMg: number(gamma) ? gamma : null, errMg: mgErr,
                              regulated: spec.ph !== undefined });
            });
        });
        return out;
    },

    complete: function (record) {
        return [record.freq, record.meas, record.conv, record.err, record.spec].every(function (v) {
            return typeof v === 'number' && isFinite(v);
        });
    },

    // ---- verdict and result table

    // Result rows of every band and range of the magnitude and the phase bands, judged over
    // the records of every port pair. {rows, verdict}.
    judge: function (allRecords) {
        var R = ReflectionAccuracy;
        var config = R.config;
        var rows = [];
        var judged = [];
        var incomplete = false;
        var group = function (caption, bands, records, prefix, decimals, unit) {
            rows.push({ caption: true, description: caption });
            bands.forEach(function (band, i) {
                if (bands.length > 1)
                    rows.push({ caption: true, description: createStrBand(band.start, band.stop) });
                band.ranges.forEach(function (levels, j) {
                    var worst = null;
                    records.forEach(function (record) {
                        if (!R.complete(record) || !Math.InBand(record.freq, band.start, band.stop, true))
                            return;
                        var gamma = prefix === 'mg_' ? record.conv : record.convMg;
                        if (!R.inRange(gamma, levels))
                            return;
                        if (worst === null || Math.abs(record.err) > Math.abs(worst.err))
                            worst = record;
                    });
                    var description = levels.length === 2 ? createStrBandDB(levels[0], levels[1])
                                                          : LS('RangeBelow', levels[0]);
                    var row = { key: prefix + i + '_' + j, description: description, decimals: decimals, unit: unit };
                    if (worst) {
                        var limit = Math.abs(worst.spec);
                        row.cells = { low: -limit, res: worst.err, hi: limit, ver: Math.abs(worst.err) <= limit };
                        judged.push(row.cells.ver);
                    }
                    rows.push(row);
                });
            });
        };
        var mg = [];
        var ph = [];
        allRecords.forEach(function (records) {
            mg = mg.concat(records.mg);
            // A phase row at a magnitude no phase range holds takes no part.
            ph = ph.concat(records.ph.filter(function (record) { return record.regulated; }));
        });
        incomplete = mg.concat(ph).some(function (record) { return !R.complete(record); });
        group(L('MagnitudeError'), config.magnitude, mg, 'mg_', 4, '');
        rows.push({ gap: true });
        group(L('PhaseError'), config.phase, ph, 'ph_', 2, L('deg'));
        var verdict = VERDICT_TYPE.EMPTY;
        if (!incomplete && judged.length > 0)
            verdict = judged.indexOf(false) >= 0 ? VERDICT_TYPE.FAIL : VERDICT_TYPE.PASS;
        return { rows: rows, verdict: verdict };
    },

    // Recomputes every port pair from its stored reply, shows the records, the result table
    // and the verdict; in EDIT mode they are kept in the report.
    recompute: function () {
        var R = ReflectionAccuracy;
        var kit = R.kitRows();
        var all = R.config.pairs.map(function (pair, index) {
            var records = R.records(pair, R.state.replies[index] || null, kit);
            R.showRecords(index, records);
            return records;
        });
        var judged = R.judge(all);
        var table = new ResultTable('table_result', judged.rows, { decimals: 4, unit: '' });
        R.state.table = table;
        R.state.verdict = judged.verdict;
        JudgedPage.showVerdict(judged.verdict);
        if (R.state.edit) {
            var json = JSON.parse(table.toJSON());
            json.verdict = judged.verdict;
            REPORT.SetData('initialization/resultTable', JSON.stringify(json));
            REPORT.SetData('initialization/verdict', judged.verdict);
        }
        return judged;
    }
});
