// The reflection accuracy page: a stepped 25 Ohm air line whose actual reflection magnitude
// and phase are known at a few frequencies (the line data, entered or recalled from a file)
// is measured by a calibrated analyzer at those frequencies; the page works out each row's
// error and specification from the configured residual terms and the calibration kit and
// judges the worst row of every band and magnitude range.
//
// The step functions (rcmapat_...) come from the family's script.js, or script_demo.js in
// demo mode. Everything that reaches the analyzer is a number the page parsed and wrote
// itself; ports are whole numbers.
//
// The object is written in several files, loaded in this order: reflection_accuracy.js
// (constants, configuration, steps, line-data files), reflection_accuracy_results.js (line
// data, records, the specification and the verdict), reflection_accuracy_page.js (the page's
// layout and tables) and reflection_accuracy_analyzer.js (analyzer sequences, demo data).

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
    }
};

// The summary of the test for the main table: its saved result table.
ReflectionAccuracy.summary = function (base) {
    return savedTableSummary(base, null);
};
