// The Accuracy Measurement pages: the operator calibrates the same ports twice, once with
// the user's calibration kit and once with the reference kit; the general model compares the
// two calibrations (residual error terms), works out the reflection and transmission accuracy
// per band and judges them. The two-port family also measures the receivers' noise floor,
// which enters the transmission accuracy; the one-port family ("Pavo") has the reflection
// part only.
//
// One family script for both families and every page mode. The step functions (am_... or
// amv_...) come from the version's script.js, or script_demo.js in demo mode.
//
// The reference kit's calibration is the base of every comparison the model makes: both
// families push it as set 1 (ports 3 and 4: set 3) and the user's as set 2 (4).
//
// The object is written in several files, loaded in this order: accuracy_measurement.js
// (constants, configuration, the page), accuracy_measurement_steps.js (the data for the
// model, the steps) and accuracy_measurement_analyzer.js (analyzer sequences and demo data).

// The uncorrected-parameters block: with the uncorrected parameters enabled, the raw
// directivity, source match and load match come from the reference kit's calibration.
var UncorrectedParametersBlock = {
    // Two-port term names of the model's residual computation -> uncorrected names.
    NAMES: { EDF: 'EDf', EDR: 'EDr', ESF: 'ESf', ESR: 'ESr', ELF: 'ELf', ELR: 'ELr', ERF: 'ERf', ERR: 'ERr' },

    QUANTITIES: [
        { key: 'directivity', name: 'Directivity', prefix: 'result_ED', limit: 'lim_directivity' },
        { key: 'source_match', name: 'SourceMatch', prefix: 'result_ES', limit: 'lim_source_match' },
        { key: 'load_match', name: 'LoadMatch', prefix: 'result_EL', limit: 'lim_load_match' }
    ],

    // The quantities a configuration judges (the one-port family has no load match).
    quantities: function (config) {
        return UncorrectedParametersBlock.QUANTITIES.filter(function (q) {
            return !config.pavo || q.key !== 'load_match';
        });
    },

    // Count of source ports and the limit lines (dB), stored without recalculation.
    pushSettings: function (config) {
        MODEL.SetData('count_params', [config.countSource], false);
        UncorrectedParametersBlock.quantities(config).forEach(function (q) {
            MODEL.SetData(q.limit, limitPoints(config.uncorrectedBands.map(function (band) {
                return [band.start, band.stop, band[q.key]];
            })), false);
        });
    },

    // The reference calibration's terms (name without set -> values) of port pair `pair`
    // (1: ports 1 and 2, 2: ports 3 and 4).
    pushReference: function (terms, pair) {
        Object.keys(UncorrectedParametersBlock.NAMES).forEach(function (name) {
            if (terms[name])
                MODEL.SetData(UncorrectedParametersBlock.NAMES[name] + pair, terms[name], false);
        });
    },

    groups: function (config) {
        return UncorrectedParametersBlock.quantities(config).map(function (q) {
            return { name: L(q.name), prefix: q.prefix, decimals: 1,
                     bands: config.uncorrectedBands.map(function (band) { return [band.start, band.stop, band[q.key]]; }),
                     cellsOf: function (band) { return { low: -band[2], res: null, hi: null, ver: null }; } };
        });
    }
};

var AccuracyMeasurement = {
    // Port count of the analyzers the configuration may leave it out for.
    DEFAULT_PORTS: {
        KX1100: 1, KX4040: 1, KX6020: 1, QM4040: 2, QM6020: 2, Marlow210: 2, Marlow610: 2, ZN1107: 2, ZN1118: 2,
        ZN2118: 2, Marlow620: 4
    },
    MAX_BANDS: 99,

    // The two-port terms of a port pair in reading order: [term, first port, second port,
    // name] with 1 and 2 standing for the pair's ports.
    SOLT2_TERMS: [['ED', 1, 1, 'EDF'], ['ED', 2, 2, 'EDR'], ['ES', 1, 1, 'ESF'], ['ES', 2, 2, 'ESR'],
                  ['EL', 2, 1, 'ELF'], ['EL', 1, 2, 'ELR'], ['ER', 1, 1, 'ERF'], ['ER', 2, 2, 'ERR'],
                  ['ET', 2, 1, 'ETF'], ['ET', 1, 2, 'ETR']],
    SOLT1_TERMS: [['ED', 1, 1, 'EDF'], ['ES', 1, 1, 'ESF'], ['ER', 1, 1, 'ERF']],
    TERM_QUERY: 'SENSe1:CORRection:COEFficient? ',
    POLL_MS: 100,

    RESIDUAL: [
        { key: 'directivity', name: 'ResidualDirectivity', data: 'residual_directivity', prefix: 'result_RP_ED' },
        { key: 'source_match', name: 'ResidualSourceMatch', data: 'residual_source_match', prefix: 'result_RP_ES' },
        { key: 'load_match', name: 'ResidualLoadMatch', data: 'residual_load_match', prefix: 'result_RP_EL' },
        { key: 'reflection_tracking', name: 'ResidualReflectionTracking', data: 'residual_reflection_tracking',
          prefix: 'result_RP_RT' },
        { key: 'transmission_tracking', name: 'ResidualTransmissionTracking', data: 'residual_transmission_tracking',
          prefix: 'result_RP_TT' }
    ],

    pavo: false,
    config: null,
    wizard: null,
    frequency: null,
    noise: null,
    kitRows: [],
    kitTable: null,
    // Calibrations taken per port pair: done[pair] = {reference, user}.
    done: {},
    // The page objects the model notifies: [object name, data name].
    views: [],

    // ---- configuration

    // Reads the configuration below `base` ("" for the page's own item): texts, numbers and
    // "start,stop" ranges (MHz).
    reader: function (base) {
        var text = function (path) {
            var value = REPORT.GetData((base || '') + 'config/' + path);
            return value === null || value === undefined ? '' : String(value);
        };
        return {
            text: text,
            has: function (path) { return text(path).length > 0; },
            number: function (path) { return configNumber(text(path)); },
            range: function (path) {
                var parts = text(path).split(',');
                if (parts.length !== 2)
                    return null;
                var trim = function (t) { return t.replace(/^\s+|\s+$/g, ''); };
                var start = configNumber(trim(parts[0]));
                var stop = configNumber(trim(parts[1]));
                return isNaN(start) || isNaN(stop) || start > stop ? null : [start, stop];
            }
        };
    },

    // The bands of `section`, read by index until the first missing one (at most 99): {code,
    // bands}. fields: [{name, path, code, kind}], kind "range" (the band's MHz), "count" (a
    // whole number from 1), "positive", "fraction" (between 0 and 1), "optional" (0 when
    // missing) or a plain number. A band list without bands gives the first field's code.
    readBands: function (reader, section, fields) {
        var bands = [];
        for (var i = 0; i < AccuracyMeasurement.MAX_BANDS; ++i) {
            var at = section + '/bands/band[' + i + ']/';
            if (!reader.has(section + '/bands/band[' + i + ']'))
                break;
            var band = {};
            for (var k = 0; k < fields.length; ++k) {
                var field = fields[k];
                if (field.kind === 'range') {
                    var range = reader.range(at + field.path);
                    if (!range)
                        return { code: field.code };
                    band.start = range[0];
                    band.stop = range[1];
                    continue;
                }
                var value = reader.number(at + field.path);
                if (isNaN(value) && field.kind === 'optional')
                    value = 0;
                var bad = isNaN(value) || (field.kind === 'count' && !(value >= 1 && Math.floor(value) === value))
                    || (field.kind === 'positive' && !(value > 0))
                    || (field.kind === 'fraction' && !(value > 0 && value < 1));
                if (bad)
                    return { code: field.code };
                band[field.name] = value;
            }
            bands.push(band);
        }
        return bands.length === 0 ? { code: fields[0].code } : { code: 0, bands: bands };
    },

    // start, start + step ... up to stop, with stop appended when the steps miss it; null for
    // a step that is not positive or a range that is reversed or too fine.
    grid: function (start, stop, step) {
        if (!(step > 0) || stop < start || (stop - start) / step > 10000)
            return null;
        var values = [];
        for (var k = 0;; ++k) {
            var value = Number((start + k * step).toPrecision(12));
            if (value >= stop - step * 1e-9)
                break;
            values.push(value);
        }
        values.push(stop);
        return values;
    },

    // The ports of a comma-separated list (brackets allowed), each a whole number from 1 to
    // `count`, without repeats; null otherwise.
    portList: function (text, count) {
        var items = String(text).replace(/^\s*\[|\]\s*$/g, '').split(',');
        var ports = [];
        for (var i = 0; i < items.length; ++i) {
            var port = configInteger(items[i].replace(/^\s+|\s+$/g, ''));
            if (!(port >= 1 && port <= count) || ports.indexOf(port) >= 0)
                return null;
            ports.push(port);
        }
        return ports;
    },

    // The checked configuration of the item below `base`: {code, config}. Codes are those of
    // "Error load configuration! Code: ".
    loadConfig: function (pavo, base) {
        var A = AccuracyMeasurement;
        var r = A.reader(base);
        var config = { pavo: pavo, uncorrected: true };
        if (r.has('uncorrected_enabled'))
            config.uncorrected = parseBool(r.text('uncorrected_enabled'));

        if (r.has('count_ports')) {
            config.countPorts = configInteger(r.text('count_ports'));
        } else {
            var device = typeof qt_CurrentDevice === 'undefined' ? '' : qt_CurrentDevice;
            var known = typeof qt_Device !== 'undefined' && Object.prototype.hasOwnProperty.call(qt_Device, device)
                && Object.prototype.hasOwnProperty.call(A.DEFAULT_PORTS, device);
            config.countPorts = known ? A.DEFAULT_PORTS[device] : NaN;
        }
        if (!(config.countPorts >= 1 && config.countPorts <= 64))
            return { code: -1 };
        config.countSource = config.countPorts;

        if (!pavo && r.has('noise_floor')) {
            var loaded = A.loadNoiseFloor(r, config.countPorts);
            if (loaded.code !== 0)
                return loaded;
            config.noise = loaded.noise;
        }

        var calibration = A.readBands(r, 'calibration', [
            { path: 'MHz', code: -9, kind: 'range' }, { name: 'count_points', path: 'count_points', code: -9, kind: 'count' },
            { name: 'ifbw', path: 'ifbw', code: -10, kind: 'positive' }, { name: 'power', path: 'power', code: -11 }]);
        if (calibration.code !== 0)
            return calibration;
        config.calibration = calibration.bands;
        config.segments = Segments.build(calibration.bands.map(function (b) {
            return [b.start, b.stop, b.count_points, b.ifbw, b.power];
        }));
        if (!config.segments)
            return { code: -9 };

        if (config.uncorrected) {
            config.countSource = configInteger(r.text('uncorrected_parameters/count_source_port'));
            if (!(config.countSource >= 1 && config.countSource <= config.countPorts))
                return { code: -11 };
            var fields = [{ path: 'MHz', code: -12, kind: 'range' },
                          { name: 'directivity', path: 'directivity/specification', code: -13 },
                          { name: 'source_match', path: 'source_match/specification', code: -14 }];
            if (!pavo)
                fields.push({ name: 'load_match', path: 'load_match/specification', code: -15 });
            var uncorrected = A.readBands(r, 'uncorrected_parameters', fields);
            if (uncorrected.code !== 0)
                return uncorrected;
            config.uncorrectedBands = uncorrected.bands;
        }

        var reflection = A.loadReflection(r, pavo);
        if (reflection.code !== 0)
            return reflection;
        config.reflection = reflection.bands;

        config.transmission = [];
        if (!pavo) {
            var transmission = A.loadTransmission(r, config.noise);
            if (transmission.code !== 0)
                return transmission;
            config.transmission = transmission.bands;
        }
        return { code: 0, config: config };
    },

    loadNoiseFloor: function (r, countPorts) {
        var format = r.text('noise_floor/trace_format');
        // Only these two reach the analyzer's format command.
        if (format !== 'MLIN' && format !== 'MLOG')
            return { code: -3 };
        var sources = [];
        if (r.has('noise_floor/source_ports')) {
            sources = AccuracyMeasurement.portList(r.text('noise_floor/source_ports'), countPorts);
            if (!sources)
                return { code: -2 };
        } else {
            for (var p = 1; p <= countPorts; ++p)
                sources.push(p);
        }
        var read = AccuracyMeasurement.readBands(r, 'noise_floor', [
            { path: 'MHz', code: -4, kind: 'range' }, { name: 'count_points', path: 'count_points', code: -5, kind: 'count' },
            { name: 'ifbw', path: 'ifbw', code: -6, kind: 'positive' }, { name: 'power', path: 'power', code: -7 },
            { name: 'specification', path: 'specification', code: -8 }]);
        if (read.code !== 0)
            return read;
        var segments = Segments.build(read.bands.map(function (b) {
            return [b.start, b.stop, b.count_points, b.ifbw, b.power];
        }));
        if (!segments)
            return { code: -4 };
        // The receiver traces: "S" j s for every source port s and every other port j.
        var traces = [];
        sources.forEach(function (s) {
            for (var j = 1; j <= countPorts; ++j) {
                if (j !== s)
                    traces.push('S' + j + s);
            }
        });
        return { code: 0, noise: { format: format, sources: sources, traces: traces, bands: read.bands, segments: segments } };
    },

    loadReflection: function (r, pavo) {
        var fields = [{ path: 'MHz', code: -16, kind: 'range' },
                      { name: 'linStart', path: 'S11_linear/start', code: -17 },
                      { name: 'linStop', path: 'S11_linear/stop', code: -18 },
                      { name: 'linStep', path: 'S11_linear/step', code: -19, kind: 'positive' },
                      { name: 'logStart', path: 'S11_log/start', code: -20 },
                      { name: 'logStop', path: 'S11_log/stop', code: -21 },
                      { name: 'logStep', path: 'S11_log/step', code: -22, kind: 'positive' },
                      { name: 'directivity', path: 'directivity/specification', code: -23, kind: 'positive' },
                      { name: 'source_match', path: 'source_match/specification', code: -24, kind: 'positive' }];
        if (!pavo)
            fields.push({ name: 'load_match', path: 'load_match/specification', code: -25, kind: 'positive' });
        fields.push({ name: 'reflection_tracking', path: 'reflection_tracking/specification', code: -26, kind: 'fraction' },
                    { name: 'phase', path: 'phase_reflection', kind: 'optional' });
        var read = AccuracyMeasurement.readBands(r, 'reflection', fields);
        if (read.code !== 0)
            return read;
        for (var i = 0; i < read.bands.length; ++i) {
            var band = read.bands[i];
            band.linear = AccuracyMeasurement.grid(band.linStart, band.linStop, band.linStep);
            if (!band.linear)
                return { code: -19 };
            band.log = AccuracyMeasurement.grid(band.logStart, band.logStop, band.logStep);
            if (!band.log)
                return { code: -22 };
        }
        return read;
    },

    loadTransmission: function (r, noise) {
        var read = AccuracyMeasurement.readBands(r, 'transmission', [
            { path: 'MHz', code: -27, kind: 'range' }, { name: 'logStart', path: 'S21_log/start', code: -28 },
            { name: 'logStop', path: 'S21_log/stop', code: -29 },
            { name: 'logStep', path: 'S21_log/step', code: -30, kind: 'positive' },
            { name: 'transmission_tracking', path: 'transmission_tracking/specification', code: -31, kind: 'fraction' },
            { name: 'phase', path: 'phase_transmission', code: -32 },
            { name: 'ifbw', path: 'ifbw', code: -33, kind: 'positive' }]);
        if (read.code !== 0)
            return read;
        for (var i = 0; i < read.bands.length; ++i) {
            var band = read.bands[i];
            band.log = AccuracyMeasurement.grid(band.logStart, band.logStop, band.logStep);
            if (!band.log)
                return { code: -30 };
            var held = noise ? calcSpecificationNoiseFloorTest(noise.bands, band.start, band.stop) : null;
            band.noiseBand = held ? held.index : -1;
        }
        return read;
    },

    // ---- the page

    layout: function (parts) {
        buildPageLayout(parts, function (add) {
            if (!parts.results)
                return;
            add('div', 'calibration_kit');
            add('div', 'plots');
            add('div', 'table_result');
            addVerdictLine(document.body);
        });
    },

    // The result table's rows in order: noise floor, uncorrected parameters, residual
    // parameters.
    tableRows: function (config, noise) {
        var groups = [];
        if (noise)
            groups.push(noise.group(L('NoiseFloor')));
        if (config.uncorrected)
            groups = groups.concat(UncorrectedParametersBlock.groups(config));
        AccuracyMeasurement.RESIDUAL.forEach(function (q) {
            var transmission = q.key === 'transmission_tracking';
            if (config.pavo && (q.key === 'load_match' || transmission))
                return;
            var tracking = transmission || q.key === 'reflection_tracking';
            var bands = transmission ? config.transmission : config.reflection;
            groups.push({
                name: L(q.name), prefix: q.prefix, decimals: tracking ? 2 : 1,
                bands: bands.map(function (b) { return [b.start, b.stop, b[q.key]]; }),
                cellsOf: function (band) {
                    if (!tracking)
                        return { low: -Convert.linearToDb(band[2]), res: null, hi: null, ver: null };
                    var limit = -Convert.linearToDb(1 - band[2]);
                    return { low: -limit, res: null, hi: limit, ver: null };
                }
            });
        });
        return ResultTable.bandRows(groups);
    },

    // Registers a plot of the model's `data` shown by a new Plot in `parent`.
    addPlot: function (parent, objectName, data, title, yName) {
        var element = parent.appendChild(document.createElement('div'));
        element.id = 'plot_' + objectName.replace(/\W/g, '_');
        element.className = 'plot';
        var plot = new Plot(element.id, {
            title: title, yName: yName,
            seriesName: function (index) { return LS('PortN', index + 1); }
        });
        AccuracyMeasurement.views.push([objectName, data]);
        return plot;
    },

    buildViews: function (edit) {
        var A = AccuracyMeasurement;
        var config = A.config;
        var plots = document.getElementById('plots');
        A.views = [];
        window.residual = { plots: {} };
        var spoiler = new Spoiler(plots, L('ResidualParameters'));
        var names = { directivity: 'directivity', source_match: 'source_match', load_match: 'load_match',
                      reflection_tracking: 'reflection_tracking', transmission_tracking: 'transmission_tracking' };
        A.RESIDUAL.forEach(function (q) {
            if (config.pavo && (q.key === 'load_match' || q.key === 'transmission_tracking'))
                return;
            residual.plots[names[q.key]] = A.addPlot(spoiler.content, 'residual.plots.' + names[q.key], q.data,
                                                     L(q.name), L('dB'));
        });
        window.reflection = { plots: {} };
        config.reflection.forEach(function (band, i) {
            var s = new Spoiler(plots, L('ReflectionAccuracy') + ': ' + createStrBand(band.start, band.stop));
            [['linear_', 'reflection_accuracy_linear_', 'ReflectionAccuracyLinear', ''],
             ['dB_', 'reflection_accuracy_dB_', 'ReflectionAccuracyDB', L('dB')],
             ['phase_', 'reflection_phase_degrees_', 'ReflectionPhase', L('Degrees')]].forEach(function (p) {
                reflection.plots[p[0] + i] = A.addPlot(s.content, 'reflection.plots.' + p[0] + i, p[1] + i, L(p[2]), p[3]);
            });
        });
        window.transmission = { plots: {} };
        config.transmission.forEach(function (band, i) {
            var s = new Spoiler(plots, L('TransmissionAccuracy') + ': ' + createStrBand(band.start, band.stop));
            transmission.plots['magnitude_' + i] = A.addPlot(s.content, 'transmission.plots.magnitude_' + i,
                                                              'S21_transmission_accuracy_' + i, L('TransmissionAccuracyDB'),
                                                              L('dB'));
            transmission.plots['phase_' + i] = A.addPlot(s.content, 'transmission.plots.phase_' + i,
                                                          'S21_transmission_phase_' + i, L('TransmissionPhase'),
                                                          L('Degrees'));
        });

        window.table_result = new ResultTable('table_result', A.tableRows(config, A.noise));
        A.views.push(['table_result', 'main_result']);
        if (A.noise) {
            A.noise.fill(table_result);
            window.collect_verdict = {
                value: VERDICT_TYPE.EMPTY,
                Update: function (name) {
                    table_result.fill(MODEL.GetNewData(name));
                    A.showVerdict();
                }
            };
            A.views.push(['collect_verdict', 'main_result']);
        } else {
            window.verdict = new Verdict(table_result, ['verdict_result', 'header_verdict']);
            A.views.push(['verdict', 'main_result']);
        }
        if (!edit)
            return;
        table_result.onUpdate = function (table) {
            REPORT.SetData('initialization/resultTable', table.toJSON());
        };
        if (window.verdict) {
            verdict.onUpdate = function (v) {
                REPORT.SetData('initialization/verdict', v.value);
            };
        }
    },

    // The verdict of a page with a noise floor: the noise rows' and the model's rows' together.
    showVerdict: function () {
        var A = AccuracyMeasurement;
        var prefix = A.noise.prefix;
        var model = table_result.verdict(function (row) { return row.key.indexOf(prefix) !== 0; });
        var value = combineVerdicts(A.noise.verdict(), model);
        collect_verdict.value = value;
        ['verdict_result', 'header_verdict'].forEach(function (id) { setVerdict(document.getElementById(id), value); });
        if (qt_ModeAppSRP === qt_VNATemplateMode.EDIT) {
            REPORT.SetData('initialization/resultTable', table_result.toJSON());
            REPORT.SetData('initialization/verdict', value);
        }
    },

    register: function () {
        var table = table_result.rowKeys().filter(function (key) {
            return !AccuracyMeasurement.noise || key.indexOf(AccuracyMeasurement.noise.prefix) !== 0;
        });
        AccuracyMeasurement.views.forEach(function (view) {
            if (view[1] === 'main_result')
                MODEL.RegObserver(qt_TypeViewer.TableResult, view[0], view[1], { string_res: table });
            else
                MODEL.RegObserver(qt_TypeViewer.PLOT, view[0], view[1]);
        });
    },

    // Builds the page of the current mode for the two-port (`pavo` false) or the one-port
    // family. Returns false when the configuration is refused.
    build: function (pavo) {
        var A = AccuracyMeasurement;
        A.pavo = pavo;
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        A.layout({ controls: edit, instruction: edit, results: true });
        var loaded = A.loadConfig(pavo, '');
        if (loaded.code !== 0) {
            TemplateConfig.showError(loaded.code);
            return false;
        }
        var config = A.config = loaded.config;
        if (!config.uncorrected)
            document.getElementById('header_title').textContent = L('FullNameAlt');
        A.noise = config.noise ? new NoiseFloorTest(config.noise.bands) : null;
        A.kitRows = GetBaseCalibrationKitData();
        A.done = {};
        A.buildViews(edit);
        A.kitTable = new CalibrationKitDataTable('calibration_kit', A.kitRows, edit ? A.changeKit : null);
        if (edit) {
            A.buildControls();
            fillInstruction();
        }

        MODEL.Clear();
        MODEL.Init(config.uncorrected ? qt_TypeTest.AccuracyMeasurement : qt_TypeTest.AccuracyMeasurementNoUncorrected);
        MODEL.SetReCalcForced(false);
        A.register();
        A.pushSettings();
        A.restore();
        MODEL.SetReCalcForced(true);
        if (A.noise)
            A.showVerdict();
        return true;
    },

    // The operator changed the kit table.
    changeKit: function (rows) {
        var A = AccuracyMeasurement;
        A.kitRows = rows;
        REPORT.SetData(CalibrationKit.SAVED, JSON.stringify(rows));
        MODEL.SetReCalcForced(false);
        LoadBaseCalibrationKitData(rows);
        MODEL.SetReCalcForced(true);
    },

    clearTable: function () {
        var A = AccuracyMeasurement;
        if (!A.config)
            return;
        REPORT.Clear('initialization');
        A.done = {};
        MODEL.Clear();
        MODEL.SetReCalcForced(false);
        A.pushSettings();
        MODEL.SetData('fReference', [false], false);
        REPORT.SetData(CalibrationKit.SAVED, JSON.stringify(A.kitRows));
        if (A.frequency) {
            MODEL.SetData('frequency', A.frequency, false);
            REPORT.SetData('initialization/frequency', JSON.stringify(A.frequency));
        }
        if (A.noise) {
            A.noise.set({});
            A.noise.fill(table_result);
        }
        MODEL.SetReCalcForced(true);
        if (A.noise)
            A.showVerdict();
        if (A.wizard)
            A.wizard.reset();
    },

    // The kit data again (the report may hold new rows), then the recalculation.
    slotUpdate: function () {
        var A = AccuracyMeasurement;
        if (!A.config)
            return;
        MODEL.SetReCalcForced(false);
        A.kitRows = GetBaseCalibrationKitData();
        A.kitTable.setRows(A.kitRows);
        LoadBaseCalibrationKitData(A.kitRows);
        MODEL.SetReCalcForced(true);
    },

    // Print views: the plain model answers at once, so the page draws and reports itself
    // ready without waiting for notifications.
    finishPrint: function () {
        var A = AccuracyMeasurement;
        var roles = { header_title: 'main_header', config_error: 'main_header', verdict_line: 'main_header' };
        if (A.config) {
            A.views.forEach(function (view) {
                var object = view[0].split('.').reduce(function (o, part) { return o ? o[part] : undefined; }, window);
                if (object && object.Update)
                    object.Update(view[1]);
            });
            Array.prototype.forEach.call(document.querySelectorAll('#plots .plot'), function (plot) {
                roles[plot.id] = 'plot';
            });
        }
        PrintLayout.arrange(roles, 'header');
        REPORT.setPrintReady();
    },

    // The instruction page: the operator instruction; the analyzer settings table follows.
    instruction: function () {
        PageHeader.create(document.body);
        var content = document.body.appendChild(document.createElement('div'));
        content.id = 'content';
        var target = content.appendChild(document.createElement('div'));
        target.id = 'instruction';
        target.className = 'tess_text';
        fillInstruction();
        PageHeader.fill();
        PrintLayout.arrange({ header_title: 'main_header', config_error: 'main_header' }, 'header');
        REPORT.setPrintReady();
    }
};
