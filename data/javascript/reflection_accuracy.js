// The reflection accuracy page: a stepped 25 Ohm air line whose actual reflection magnitude
// and phase are known at a few frequencies (the line data, entered or recalled from a file)
// is measured by a calibrated analyzer at those frequencies; the page works out each row's
// error and specification from the configured residual terms and the calibration kit and
// judges the worst row of every band and magnitude range.
//
// The step functions (rcmapat_...) come from the family's script.js, or script_demo.js in
// demo mode. Everything that reaches the analyzer is a number the page parsed and wrote
// itself; ports are whole numbers.

var ReflectionAccuracy = {
    // Reflection parameters of the analyzers the configuration need not name.
    MODEL_PARAMS: {
        KX1100: ['S11'], KX4040: ['S11'], KX6020: ['S11'],
        QM4040: ['S11', 'S22'], QM6020: ['S11', 'S22'], Marlow210: ['S11', 'S22'], Marlow610: ['S11', 'S22'],
        ZN1107: ['S11', 'S22'], ZN1118: ['S11', 'S22'], ZN2118: ['S11', 'S22'],
        Marlow620: ['S11', 'S22', 'S33', 'S44']
    },
    MAX_ROWS: 15,
    MAX_BANDS: 99,
    MAX_RANGES: 99,
    RESULT: 'initialization/result/',
    POLL_MS: 100,

    CODE_PARAMS: -1,
    CODE_PORTS: -2,
    CODE_MAGNITUDE_BANDS: -3,
    CODE_PHASE_BANDS: -4,
    CODE_COEFFICIENTS: -5,
    CODE_SETTINGS: -6,

    config: null,
    state: null,

    // ---- configuration

    text: function (path) {
        var value = REPORT.GetData('config/' + path);
        return value === null || value === undefined ? '' : String(value).replace(/^\s+|\s+$/g, '');
    },

    has: function (path) {
        return ReflectionAccuracy.text(path).length > 0;
    },

    // A comma-separated list of numbers; null when any item is no number.
    numberList: function (text) {
        var items = String(text).split(',').map(function (item) {
            return configNumber(item.replace(/^\s+|\s+$/g, ''));
        });
        return items.some(isNaN) ? null : items;
    },

    device: function () {
        return typeof qt_CurrentDevice === 'undefined' ? '' : String(qt_CurrentDevice);
    },

    isKX: function () {
        return ReflectionAccuracy.device().indexOf('KX') >= 0;
    },

    // The port of a reflection parameter: its last character, or everything from its fourth
    // character on when the name is longer than three characters ("S1010" is port 10).
    portOf: function (name) {
        return configInteger(name.length > 3 ? name.substring(3) : name.charAt(name.length - 1));
    },

    // The reflection parameters: "config/selected_ports" pairs, else "config/count_s_params",
    // else the analyzer's own. {code, params}.
    readParams: function (portCount) {
        var R = ReflectionAccuracy;
        if (R.has('selected_ports')) {
            var pairs = TemplateConfig.portPairs(Convert.JSON_parse(R.text('selected_ports')), portCount);
            if (!pairs)
                return { code: R.CODE_PORTS };
            var params = [];
            pairs.forEach(function (pair) { params.push('S' + pair[0] + pair[0], 'S' + pair[1] + pair[1]); });
            return { code: 0, params: params };
        }
        if (R.has('count_s_params')) {
            var count = configInteger(R.text('count_s_params'));
            if (!(count >= 1 && count <= 99) || (portCount !== undefined && count > portCount))
                return { code: R.CODE_PORTS };
            var list = [];
            for (var n = 1; n <= count; ++n)
                list.push('S' + n + n);
            return { code: 0, params: list };
        }
        var device = R.device();
        if (!Object.prototype.hasOwnProperty.call(R.MODEL_PARAMS, device))
            return { code: R.CODE_PARAMS };
        return { code: 0, params: R.MODEL_PARAMS[device].slice() };
    },

    // Bands under "config/<name>/band[i]": {start, stop, ranges: [[low dB, high dB] or
    // [high dB]]}; null when a band is malformed.
    readBands: function (name) {
        var R = ReflectionAccuracy;
        var bands = [];
        for (var i = 0; i < R.MAX_BANDS; ++i) {
            var at = name + '/band[' + i + ']/';
            if (!R.has(at + 'MHz'))
                break;
            var range = R.numberList(R.text(at + 'MHz'));
            if (!range || range.length !== 2 || range[0] < 0 || range[0] > range[1])
                return null;
            var band = { start: range[0], stop: range[1], ranges: [] };
            for (var j = 0; j < R.MAX_RANGES && R.has(at + 'dB[' + j + ']'); ++j) {
                var levels = R.numberList(R.text(at + 'dB[' + j + ']'));
                if (!levels || levels.length < 1 || levels.length > 2 || (levels.length === 2 && levels[0] > levels[1]))
                    return null;
                band.ranges.push(levels);
            }
            bands.push(band);
        }
        return bands;
    },

    // The linear residual terms {Ed, Er, Es, El} of each band, up to the first incomplete
    // band; null when a term is present but no number.
    readCoefficients: function () {
        var R = ReflectionAccuracy;
        var list = [];
        for (var i = 0; i < R.MAX_BANDS; ++i) {
            var at = 'calibration_coefficients/band[' + i + ']/';
            var terms = {};
            var complete = true;
            var names = ['Ed', 'Er', 'Es', 'El'];
            for (var k = 0; k < names.length; ++k) {
                if (!R.has(at + names[k])) {
                    complete = false;
                    continue;
                }
                terms[names[k]] = configNumber(R.text(at + names[k]));
                if (isNaN(terms[names[k]]))
                    return null;
            }
            if (!complete)
                break;
            list.push(terms);
        }
        return list;
    },

    // The checked configuration of the page's item: {code, config}.
    loadConfig: function (portCount) {
        var R = ReflectionAccuracy;
        var params = R.readParams(portCount);
        if (params.code !== 0)
            return params;
        var config = { params: params.params, kx: R.isKX() };
        config.oneParam = config.params.length === 1;
        // The parameters in pairs: each pair is one port pair of the page; a parameter left
        // alone is measured with the next port as its partner.
        config.pairs = [];
        for (var i = 0; i < config.params.length; i += 2) {
            var pair = config.params.slice(i, i + 2);
            var ports = pair.map(R.portOf);
            if (ports.some(isNaN))
                return { code: R.CODE_PORTS };
            if (ports.length === 1)
                ports.push(ports[0] + 1);
            config.pairs.push({ params: pair, ports: ports });
        }
        config.magnitude = R.readBands('magnitude_bands');
        if (!config.magnitude || config.magnitude.length === 0)
            return { code: R.CODE_MAGNITUDE_BANDS };
        config.phase = R.readBands('phase_bands');
        if (!config.phase)
            return { code: R.CODE_PHASE_BANDS };
        config.coefficients = R.readCoefficients();
        if (!config.coefficients)
            return { code: R.CODE_COEFFICIENTS };
        config.ifbw = configNumber(R.text('ifbw'));
        config.power = configNumber(R.text('power'));
        if (!(config.ifbw > 0) || isNaN(config.power))
            return { code: R.CODE_SETTINGS };
        // Limits of the line data: frequencies within the bands, magnitudes and their
        // uncertainties within 0 and the largest upper bound of the two-value ranges.
        config.minFreq = config.magnitude[0].start;
        config.maxFreq = config.magnitude[config.magnitude.length - 1].stop;
        var top = null;
        config.magnitude.forEach(function (band) {
            band.ranges.forEach(function (r) {
                if (r.length === 2 && (top === null || r[1] > top))
                    top = r[1];
            });
        });
        config.maxLinear = top === null ? 1 : Math.pow(10, top / 20);
        return { code: 0, config: config };
    },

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
    },

    // ---- the page

    format: function (value, decimals) {
        return typeof value === 'number' && isFinite(value) ? value.toFixed(decimals) : '';
    },

    // A data table of the heads `heads` (texts) in place of the content of element `id`, as
    // printed; its body, or null when the page has no such element.
    newDataTable: function (id, className, heads) {
        var element = document.getElementById(id);
        if (!element)
            return null;
        while (element.firstChild)
            element.removeChild(element.firstChild);
        var table = element.appendChild(document.createElement('table'));
        table.className = className;
        table.setAttribute('print', 'table');
        table.setAttribute('type', 'data_table');
        var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
        heads.forEach(function (text) { head.appendChild(createTextElement('td', text)); });
        return table.appendChild(document.createElement('tbody'));
    },

    // The records of a pair as a table below its buttons.
    showRecords: function (index, records) {
        var R = ReflectionAccuracy;
        var body = R.newDataTable('records_' + index, 'records_table',
                                  ['Parameter', 'FrequencyMHz', 'Measured', 'Conventional', 'Error', 'Specification']
                                      .map(function (key) { return L(key); }));
        if (!body)
            return;
        [['mg', 4, ''], ['ph', 2, ' ' + L('deg')]].forEach(function (kind) {
            records[kind[0]].forEach(function (record) {
                var tr = body.appendChild(document.createElement('tr'));
                tr.className = 'record_' + kind[0];
                tr.appendChild(createTextElement('td', record.param + (kind[0] === 'mg' ? ' |Γ|' : ' φ')));
                tr.appendChild(createTextElement('td', R.format(record.freq, 3)));
                [record.meas, record.conv, record.err].forEach(function (v) {
                    tr.appendChild(createTextElement('td', R.format(v, kind[1])));
                });
                var spec = kind[0] === 'ph' && !record.regulated ? '\u2014' : R.format(record.spec, kind[1]);
                tr.appendChild(createTextElement('td', spec));
            });
        });
    },

    // The two line-data tables; editable in EDIT mode. Frequencies with `freqDecimals`.
    renderLineTables: function (freqDecimals) {
        var R = ReflectionAccuracy;
        var state = R.state;
        var heads = function (unitKey) {
            var list = [L('FrequencyMHz')];
            ['S11', 'S22'].slice(0, R.config.oneParam ? 1 : 2).forEach(function (s) {
                list.push(s + ' ' + L('Actual' + unitKey), s + ' ' + L('Uncertainty' + unitKey));
            });
            return list;
        };
        var render = function (id, rows, magnitude) {
            var body = R.newDataTable(id, 'line_table', heads(magnitude ? 'Linear' : 'Degrees'));
            if (!body)
                return;
            rows.forEach(function (row, r) {
                var tr = body.appendChild(document.createElement('tr'));
                row.forEach(function (value, c) {
                    var decimals = c === 0 ? freqDecimals : (magnitude ? 4 : 2);
                    var text = R.format(value, decimals);
                    var td = tr.appendChild(document.createElement('td'));
                    if (!state.edit || (!magnitude && c === 0)) {
                        td.appendChild(document.createTextNode(text));
                        return;
                    }
                    var input = td.appendChild(document.createElement('input'));
                    input.type = 'text';
                    input.value = text;
                    input.setAttribute('data-row', String(r));
                    input.setAttribute('data-column', String(c));
                    input.onkeydown = CheckKeyDownMinus;
                    input.onchange = function () {
                        if (magnitude)
                            R.takeMagnitude();
                        else
                            R.takePhase();
                    };
                });
            });
        };
        render('line_mg', state.mg, true);
        render('line_ph', state.ph, false);
        var count = document.getElementById('line_count');
        if (count)
            count.value = String(state.mg.length);
    },

    // The cells of a line table as the operator left them (checked against the limits).
    readTable: function (id, magnitude) {
        var R = ReflectionAccuracy;
        var rows = [];
        Array.prototype.forEach.call(document.querySelectorAll('#' + id + ' tbody tr'), function (tr, r) {
            var row = [];
            Array.prototype.forEach.call(tr.children, function (td, c) {
                var input = td.querySelector('input');
                var value = input ? EntryTable.number(input.value) : (R.state[magnitude ? 'mg' : 'ph'][r] || [])[c];
                var checked = R.cellValue(value === undefined ? null : value, c, magnitude);
                if (input)
                    input.className = checked === null && input.value.replace(/\s+/g, '') !== '' ? 'invalid' : '';
                row.push(checked);
            });
            rows.push(row);
        });
        return rows;
    },

    // A change of the magnitude table: the phase table follows its frequencies.
    takeMagnitude: function () {
        var R = ReflectionAccuracy;
        R.state.mg = R.readTable('line_mg', true);
        R.state.ph = R.phaseRowsFor(R.state.mg, R.state.ph);
        R.renderLineTables(3);
        R.apply();
    },

    takePhase: function () {
        var R = ReflectionAccuracy;
        R.state.ph = R.phaseRowsFor(R.state.mg, R.readTable('line_ph', false));
        R.apply();
    },

    // A new number of line-data rows: rows are added empty or removed from the end.
    setRowCount: function (count) {
        var R = ReflectionAccuracy;
        var n = configInteger(count);
        if (!(n >= 1 && n <= R.MAX_ROWS))
            return false;
        var mg = R.state.mg.slice(0, n);
        while (mg.length < n) {
            var empty = [];
            for (var c = 0; c < R.columns(); ++c)
                empty.push(null);
            mg.push(empty);
        }
        R.state.mg = mg;
        R.state.ph = R.phaseRowsFor(mg, R.state.ph);
        R.renderLineTables(0);
        R.apply();
        return true;
    },

    // Both tables to the report and to every port pair.
    apply: function () {
        var R = ReflectionAccuracy;
        if (R.state.edit) {
            REPORT.SetData(R.RESULT + 'verDataMG', JSON.stringify(R.state.mg));
            REPORT.SetData(R.RESULT + 'verDataPH', JSON.stringify(R.state.ph));
        }
        R.recompute();
    },

    // Rows given by a script or a test: takes them as the operator's.
    setLineData: function (mg, ph) {
        var R = ReflectionAccuracy;
        R.state.mg = R.cleanRows(mg, true);
        R.state.ph = R.phaseRowsFor(R.state.mg, R.cleanRows(ph, false));
        R.renderLineTables(3);
        R.apply();
    },

    // The saved replies: one object per port pair, each list one number (or null) per row.
    savedReply: function (index) {
        var R = ReflectionAccuracy;
        return R.checkReply(R.config.pairs[index], Convert.JSON_parse(String(REPORT.GetData(R.RESULT + 'mead_data_' + (index + 1)) || '')), null);
    },

    // The reply of a measurement when it holds, for every parameter of the pair, `rows`
    // numbers as magnitude and as phase (rows: the line-data count, any when null); else null.
    checkReply: function (pair, reply, rows) {
        if (!reply || typeof reply !== 'object')
            return null;
        var clean = {};
        for (var k = 0; k < pair.params.length; ++k) {
            var names = [pair.params[k] + 'mg', pair.params[k] + 'ph'];
            for (var n = 0; n < names.length; ++n) {
                var list = reply[names[n]];
                if (!(list instanceof Array) || (rows !== null && list.length !== rows))
                    return null;
                if (list.some(function (v) { return v !== null && (typeof v !== 'number' || !isFinite(v)); }))
                    return null;
                clean[names[n]] = list.slice();
            }
        }
        return clean;
    },

    layout: function (edit) {
        var body = document.body;
        PageHeader.create(body);
        PageHeader.fill();
        var add = function (parent, tag, id, text) {
            var element = parent.appendChild(text === undefined ? document.createElement(tag) : createTextElement(tag, text));
            if (id)
                element.id = id;
            return element;
        };
        var controls = add(body, 'div', edit ? 'controls' : 'line_data');
        add(controls, 'h2', 'line_heading', L('LineData'));
        if (edit) {
            var count = add(controls, 'p', 'count_line');
            count.appendChild(document.createTextNode(L('RowCount') + ' '));
            var input = add(count, 'input', 'line_count');
            input.type = 'number';
            input.min = '1';
            input.max = String(ReflectionAccuracy.MAX_ROWS);
            input.onchange = function () { ReflectionAccuracy.setRowCount(input.value); };
        }
        add(controls, 'h3', 'line_mg_heading', L('MagnitudeTable'));
        add(controls, 'div', 'line_mg');
        add(controls, 'h3', 'line_ph_heading', L('PhaseTable'));
        add(controls, 'div', 'line_ph');
        if (edit) {
            var buttons = add(controls, 'p', 'line_buttons');
            add(buttons, 'button', 'recall_button', L('RecallLineData')).onclick = function () {
                return ReflectionAccuracy.recallLineData();
            };
            add(buttons, 'button', 'save_button', L('SaveLineData')).onclick = function () {
                return ReflectionAccuracy.saveLineData();
            };
        }
        var pairs = add(body, 'div', 'pairs');
        ReflectionAccuracy.config.pairs.forEach(function (pair, index) {
            var box = add(pairs, 'div', 'pair_' + index);
            add(box, 'h2', null, LS('PortPair', pair.ports[0], pair.ports[1]));
            if (edit) {
                add(box, 'button', 'calibration_' + index, L('Calibration')).onclick = function () {
                    return ReflectionAccuracy.calibrate(index);
                };
                add(box, 'button', 'measurement_' + index, L('Measurement')).onclick = function () {
                    return ReflectionAccuracy.measure(index);
                };
            }
            add(box, 'div', 'records_' + index);
        });
        add(body, 'h2', 'table_heading', L('Results'));
        add(body, 'div', 'table_result');
        addVerdictLine(body);
    },

    // Builds the page of the current mode; false when the configuration is refused (the
    // error is shown, nothing else is built and nothing is sent).
    build: function () {
        var R = ReflectionAccuracy;
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        var loaded = R.loadConfig(edit ? ENGINE.getPortCount() : undefined);
        R.config = loaded.code === 0 ? loaded.config : null;
        if (!R.config) {
            PageHeader.create(document.body);
            PageHeader.fill();
            TemplateConfig.showError(loaded.code);
            return false;
        }
        R.state = { edit: edit, mg: [], ph: [], replies: {} };
        R.layout(edit);
        R.state.mg = R.cleanRows(Convert.JSON_parse(String(REPORT.GetData(R.RESULT + 'verDataMG') || '')), true);
        R.state.ph = R.phaseRowsFor(R.state.mg,
                                    R.cleanRows(Convert.JSON_parse(String(REPORT.GetData(R.RESULT + 'verDataPH') || '')), false));
        if (R.state.mg.length === 0 && edit) {
            R.state.mg = R.cleanRows([[]], true);
            R.state.ph = R.phaseRowsFor(R.state.mg, []);
        }
        R.config.pairs.forEach(function (pair, index) {
            var reply = R.savedReply(index);
            if (reply && R.checkReply(pair, reply, R.state.mg.length))
                R.state.replies[index] = reply;
        });
        R.renderLineTables(3);
        R.recompute();
        return true;
    },

    // ---- steps

    initialization: function () {
        var R = ReflectionAccuracy;
        if (!R.config)
            return;
        rcmapat_Default();
        rcmapat_Initialization(R.config.pairs[0].params, R.config.ifbw, R.config.power);
    },

    // Sets the analyzer up for pair `index` at the line-data frequencies: traces, the sweep
    // (rising) and the markers (in the table's order). False when there are no line data.
    configure: function (index) {
        var R = ReflectionAccuracy;
        var frequencies = R.frequencies();
        if (!frequencies) {
            ENGINE.ShowMessage(L('Information'), L('FillLineData'), qt_Buttons.OK);
            return null;
        }
        var sorted = frequencies.slice().sort(function (a, b) { return a - b; });
        rcmapat_Initialization(R.config.pairs[index].params, R.config.ifbw, R.config.power);
        rcmapat_SetSweep(sorted);
        rcmapat_SetMarkers(frequencies);
        return frequencies;
    },

    // The operator's calibration of pair `index` on the analyzer; true once it is there.
    calibrate: function (index) {
        var R = ReflectionAccuracy;
        var pair = R.config.pairs[index];
        if (!R.frequencies()) {
            ENGINE.ShowMessage(L('Information'), L('FillLineData'), qt_Buttons.OK);
            return false;
        }
        var result = stepUnderMessage(L(R.config.kx ? 'OnePathMessage' : 'SOLT2Message'), function () {
            R.configure(index);
            return rcmapat_Calibration(pair.ports[0], pair.ports[1], R.config.kx ? '1PATH' : 'SOLT2') || { cancel: true };
        });
        return !result.cancel;
    },

    // Measures pair `index` at the line-data frequencies; true when the reply was stored.
    measure: function (index) {
        var R = ReflectionAccuracy;
        var pair = R.config.pairs[index];
        if (!R.frequencies()) {
            ENGINE.ShowMessage(L('Information'), L('FillLineData'), qt_Buttons.OK);
            return false;
        }
        var frequencies = null;
        var reply = stepUnderMessage(L('MeasurementMessage'), function () {
            frequencies = R.configure(index);
            return (pair.params.length === 1 ? rcmapat_Measure_KX(pair.params, frequencies)
                                             : rcmapat_Measure(pair.params, frequencies)) || { cancel: true };
        });
        if (reply.cancel)
            return false;
        var checked = R.checkReply(pair, reply, frequencies.length);
        if (!checked)
            return false;
        R.state.replies[index] = checked;
        REPORT.SetData(R.RESULT + 'mead_data_' + (index + 1), JSON.stringify(checked));
        R.recompute();
        return true;
    },

    // ---- line-data files

    fileKind: function () {
        return ReflectionAccuracy.config.kx ? qt_FileInfo.Type_data_ODSF.LINE_ACT_UNC_KX
                                            : qt_FileInfo.Type_data_ODSF.LINE_ACT_UNC;
    },

    attention: function (key) {
        ENGINE.ShowMessage(L('Attention'), L(key), qt_Buttons.OK);
    },

    // "Recall Line Data": true when the file's rows were taken.
    recallLineData: function () {
        var R = ReflectionAccuracy;
        var result = LOAD_FILE.Load('odsf;', qt_FileInfo.Type_freq_ODSF.FREQ_P, R.fileKind());
        if (result === -1)
            return false;
        var file = result > 0 ? LOAD_FILE.GetAll(qt_FileInfo.Freq_units.MHz, qt_FileInfo.Format.MA) : null;
        var count = 0;
        for (var key in file || {})
            ++count;
        var expected = R.config.kx ? 6 : 10;
        var frequency = file && file.frequency instanceof Array ? file.frequency : [];
        if (count !== expected || frequency.length === 0) {
            R.attention('FileNotApplied');
            return false;
        }
        var column = function (name, i) {
            var list = file[name];
            return list instanceof Array ? list[i] : null;
        };
        var clamp = function (f) { return Math.min(Math.max(f, R.config.minFreq), R.config.maxFreq); };
        var mg = [];
        var ph = [];
        for (var i = 0; i < Math.min(frequency.length, R.MAX_ROWS); ++i) {
            var f = typeof frequency[i] === 'number' ? clamp(frequency[i]) : null;
            var m = [f, column('S11mg_act', i), column('S11mg_unc', i)];
            var p = [f, column('S11ph_act', i), column('S11ph_unc', i)];
            if (!R.config.oneParam) {
                m.push(column('S22mg_act', i), column('S22mg_unc', i));
                p.push(column('S22ph_act', i), column('S22ph_unc', i));
            }
            mg.push(m);
            ph.push(p);
        }
        R.setLineData(mg, ph);
        return true;
    },

    // "Save Line Data": every cell must hold a number. True when the file was written.
    saveLineData: function () {
        var R = ReflectionAccuracy;
        var mg = R.readTable('line_mg', true);
        var ph = R.readTable('line_ph', false);
        var full = function (rows) {
            return rows.length > 0 && rows.every(function (row) {
                return row.every(function (v) { return typeof v === 'number'; });
            });
        };
        if (!full(mg) || !full(ph)) {
            R.attention('EmptyCells');
            return false;
        }
        var rows = mg.map(function (row, i) {
            var out = [row[0], row[1], row[2], ph[i][1], ph[i][2]];
            if (!R.config.oneParam)
                out.push(row[3], row[4], ph[i][3], ph[i][4]);
            return out;
        });
        var result = LOAD_FILE.SaveFileDOSF(L('ShortName'), [L('FullName')], R.fileKind(), qt_FileInfo.Freq_units.MHz,
                                            qt_FileInfo.Type_freq_ODSF.FREQ_P, qt_FileInfo.Format.MA, rows);
        if (result < -1) {
            R.attention('FileNotApplied');
            return false;
        }
        return result === 0;
    },

    // ---- page functions

    slotUpdate: function () {
        if (ReflectionAccuracy.config)
            ReflectionAccuracy.recompute();
    },

    clearTable: function () {
        var R = ReflectionAccuracy;
        if (!R.config)
            return;
        REPORT.Clear(R.RESULT.replace(/\/$/, ''));
        REPORT.Clear('initialization/resultTable');
        REPORT.Clear('initialization/verdict');
        R.state.replies = {};
        R.state.mg = R.cleanRows([[]], true);
        R.state.ph = R.phaseRowsFor(R.state.mg, []);
        R.renderLineTables(0);
        R.recompute();
    },

    finishPrint: function () {
        var roles = { header_title: 'main_header', config_error: 'main_header', line_heading: 'header',
                      table_heading: 'header', verdict_line: 'main_header' };
        PrintLayout.arrange(roles, 'header');
        REPORT.setPrintReady();
    },

    // ---- analyzer sequences (script.js wraps them)

    analyzer: {
        preset: function () {
            ENGINE.send('SYSTem:PRESet\n');
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
        },

        // Traces: one parameter in MLIN on trace 1; two as MLIN and PHase of each.
        setUp: function (params, ifbw, power) {
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
            ENGINE.send('SENSe1:BANDwidth:RESolution ' + String(ifbw) + '\n');
            ENGINE.send('SOURce1:POWer:LEVel:IMMediate:AMPLitude ' + String(power) + '\n');
            var traces = [];
            if (params.length === 1) {
                ENGINE.send('CALCulate1:PARameter:COUNt 2\n');
                ENGINE.send('DISPlay:WINDow:SPLit 1\n');
                traces = [[params[0], 'MLIN']];
            } else {
                ENGINE.send('CALCulate1:PARameter:COUNt 4\n');
                ENGINE.send('DISPlay:WINDow:SPLit 2\n');
                traces = [[params[0], 'MLIN'], [params[0], 'PHase'], [params[1], 'MLIN'], [params[1], 'PHase']];
            }
            Analyzer.defineTraces(traces);
        },

        // One point per frequency (Hz), in the given (rising) order.
        setSweep: function (frequencies) {
            var list = ['5', '0', '0', '0', '0', '0', String(frequencies.length)];
            frequencies.forEach(function (hz) { list.push(String(hz), String(hz), '1'); });
            ENGINE.send('SENSe1:SEGMent:DATA ' + list.join(',') + '\n');
        },

        setMarkers: function (frequencies) {
            ENGINE.sendWithTimeout('CALCulate1:SELected:MARKer:COUNt ' + frequencies.length + '\n', 100);
            frequencies.forEach(function (hz, i) {
                ENGINE.send('CALCulate1:SELected:MARKer' + (i + 1) + ':X ' + String(hz) + '\n');
            });
        },

        // The first number of the marker's value; null when the answer is no value.
        markerValue: function (i) {
            var values = Analyzer.numbers('CALCulate1:SELected:MARKer' + i + ':Y?\n', 2);
            return values === null ? null : values[0];
        },

        // The values at markers 1, 2, ... each moved to its frequency of `frequencies` on the
        // selected trace; null when one is no value or the operator cancelled.
        markerValues: function (frequencies) {
            var values = [];
            for (var i = 0; i < frequencies.length; ++i) {
                ENGINE.send('CALCulate1:SELected:MARKer' + (i + 1) + ':X ' + String(frequencies[i]) + '\n');
                var v = ReflectionAccuracy.analyzer.markerValue(i + 1);
                if (v === null || isCanceled())
                    return null;
                values.push(v);
            }
            return values;
        },

        // Per parameter j the values at the markers on trace 2j-1 (magnitude) and 2j (phase).
        measure: function (params, frequencies) {
            if (!Analyzer.singleSweep())
                return { cancel: true };
            var reply = {};
            for (var j = 0; j < params.length; ++j) {
                var kinds = [['mg', 2 * j + 1], ['ph', 2 * j + 2]];
                for (var k = 0; k < kinds.length; ++k) {
                    ENGINE.send('CALCulate1:PARameter' + kinds[k][1] + ':SELect\n');
                    var values = ReflectionAccuracy.analyzer.markerValues(frequencies);
                    if (values === null)
                        return { cancel: true };
                    reply[params[j] + kinds[k][0]] = values;
                }
            }
            return reply;
        },

        // One parameter swept once on trace 1 and read by read(frequencies) (the values of the
        // rows, null when there are none) first in MLIN and then in PHase.
        readFormats: function (params, frequencies, read) {
            Analyzer.defineTraces([[params[0], 'MLIN']]);
            if (!Analyzer.singleSweep())
                return { cancel: true };
            var reply = {};
            var kinds = [['mg', 'MLIN'], ['ph', 'PHase']];
            for (var k = 0; k < kinds.length; ++k) {
                ENGINE.send('CALCulate1:SELected:FORMat ' + kinds[k][1] + '\n');
                var values = read(frequencies);
                if (values === null)
                    return { cancel: true };
                reply[params[0] + kinds[k][0]] = values;
            }
            return reply;
        },

        // One parameter on one trace: the whole sweep in MLIN and in PHase; each row takes
        // the value at its frequency's place in the rising sweep.
        measureTrace: function (params, frequencies) {
            var order = frequencies.map(function (f, i) { return i; });
            order.sort(function (a, b) { return frequencies[a] - frequencies[b] || a - b; });
            return ReflectionAccuracy.analyzer.readFormats(params, frequencies, function () {
                var data = Analyzer.numbers('CALCulate1:SELected:DATA:FDATa?\n', 2 * frequencies.length);
                if (data === null || isCanceled())
                    return null;
                var values = new Array(frequencies.length);
                order.forEach(function (row, place) { values[row] = data[2 * place]; });
                return values;
            });
        },

        // One parameter read at the markers of trace 1, first in MLIN and then in PHase.
        measureMarkers: function (params, frequencies) {
            return ReflectionAccuracy.analyzer.readFormats(params, frequencies, ReflectionAccuracy.analyzer.markerValues);
        },

        // The operator calibrates ports p1, p2 ("SOLT2") or the one path from p1 to p2
        // ("1PATH"); polls until the analyzer holds a calibration of that type.
        calibrate: function (p1, p2, type) {
            if (type === '1PATH') {
                ENGINE.send('CALCulate1:PARameter:COUNt 1\n');
                ENGINE.send('DISPlay:WINDow:SPLit 1\n');
                Analyzer.defineTraces([['S' + p2 + p1, '']]);
            } else {
                ENGINE.send('SENSe1:CORRection:COEFficient:METHod:SOLT2 ' + p1 + ', ' + p2 + '\n');
                ENGINE.send('CALCulate1:PARameter:COUNt 2\n');
                ENGINE.send('DISPlay:WINDow:SPLit 2\n');
                Analyzer.defineTraces([['S' + p2 + p1, ''], ['S' + p1 + p2, '']]);
            }
            ENGINE.send('SENSe1:CORRection:CLEar\n');
            ENGINE.send('SENSe1:CORRection:STATe 0\n');
            if (type === '1PATH')
                ENGINE.send('SENSe1:CORRection:COLLect:METHod:ERES ' + p2 + ', ' + p1 + '\n');
            else
                ENGINE.send('SENSe1:CORRection:COLLect:METHod:SOLT2 ' + p1 + ', ' + p2 + '\n');
            if (!Analyzer.waitCalibration(type, { switchOffOthers: true, pollMs: ReflectionAccuracy.POLL_MS }))
                return { cancel: true };
            return { type: type };
        }
    },

    // Canned replies of the demo steps: the line's actual values with small deviations.
    demo: {
        measure: function (params, frequencies) {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var state = ReflectionAccuracy.state;
            var reply = {};
            params.forEach(function (param, k) {
                var column = 1 + 2 * (ReflectionAccuracy.config.params.indexOf(param) % 2);
                reply[param + 'mg'] = frequencies.map(function (f, i) {
                    var a = state.mg[i] && typeof state.mg[i][column] === 'number' ? state.mg[i][column] : 0.333;
                    return a + 0.0005 * Math.sin(i + k);
                });
                reply[param + 'ph'] = frequencies.map(function (f, i) {
                    var a = state.ph[i] && typeof state.ph[i][column] === 'number' ? state.ph[i][column] : 0;
                    return a + 0.1 * Math.cos(i + k);
                });
            });
            return reply;
        }
    }
};

// The summary of the test for the main table: its saved result table.
ReflectionAccuracy.summary = function (base) {
    return savedTableSummary(base, null);
};
