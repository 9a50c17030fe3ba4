// The reflection page of reflectometers and one-port analyzers ("Accuracy Test High and Low
// Reflection", versions 1 to 3): the measured reflection of a low- and a high-reflection
// standard compared with their definitions.
//
// Version 1 and 2 feed the accuracy-test computation, version 3 the high/low reflection
// computation; both reach the page as MODEL. Every step's data is kept in the report under
// "initialization/result/" and pushed again when the report is reopened, without traffic.

var HighLowReflection = {
    version: 0,
    config: null,
    wizard: null,
    frequency: null,
    initialised: false,
    // The chosen ports (indexes from 0).
    ports: [],
    results: null,
    uncertaintyTables: [],

    STANDARDS: ['low', 'high'],
    UNC_PATHS: ['initialization/UncLowReflectionTable', 'initialization/UncHighReflectionTable'],

    // ---- configuration

    // Version 1: read key by key. {error} or {config}.
    loadKeyConfig: function () {
        var k = new KeyConfig();
        var config = { devType: 1, modelPorts: 1 };
        if (!k.limits())
            return { error: k.error };
        config.minFreq = k.min;
        config.maxFreq = k.max;
        config.reflectionLowLimit = k.number('reflection_low_limit');
        if (k.error !== null)
            return { error: k.error };
        if (k.has('dev_type'))
            config.devType = k.integer('dev_type', 0, 5);
        if (k.has('count_ports'))
            config.modelPorts = k.integer('count_ports', 1, 4);
        config.attenuators = [];
        for (var a = 0; a < 16 && k.has('calculation/attenuators/attenuator[' + a + ']'); ++a) {
            var at = 'calculation/attenuators/attenuator[' + a + ']/';
            var attenuator = { name: k.text(at + 'name'), reflection: [] };
            if (k.has(at + 'reflection'))
                attenuator.reflection = k.rows(at + 'reflection', 2) || [];
            config.attenuators.push(attenuator);
        }
        config.shorts = [];
        for (var s = 0; s < 16 && k.has('calculation/shorts/short[' + s + ']'); ++s)
            config.shorts.push({ rows: k.rows('calculation/shorts/short[' + s + ']', 2) });
        if (k.error !== null)
            return { error: k.error };
        if (config.attenuators.length === 0)
            return { error: k.fail('calculation/attenuators/attenuator') || k.error };
        if (config.shorts.length === 0)
            return { error: k.fail('calculation/shorts/short') || k.error };
        // The low-reflection test takes the last attenuator with reflection limits.
        config.lowReflection = -1;
        config.attenuators.forEach(function (attenuator, i) {
            if (attenuator.reflection.length > 0)
                config.lowReflection = i;
        });
        if (config.lowReflection < 0)
            return { error: k.fail('calculation/attenuators/attenuator/reflection') || k.error };
        config.bands = k.bands(function (band, at) {
            config.attenuators.forEach(function (attenuator, i) {
                var setting = k.setting(at + 'attenuators/attenuator[' + i + ']/');
                band['attenuator' + i] = setting;
            });
            config.shorts.forEach(function (s, i) {
                band['short' + i] = k.setting(at + 'shorts/short[' + i + ']/base_power/');
            });
            return k.error === null;
        });
        if (!config.bands)
            return { error: k.error };
        config.countPorts = 1;
        config.calibrationSegments = ReducedAccuracy.segments(config.bands, 'calibration');
        return { config: config };
    },

    // Versions 2 and 3: the configuration checked against the version's mask; every problem
    // is listed. {errors} or {config}.
    loadMaskedConfig: function () {
        var answer = typeof qt_id === 'number' ? ENGINE.GetConfig(qt_id) : ENGINE.GetConfig();
        if (!answer || typeof answer !== 'object' || !answer.config || typeof answer.config !== 'object')
            return { errors: ['ERROR LOAD CONFIGURATION'] };
        var errors = answer.errors instanceof Array ? answer.errors.map(String) : [];
        var v = answer.config;
        var config = {};
        var fail = function (text) { errors.push(text); };
        config.minFreq = configNumber(v.min_freq);
        config.maxFreq = configNumber(v.max_freq);
        if (!(config.minFreq >= 0) || !(config.maxFreq > config.minFreq))
            fail("ERROR 'min_freq' / 'max_freq'");
        config.reflectionLowLimit = configNumber(v.reflection_low_limit);
        if (isNaN(config.reflectionLowLimit))
            fail("ERROR 'reflection_low_limit'");
        config.calibrationStep = v.calibration_step_enabled === true;
        if (HighLowReflection.version === 3) {
            config.countPorts = configInteger(v.countPorts);
            if (!(config.countPorts >= 1 && config.countPorts <= 4))
                fail("ERROR 'countPorts'");
        } else {
            config.countPorts = 1;
        }
        var cell = function (value) {
            var text = typeof value === 'string' ? value.replace(/^[\s"']+|[\s"']+$/g, '') : value;
            return text === 'MIN' ? config.minFreq : text === 'MAX' ? config.maxFreq : configNumber(text);
        };
        var setting = function (value) {
            var s = value && typeof value === 'object' ? { power: configNumber(value.power), ifbw: configNumber(value.ifbw) }
                                                       : null;
            return s && !isNaN(s.power) && s.ifbw > 0 ? s : null;
        };
        // The mask reads the bands as a list of records.
        var list = v.measurement instanceof Array ? v.measurement : [];
        config.bands = [];
        list.forEach(function (band, i) {
            var mhz = band && band.MHz instanceof Array ? band.MHz : [];
            var row = { start: cell(mhz[0]), stop: cell(mhz[1]), points: configInteger(band && band.count_points),
                        calibration: setting(band && band.calibration), low: setting(band && band.low_reflection),
                        high: setting(band && band.high_reflection) };
            if (mhz.length !== 2 || isNaN(row.start) || isNaN(row.stop) || row.start > row.stop || !(row.points >= 1)
                || !row.calibration || !row.low || !row.high) {
                fail("ERROR 'measurement/band' " + (i + 1));
                return;
            }
            config.bands.push(row);
        });
        if (list.length === 0 || list.length > KeyConfig.MAX_ROWS)
            fail("ERROR 'measurement'");
        var calculation = v.calculation && typeof v.calculation === 'object' ? v.calculation : {};
        var limitRows = function (value, name) {
            var rows = value instanceof Array && value.length > 0 && !(value[0] instanceof Array) ? [value] : value;
            if (!(rows instanceof Array) || rows.length === 0) {
                fail("ERROR 'calculation/" + name + "'");
                return [];
            }
            var checked = [];
            for (var i = 0; i < rows.length; ++i) {
                var row = rows[i] instanceof Array ? rows[i].map(cell) : [];
                if (row.length < 2 || row.some(isNaN) || row[0] > row[1]) {
                    fail("ERROR 'calculation/" + name + "'");
                    return [];
                }
                row[0] = Math.max(row[0], config.minFreq);
                row[1] = Math.min(row[1], config.maxFreq);
                checked.push(row);
            }
            return checked;
        };
        config.lowRows = limitRows(calculation.low_reflection, 'low_reflection');
        config.highRows = limitRows(calculation.high_reflection, 'high_reflection');
        if (loadResidualParameters().length === 0)
            fail("ERROR LOAD 'residual_parameters' / 'loadConfig/loadResidualParameters'.");
        if (errors.length > 0)
            return { errors: errors };
        config.calibrationSegments = ReducedAccuracy.segments(config.bands, 'calibration');
        return { config: config };
    },

    // ---- the computation

    // The result rows of the version.
    tableRows: function () {
        var H = HighLowReflection;
        var config = H.config;
        var rows = [];
        var mg = function (rowsOf, name, prefix) { return ReducedAccuracy.termRows(rowsOf, name, prefix, config, 3, ''); };
        var ph = function (rowsOf, name, prefix) { return ReducedAccuracy.termRows(rowsOf, name, prefix, config, 2, L('Degree')); };
        var names = H.dataNames();
        rows.push({ caption: true, description: L('MagnitudeError') });
        rows = rows.concat(mg(H.limitRows(0), L('LowReflection'), names[0][0] + '_'),
                           mg(H.limitRows(1), L('HighReflection'), names[1][0] + '_'));
        rows.push({ gap: true }, { caption: true, description: L('PhaseError') });
        rows = rows.concat(ph(H.limitRows(0), L('LowReflection'), names[0][1] + '_'),
                           ph(H.limitRows(1), L('HighReflection'), names[1][1] + '_'));
        return rows;
    },

    // The computation's data names of the low (0) and the high (1) standard: [mg, ph].
    dataNames: function () {
        switch (HighLowReflection.version) {
        case 1:
            return [['attenuation_reflection_mg', 'attenuation_reflection_ph'],
                    ['high_reflection_shotr_0_mg', 'high_reflection_shotr_0_ph']];
        case 2:
            return [['high_reflection_shotr_0_mg', 'high_reflection_shotr_0_ph'],
                    ['high_reflection_shotr_1_mg', 'high_reflection_shotr_1_ph']];
        default:
            return [['low_refl_short_mg', 'low_refl_short_ph'], ['high_refl_short_mg', 'high_refl_short_ph']];
        }
    },

    // The limit rows of standard `index`.
    limitRows: function (index) {
        var config = HighLowReflection.config;
        if (HighLowReflection.version === 1)
            return index === 0 ? config.attenuators[config.lowReflection].reflection : config.shorts[0].rows;
        return index === 0 ? config.lowRows : config.highRows;
    },

    // The uncertainty rows of standard `index`: kept in the report, else the defaults.
    uncertaintyRows: function (index) {
        var saved = UNC.check(Convert.JSON_parse(String(REPORT.GetData(HighLowReflection.UNC_PATHS[index]) || '')), 4);
        if (saved)
            return saved;
        var flat = UNC.accuracyTestTable('short', '');
        var rows = [];
        for (var i = 0; i + 3 < flat.length; i += 4)
            rows.push(flat.slice(i, i + 4));
        return rows;
    },

    pushUncertainties: function (index, rows) {
        MODEL.setUncertaintiesData('short', flatRows(rows), index);
        MODEL.updateBaseInfo();
    },

    // Sets up the computation over `frequency` (MHz) for the chosen ports.
    initModel: function (frequency) {
        var H = HighLowReflection;
        var config = H.config;
        var names = H.dataNames();
        if (H.version === 3) {
            MODEL.setHighReflectionFormatLinear();
        } else {
            MODEL.disableUncorrected();
            MODEL.disableTransmission();
            MODEL.disableWizard();
            if (H.version === 2)
                MODEL.setHighReflectionFormatLinear();
        }
        MODEL.setFrequency(frequency);
        MODEL.setReflectionLowLimit(config.reflectionLowLimit);
        MODEL.setResidualParameters(loadResidualParameters());
        var kit = CalibrationKit.lists(GetBaseCalibrationKitData());
        MODEL.setBaseCalibrationKit(kit[0], kit[1], kit[2], kit[3], kit[4]);
        if (H.version === 1) {
            H.pushLibraryUncertainties();
            MODEL.init(config.devType, config.modelPorts, false, config.attenuators.length, config.lowReflection,
                       false, false, config.shorts.length, 0);
            MODEL.regObserver('plots.low_reflection.mg', 'attenuation_reflection_mg');
            MODEL.regObserver('plots.low_reflection.ph', 'attenuation_reflection_ph');
            config.shorts.forEach(function (s, i) {
                MODEL.regObserver('plots.high_reflection[' + i + '].mg', 'high_reflection_shotr_' + i + '_mg');
                MODEL.regObserver('plots.high_reflection[' + i + '].ph', 'high_reflection_shotr_' + i + '_ph');
            });
        } else {
            if (H.version === 2)
                MODEL.init(0, 1, false, 0, 0, false, false, 2, 0);
            else
                MODEL.init(0, config.countPorts, false, 0, 2, 0, JSON.stringify(H.ports));
            ['low_reflection', 'high_reflection'].forEach(function (object, i) {
                MODEL.regObserver('plots.' + object + '.mg', names[i][0]);
                MODEL.regObserver('plots.' + object + '.ph', names[i][1]);
            });
        }
        MODEL.regObserver('table_result', 'table_result', { string_res: H.results.rowKeys() });
        MODEL.regObserver('verdict', 'table_result');
        if (H.version === 1) {
            var low = config.attenuators[config.lowReflection];
            MODEL.setLimit('low_reflection', config.lowReflection, ReducedAccuracy.ranges(low.reflection),
                           ReducedAccuracy.deviceSettings(config.bands, 'attenuator' + config.lowReflection));
            config.shorts.forEach(function (s, i) {
                MODEL.setLimit('high_reflection', i, ReducedAccuracy.ranges(s.rows), []);
            });
        } else {
            MODEL.setLimit('high_reflection', 0, ReducedAccuracy.ranges(config.lowRows), []);
            MODEL.setLimit('high_reflection', 1, ReducedAccuracy.ranges(config.highRows), []);
        }
        MODEL.clear();
        if (H.version !== 1) {
            H.pushUncertainties(0, H.uncertaintyRows(0));
            H.pushUncertainties(1, H.uncertaintyRows(1));
        }
        H.frequency = frequency;
        H.initialised = true;
    },

    // Version 1: the page library's uncertainty tables of the attenuator and the short.
    pushLibraryUncertainties: function () {
        ['attenuator', 'short'].forEach(function (key) {
            MODEL.setUncertaintiesData(key, UNC.accuracyTestTable(key, ''));
        });
    },

    // ---- saved steps: the names in the order of the steps

    stepNames: function () {
        var H = HighLowReflection;
        if (H.version === 1)
            return ['load_attenuator', 'load_short_num_0', 'attenuators_0', 'short_num_0_port_0'];
        var names = ['load_low_refl', 'load_high_refl'];
        if (H.version === 2)
            return names.concat(['low_refl', 'high_refl']);
        H.ports.forEach(function (p) { names.push('low_refl' + p, 'high_refl' + p); });
        return names;
    },

    later: function (name) {
        var names = HighLowReflection.stepNames();
        var at = names.indexOf(name);
        return at < 0 ? [] : names.slice(at + 1);
    },

    measurementName: function (standard, port) {
        var H = HighLowReflection;
        if (H.version === 1)
            return standard === 0 ? 'attenuators_' + port : 'short_num_0_port_' + port;
        return (standard === 0 ? 'low_refl' : 'high_refl') + (H.version === 3 ? String(port) : '');
    },

    definitionName: function (standard) {
        if (HighLowReflection.version === 1)
            return standard === 0 ? 'load_attenuator' : 'load_short_num_0';
        return standard === 0 ? 'load_low_refl' : 'load_high_refl';
    },

    pushDefinition: function (standard, d) {
        if (HighLowReflection.version === 1 && standard === 0)
            MODEL.setLoadAttenuator(d.frequency, d.mg, d.ph, [], [], [], [], [], []);
        else
            MODEL.setLoadShort(HighLowReflection.version === 1 ? 0 : standard, d.frequency, d.mg, d.ph);
    },

    // Version 1 measures every attenuator at once: {<i>: {mg, ph}}.
    pushMeasurement: function (standard, port, m) {
        var H = HighLowReflection;
        if (H.version === 1 && standard === 0) {
            H.config.attenuators.forEach(function (a, i) {
                if (m[i])
                    MODEL.setAttenuator(port, i, m[i].mg, m[i].ph, [], []);
            });
            return;
        }
        MODEL.setShort(port, H.version === 1 ? 0 : standard, [], [], m.mg, m.ph);
    },

    savedDefinition: function (standard) {
        var saved = ReducedAccuracy.saved(HighLowReflection.definitionName(standard));
        if (!saved || typeof saved !== 'object')
            return null;
        var f = AccuracyTest.numbers(saved.frequency);
        var mg = f && AccuracyTest.numbers(saved.mg, f.length);
        var ph = f && AccuracyTest.numbers(saved.ph, f.length);
        return f && mg && ph ? { frequency: f, mg: mg, ph: ph } : null;
    },

    savedMeasurement: function (standard, port) {
        var H = HighLowReflection;
        var name = H.measurementName(standard, port);
        var count = H.frequency.length;
        if (H.version === 1 && standard === 0) {
            var saved = ReducedAccuracy.saved(name);
            if (!saved || typeof saved !== 'object')
                return null;
            var all = {};
            for (var i = 0; i < H.config.attenuators.length; ++i) {
                var one = saved[i];
                var mg = one && AccuracyTest.numbers(one.mg, count);
                var ph = one && AccuracyTest.numbers(one.ph, count);
                if (!mg || !ph)
                    return null;
                all[i] = { mg: mg, ph: ph };
            }
            return all;
        }
        return ReducedAccuracy.savedLists(name, ['mg', 'ph'], count);
    },

    // Every stored step pushed again; the number of wizard steps they complete.
    restore: function () {
        var H = HighLowReflection;
        var frequency = AccuracyTest.numbers(ReducedAccuracy.saved('freq_list'));
        if (!frequency)
            return 0;
        H.initModel(frequency);
        var definitions = 0;
        [0, 1].forEach(function (s) {
            var d = H.savedDefinition(s);
            if (d) {
                H.pushDefinition(s, d);
                ++definitions;
            }
        });
        var measured = 0;
        var ports = H.version === 3 ? H.ports : [0];
        ports.forEach(function (p) {
            [0, 1].forEach(function (s) {
                var m = H.savedMeasurement(s, p);
                if (m) {
                    H.pushMeasurement(s, p, m);
                    ++measured;
                }
            });
        });
        MODEL.update();
        return { definitions: definitions, measured: measured };
    },

    // The ports of a version 3 page: "calibratedPorts", else those with both standards
    // stored, else every port.
    storedPorts: function () {
        var H = HighLowReflection;
        var count = H.config.countPorts;
        var chosen = H.checkPorts(ReducedAccuracy.saved('calibratedPorts'), count);
        if (chosen)
            return chosen;
        var measured = [];
        for (var p = 0; p < count; ++p) {
            if (REPORT.GetData(ReducedAccuracy.SAVED + 'low_refl' + p) && REPORT.GetData(ReducedAccuracy.SAVED + 'high_refl' + p))
                measured.push(p);
        }
        if (measured.length > 0)
            return measured;
        var all = [];
        for (var q = 0; q < count; ++q)
            all.push(q);
        return all;
    },

    // Port indexes from 0, whole numbers below `count`, each once, rising; null otherwise.
    checkPorts: function (list, count) {
        if (!(list instanceof Array) || list.length === 0)
            return null;
        var ports = [];
        for (var i = 0; i < list.length; ++i) {
            var p = configInteger(list[i]);
            if (!(p >= 0 && p < count) || ports.indexOf(p) >= 0)
                return null;
            ports.push(p);
        }
        return ports.sort(function (a, b) { return a - b; });
    },

    // ---- steps

    // The frequency list, read once: the calibration table, the list, the model.
    ensureFrequency: function () {
        var H = HighLowReflection;
        if (H.initialised)
            return true;
        var segments = H.config.calibrationSegments;
        hlr_Inicialization(segments);
        var frequency = hlr_GetFreqList(segments.points);
        if (!frequency)
            return false;
        var mhz = Convert.ArrayHzToMHz(frequency);
        ReducedAccuracy.save('freq_list', mhz);
        H.initModel(mhz);
        MODEL.update();
        return true;
    },

    // The definition in the operator's file: {frequency, mg, ph} in MHz, dB and degrees, or
    // null (a refused file has been told).
    readDefinition: function () {
        var H = HighLowReflection;
        LOAD_FILE.SetSourceFreq(H.frequency);
        var result = LOAD_FILE.Load(H.version === 1 ? 's1p;' : 's1p;s2p;');
        if (result === -1) {
            ENGINE.ShowMessage(L('Attention'), L('FileNotApplied'), qt_Buttons.OK);
            return null;
        }
        if (!(result > 0))
            return null;
        var file = LOAD_FILE.GetAll(qt_FileInfo.Freq_units.MHz, qt_FileInfo.Format.DB);
        return file ? { frequency: file.frequency, mg: file.S11amp, ph: file.S11ph } : null;
    },

    // "Load ... Definition": the standard's file, taken when it covers the frequency list (a
    // file that does not is left without a word). True when taken.
    loadDefinition: function (standard) {
        var H = HighLowReflection;
        if (!H.ensureFrequency())
            return false;
        var file = hlr_Definition(standard) || {};
        var f = AccuracyTest.numbers(file.frequency);
        var mg = f && AccuracyTest.numbers(file.mg, f.length);
        var ph = f && AccuracyTest.numbers(file.ph, f.length);
        if (!f || !mg || !ph)
            return false;
        if (f[0] > H.frequency[0] || f[f.length - 1] < H.frequency[H.frequency.length - 1])
            return false;
        var definition = { frequency: f, mg: mg, ph: ph };
        var name = H.definitionName(standard);
        ReducedAccuracy.save(name, definition, H.later(name));
        H.pushDefinition(standard, definition);
        MODEL.update();
        return true;
    },

    // The page is shown: the analyzer's start-up, the measurement table and, without a stored
    // frequency list, the list and the computation's set-up.
    initialization: function () {
        var H = HighLowReflection;
        if (!H.config)
            return;
        hlr_Default();
        if (H.initialised)
            hlr_Inicialization(H.config.calibrationSegments);
        else
            H.ensureFrequency();
    },

    // Measures standard `standard` (0 low, 1 high) on `port` (index from 0). An uncalibrated
    // port only starts the calibration wait: the operator presses again. True when stored.
    measure: function (standard, port) {
        var H = HighLowReflection;
        if (!H.ensureFrequency())
            return false;
        var analyzerPort = port + 1;
        qt_JSCanceled = false;
        var close = function () {
            ENGINE.signalCloseMessage();
            qt_JSCanceled = false;
        };
        if (hlr_isCalibrated(analyzerPort).error) {
            ENGINE.ShowMessage(L('Attention'), L('CalibrationRequest'));
            // The calibration is taken on the test's frequency list, without system correction,
            // as the measurements will be made.
            hlr_Inicialization(H.config.calibrationSegments);
            if (H.version === 3)
                hlr_prepareCalibration(analyzerPort);
            hlr_WaitCalibration(analyzerPort);
            close();
            return false;
        }
        ENGINE.ShowMessage(L('Information'), L('MeasurementsExecuting'));
        var config = H.config;
        var count = H.frequency.length;
        var measurement = null;
        if (H.version === 1 && standard === 0) {
            // Every configured attenuator, each with its own table; all or nothing is kept.
            measurement = {};
            for (var i = 0; i < config.attenuators.length && measurement; ++i) {
                var r = hlr_Attenuator(i, analyzerPort, ReducedAccuracy.segments(config.bands, 'attenuator' + i)) || {};
                var one = r.cancel ? null : H.checked(r.S11_MG, r.S11_PH, count);
                if (one)
                    measurement[i] = one;
                else
                    measurement = null;
            }
        } else {
            var setting = H.version === 1 ? 'short0' : standard === 0 ? 'low' : 'high';
            var s = hlr_Short(standard, analyzerPort, ReducedAccuracy.segments(config.bands, setting)) || {};
            var mg = H.version === 3 ? s.MG : s.S11_MG;
            var ph = H.version === 3 ? s.PH : s.S11_PH;
            measurement = s.cancel ? null : H.checked(mg, ph, count);
        }
        close();
        if (!measurement)
            return false;
        var name = H.measurementName(standard, port);
        ReducedAccuracy.save(name, measurement, H.later(name));
        H.pushMeasurement(standard, port, measurement);
        MODEL.update();
        return true;
    },

    checked: function (mg, ph, count) {
        mg = AccuracyTest.numbers(mg, count);
        ph = AccuracyTest.numbers(ph, count);
        return mg && ph ? { mg: mg, ph: ph } : null;
    },

    // The one-port calibration of port 1 (version 2's optional step).
    calibrate: function () {
        var H = HighLowReflection;
        if (!H.ensureFrequency())
            return false;
        return !stepUnderMessage(L('CalibrationRequest'), function () { return hlr_Calibration(1); }).cancel;
    },

    // ---- ports (version 3)

    portSetup: function () {
        var H = HighLowReflection;
        var answer = ENGINE.showSelectPortDialog(L('PortSetup'), L('SelectPorts'), H.config.countPorts);
        var list = answer instanceof Array ? answer : [];
        var ports = H.checkPorts(list, H.config.countPorts);
        if (!ports) {
            ENGINE.ShowMessage(L('Attention'), L('IncorrectPorts'), qt_Buttons.OK);
            return false;
        }
        H.ports = ports;
        REPORT.SetData(ReducedAccuracy.SAVED + 'calibratedPorts', JSON.stringify(ports));
        H.initialised = false;
        var restored = H.restore();
        H.buildControls();
        H.unlock(restored);
        return true;
    },

    // ---- uncertainty tables (versions 2 and 3)

    buildUncertainties: function (parent, editable) {
        var H = HighLowReflection;
        H.uncertaintyTables = [];
        var spoiler = new Spoiler(parent, L('Uncertainties'), true);
        [0, 1].forEach(function (index) {
            var box = spoiler.content.appendChild(document.createElement('div'));
            box.id = 'unc_' + H.STANDARDS[index];
            box.appendChild(createTextElement('h3', L(index === 0 ? 'LowReflectionUncertainties'
                                                                  : 'HighReflectionUncertainties')));
            var table = new UncertaintyShortTable(box, H.uncertaintyRows(index), editable ? function (rows) {
                REPORT.SetData(H.UNC_PATHS[index], JSON.stringify(rows));
                if (H.initialised) {
                    H.pushUncertainties(index, rows);
                    MODEL.update();
                }
            } : null);
            H.uncertaintyTables.push(table);
        });
    },

    // "Save Uncertainties": every cell must hold a number.
    saveUncertainties: function (index) {
        var rows = HighLowReflection.uncertaintyTables[index].read();
        if (!rows) {
            ENGINE.ShowMessage(L('Attention'), L('TableCells'), qt_Buttons.OK);
            return false;
        }
        return LOAD_FILE.SaveFileDOSF(L('ShortName') + '_lin', [L(index === 0 ? 'LowReflectionUncertainties'
                                                                               : 'HighReflectionUncertainties')],
                                      qt_FileInfo.Type_data_ODSF.UNC_SHORT, qt_FileInfo.Freq_units.MHz,
                                      qt_FileInfo.Type_freq_ODSF.FREQ_SF, qt_FileInfo.Format.MA, rows) === 0;
    },

    // "Load Uncertainties": the rows of a data-scheme file; true when taken.
    loadUncertainties: function (index) {
        if (!(LOAD_FILE.Load('odsf;', qt_FileInfo.Type_freq_ODSF.FREQ_SF, qt_FileInfo.Type_data_ODSF.UNC_SHORT) > 0))
            return false;
        var file = LOAD_FILE.GetAll(qt_FileInfo.Freq_units.MHz, qt_FileInfo.Format.MA);
        var columns = ['frequency_start', 'frequency_finish', 'S11mg_unc', 'S11ph_unc'];
        if (!file || !columns.every(function (c) { return file[c] instanceof Array; }))
            return false;
        var rows = [];
        for (var i = 0; i < file.frequency_start.length && i < KeyConfig.MAX_ROWS; ++i)
            rows.push(columns.map(function (c) { return file[c][i]; }));
        rows = UNC.check(rows, 4);
        if (!rows) {
            ENGINE.ShowMessage(L('Attention'), L('FileNotApplied'), qt_Buttons.OK);
            return false;
        }
        HighLowReflection.uncertaintyTables[index].setRows(rows, true);
        return true;
    },

    // ---- the page

    buildViews: function (parent) {
        var H = HighLowReflection;
        var names = H.dataNames();
        window.plots = { low_reflection: {}, high_reflection: H.version === 1 ? [] : {} };
        var low = new Spoiler(parent, L('LowReflectionAccuracy'), true);
        plots.low_reflection.mg = ReducedAccuracy.plot(low, 'plot_' + names[0][0], L('Magnitude'), '');
        plots.low_reflection.ph = ReducedAccuracy.plot(low, 'plot_' + names[0][1], L('Phase'), L('Degree'));
        var high = new Spoiler(parent, L('HighReflectionAccuracy'), true);
        if (H.version === 1) {
            H.config.shorts.forEach(function (s, i) {
                plots.high_reflection.push({
                    mg: ReducedAccuracy.plot(high, 'plot_high_reflection_shotr_' + i + '_mg', L('Magnitude'), ''),
                    ph: ReducedAccuracy.plot(high, 'plot_high_reflection_shotr_' + i + '_ph', L('Phase'), L('Degree'))
                });
            });
        } else {
            plots.high_reflection.mg = ReducedAccuracy.plot(high, 'plot_' + names[1][0], L('Magnitude'), '');
            plots.high_reflection.ph = ReducedAccuracy.plot(high, 'plot_' + names[1][1], L('Phase'), L('Degree'));
        }
        H.results = ReducedAccuracy.resultViews(parent, H.tableRows());
    },

    measurementButtons: function (port) {
        var H = HighLowReflection;
        var done = function () {
            return !!REPORT.GetData(ReducedAccuracy.SAVED + H.measurementName(0, port))
                && !!REPORT.GetData(ReducedAccuracy.SAVED + H.measurementName(1, port));
        };
        return [{ text: L('LowReflectionMeasurement'), run: function () { return H.measure(0, port) && done(); } },
                { text: L('HighReflectionMeasurement'), run: function () { return H.measure(1, port) && done(); } }];
    },

    buildControls: function () {
        var H = HighLowReflection;
        var controls = document.getElementById('controls');
        while (controls.firstChild)
            controls.removeChild(controls.firstChild);
        if (H.version === 1) {
            var buttons = [['LowReflectionDefinition', function () { return H.loadDefinition(0); }],
                           ['HighReflectionDefinition', function () { return H.loadDefinition(1); }],
                           ['LowReflectionMeasurement', function () { return H.measure(0, 0); }],
                           ['HighReflectionMeasurement', function () { return H.measure(1, 0); }]];
            H.buttons = buttons.map(function (b) {
                var button = controls.appendChild(createTextElement('button', L(b[0])));
                button.id = 'button_' + b[0];
                button.onclick = b[1];
                return button;
            });
            H.wizard = null;
            return;
        }
        var next = { text: L('Next'), run: function () { return true; } };
        var uncertaintySteps = function (index, key) {
            return { title: L(key), text: L(key + 'Text'),
                     buttons: [{ text: L('SaveUncertainties'), run: function () { H.saveUncertainties(index); return false; } },
                               { text: L('LoadUncertainties'), run: function () { H.loadUncertainties(index); return false; } },
                               index === 1 && H.version === 3
                                   ? { text: L('Next'), run: function () { H.wizard.reached = H.wizard.steps.length - 1; return true; } }
                                   : next] };
        };
        var steps = [];
        if (H.version === 3) {
            steps.push({ title: L('Settings'), text: L('SettingsText'),
                         buttons: [{ text: L('PortSetup'), run: function () { H.portSetup(); return false; } }, next] });
        }
        steps.push({ title: L('LoadLowReflectionDefinition'), text: L('LowDefinitionText'), button: L('LoadDefinition'),
                     run: function () { return H.loadDefinition(0); } },
                   uncertaintySteps(0, 'LowReflectionUncertainties'),
                   { title: L('LoadHighReflectionDefinition'), text: L('HighDefinitionText'), button: L('LoadDefinition'),
                     run: function () { return H.loadDefinition(1); } },
                   uncertaintySteps(1, 'HighReflectionUncertainties'));
        if (H.version === 2 && H.config.calibrationStep) {
            steps.push({ title: L('Calibration'), text: LS('CalibrationText', 1), button: L('Calibration'),
                         run: H.calibrate });
        }
        var ports = H.version === 3 ? H.ports : [0];
        ports.forEach(function (p) {
            steps.push({ title: H.version === 3 ? LS('MeasurementPortN', p + 1) : L('Measurement'),
                         text: LS('MeasurementText', p + 1), buttons: H.measurementButtons(p) });
        });
        H.wizard = new Wizard('controls', steps, { locked: true });
    },

    // Opens the steps the stored data complete.
    unlock: function (restored) {
        var H = HighLowReflection;
        if (!H.wizard || !restored)
            return;
        var first = H.version === 3 ? 1 : 0;
        var count = first;
        if (restored.definitions >= 1)
            count += 2;
        if (restored.definitions >= 2) {
            H.wizard.unlock(H.wizard.steps.length - 1);
            H.wizard.setStep(count + 2 < H.wizard.steps.length ? count + 2 : H.wizard.steps.length - 1);
            return;
        }
        H.wizard.unlock(count);
    },

    // Builds the page of the current mode for `version`. False when the configuration is
    // refused (its errors are shown and nothing is sent).
    build: function (version) {
        var H = HighLowReflection;
        H.version = version;
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        var views = null;
        buildPageLayout({ controls: edit }, function (add) { views = add('div', 'plots'); });
        var loaded = version === 1 ? H.loadKeyConfig() : H.loadMaskedConfig();
        if (!loaded.config) {
            var error = document.getElementById('config_error');
            (loaded.errors || [loaded.error]).forEach(function (text) {
                error.appendChild(createTextElement('div', text));
            });
            return false;
        }
        H.config = loaded.config;
        H.initialised = false;
        H.frequency = null;
        H.ports = version === 3 ? H.storedPorts() : [0];
        H.buildViews(views);
        if (version !== 1)
            H.buildUncertainties(views, edit);
        var restored = H.restore();
        if (edit) {
            H.buildControls();
            H.unlock(restored);
        }
        return true;
    },

    clearTable: function () {
        var H = HighLowReflection;
        if (!H.config)
            return;
        var frequency = AccuracyTest.numbers(ReducedAccuracy.saved('freq_list'));
        REPORT.Clear('initialization');
        if (frequency)
            ReducedAccuracy.save('freq_list', frequency);
        if (H.initialised && H.version !== 1) {
            var zero = [[H.frequency[0], H.frequency[H.frequency.length - 1], 0, 0]];
            MODEL.setUncertaintiesData('short', flatRows(zero), 0);
            MODEL.setUncertaintiesData('short', flatRows(zero), 1);
            MODEL.updateBaseInfo();
            H.uncertaintyTables.forEach(function (table) { table.setRows(zero, false); });
        }
        MODEL.clear();
        if (H.results) {
            H.results.rows.forEach(function (row) { row.cells = null; });
            H.results.render();
        }
        MODEL.update();
        if (H.wizard)
            H.wizard.reset();
    },

    // The user's kit again (the report may hold new data), then the recalculation.
    slotUpdate: function () {
        var H = HighLowReflection;
        if (!H.initialised)
            return;
        updateUserCalibrationKit();
        if (H.version === 1)
            H.pushLibraryUncertainties();
        MODEL.update();
    },

    // Print views: those of the Accuracy Test.
    finishPrint: function () {
        AccuracyTest.finishPrint();
    },

    // ---- analyzer sequences (script.js wraps them)

    analyzer: {
        // The first field of the calibration type.
        soltType: function () {
            return ReducedAccuracy.typeFields('SENSe1:CORRection:TYPE1?\n');
        },

        preset: function () {
            if (HighLowReflection.version === 3) {
                ENGINE.send('SYSTem:PRESet\n');
                ENGINE.send('SYSTem:CORRection:STATe 0\n');
                return;
            }
            // A calibrated analyzer keeps its state.
            if (HighLowReflection.analyzer.soltType()[0] === 'SOLT1')
                return;
            ENGINE.send('ABORt\n');
            ENGINE.send('SYSTem:PRESet\n');
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
        },

        setSegment: function (segments) {
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
            ENGINE.send((HighLowReflection.version === 3 ? 'SENSe:SEGMent:DATA ' : 'SENSe1:SEGMent:DATA ')
                        + segments.list + '\n');
        },

        // {} when `port` is calibrated, else {error}.
        isCalibrated: function (port) {
            var fields = HighLowReflection.analyzer.soltType();
            if (HighLowReflection.version !== 3)
                return fields[0] === 'SOLT1' ? {} : { error: true };
            var ok = (fields[0] === 'SOLT1' || fields[0] === 'SOLT2') && fields.slice(1).indexOf(String(port)) >= 0;
            return ok ? {} : { error: true };
        },

        prepareCalibration: function (port) {
            var p = ReducedAccuracy.portText(port);
            Analyzer.defineTraces([['S' + p + p, '']]);
            ENGINE.send('SENSe1:CORRection:COEFficient:METHod:SOLT1 ' + p + '\n');
            ENGINE.send('SENSe1:CORRection:CLEar\n');
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:CORRection:COLLect:METHod:SOLT1 ' + p + '\n');
        },

        waitCalibration: function (port) {
            var ok = ReducedAccuracy.waitUntil(function () { return !hlr_isCalibrated(port).error; });
            return ok ? {} : { cancel: true };
        },

        calibration: function (port) {
            var H = HighLowReflection;
            hlr_SetSegment(H.config.calibrationSegments);
            if (H.version === 3) {
                hlr_prepareCalibration(port);
            } else {
                Analyzer.defineTraces([['S11', '']]);
                ENGINE.send('SENSe1:CORRection:CLEar\n');
                ENGINE.send('SENSe1:CORRection:STATe 1\n');
                ENGINE.send('SYSTem:CORRection:STATe 0\n');
                ENGINE.send('SENSe1:CORRection:COLLect:METHod:SOLT1 1\n');
            }
            return hlr_WaitCalibration(port);
        },

        // One attenuator on `port`, uncorrected: S11 in MLOG and PHASe.
        attenuator: function (num, port, segments) {
            var p = ReducedAccuracy.portText(port);
            hlr_SetSegment(segments);
            ENGINE.send('CALCulate1:PARameter:COUNt 1\n');
            ENGINE.send('DISPlay:WINDow:SPLit 1\n');
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            Analyzer.defineTraces([['S' + p + p, '']]);
            if (!ReducedAccuracy.sweep())
                return { cancel: true };
            var mg = ReducedAccuracy.formatted('MLOG', segments.points);
            var ph = mg && ReducedAccuracy.formatted('PHASe', segments.points);
            return mg && ph ? { S11_MG: mg, S11_PH: ph } : { cancel: true };
        },

        // A standard on `port`: a sweep with the correction off, then with the standard's table
        // and the port's correction on, read in MLOG and PHAse.
        short: function (num, port, segments) {
            var p = ReducedAccuracy.portText(port);
            ENGINE.send('CALCulate1:PARameter1:COUNt 1\n');
            ENGINE.send('DISPlay:WINDow:SPLit 1\n');
            Analyzer.defineTraces([['S' + p + p, '']]);
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:CORRection:STATe 0\n');
            if (!ReducedAccuracy.sweep())
                return { cancel: true };
            hlr_SetSegment(segments);
            ENGINE.send('SENSe1:CORRection:STATe 1\n');
            if (!ReducedAccuracy.sweep())
                return { cancel: true };
            var mg = ReducedAccuracy.formatted('MLOG', segments.points);
            var ph = mg && ReducedAccuracy.formatted('PHAse', segments.points);
            if (!mg || !ph || !ReducedAccuracy.sweep())
                return { cancel: true };
            return HighLowReflection.version === 3 ? { MG: mg, PH: ph } : { S11_MG: mg, S11_PH: ph };
        }
    },

    // Canned data of the demo steps: nothing is sent.
    demo: {
        frequencies: function () {
            return Segments.frequencies(HighLowReflection.config.calibrationSegments.list);
        },

        trace: function (points, level, slope) {
            var values = [];
            for (var i = 0; i < points; ++i)
                values.push(level + slope * i / Math.max(1, points));
            return values;
        },

        short: function (num, port, segments) {
            if (!ENGINE.sleepJs(200, true))
                return { cancel: true };
            var d = HighLowReflection.demo;
            var mg = d.trace(segments.points, num === 0 ? -20 : -0.05, num === 0 ? -1 : -0.02);
            var ph = d.trace(segments.points, num === 0 ? 90 : 179, -10);
            return HighLowReflection.version === 3 ? { MG: mg, PH: ph } : { S11_MG: mg, S11_PH: ph };
        },

        // A definition over the whole frequency list, a little beyond it.
        definition: function (standard) {
            var f = HighLowReflection.frequency;
            var frequency = [f[0], (f[0] + f[f.length - 1]) / 2, f[f.length - 1]];
            return standard === 0 ? { frequency: frequency, mg: [-20.5, -21, -21.5], ph: [90, 60, 30] }
                                  : { frequency: frequency, mg: [-0.04, -0.05, -0.07], ph: [179, 178, 177] };
        },

        attenuator: function (num, port, segments) {
            if (!ENGINE.sleepJs(200, true))
                return { cancel: true };
            var d = HighLowReflection.demo;
            return { S11_MG: d.trace(segments.points, -30, -2), S11_PH: d.trace(segments.points, 45, -20) };
        }
    }
};

// An uncertainty table of a reflection standard: rows [start MHz, stop MHz, magnitude
// accuracy (linear), phase accuracy (degrees)] with 2, 2, 3 and 2 decimals. With `onChange`
// the cells are editable and a change that leaves every cell a number calls onChange(rows).
function UncertaintyShortTable(parent, rows, onChange) {
    this.element = parent.appendChild(document.createElement('div'));
    this.onChange = onChange;
    this.setRows(rows, false);
}

UncertaintyShortTable.DECIMALS = [2, 2, 3, 2];

// Replaces the rows; with `notify` as an edit would.
UncertaintyShortTable.prototype.setRows = function (rows, notify) {
    this.rows = rows.map(function (row) { return row.slice(0, 4); });
    this.render();
    if (notify && this.onChange)
        this.onChange(this.rows.map(function (row) { return row.slice(); }));
};

UncertaintyShortTable.prototype.render = function () {
    var self = this;
    while (this.element.firstChild)
        this.element.removeChild(this.element.firstChild);
    var table = this.element.appendChild(document.createElement('table'));
    table.className = 'unc_table';
    table.setAttribute('print', 'table');
    var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
    ['StartFrequency', 'StopFrequency', 'MagnitudeAccuracy', 'PhaseAccuracy'].forEach(function (key) {
        head.appendChild(createTextElement('td', L(key)));
    });
    var body = table.appendChild(document.createElement('tbody'));
    this.rows.forEach(function (row) {
        var tr = body.appendChild(document.createElement('tr'));
        row.forEach(function (value, k) {
            var text = typeof value === 'number' ? value.toFixed(UncertaintyShortTable.DECIMALS[k]) : '';
            var td = tr.appendChild(document.createElement('td'));
            if (!self.onChange) {
                td.appendChild(document.createTextNode(text));
                return;
            }
            var input = td.appendChild(document.createElement('input'));
            input.value = text;
            input.onchange = function () { self.changed(); };
        });
    });
};

// The rows of the table's cells; null when a cell is empty or not a number.
UncertaintyShortTable.prototype.read = function () {
    if (!this.onChange)
        return this.rows.map(function (row) { return row.slice(); });
    var rows = [];
    var trs = this.element.querySelectorAll('tbody tr');
    for (var i = 0; i < trs.length; ++i) {
        var inputs = trs[i].querySelectorAll('input');
        var row = [];
        for (var k = 0; k < inputs.length; ++k) {
            var value = configNumber(String(inputs[k].value).replace(/^\s+|\s+$/g, ''));
            if (isNaN(value))
                return null;
            row.push(value);
        }
        if (row[0] > row[1])
            return null;
        rows.push(row);
    }
    return rows;
};

UncertaintyShortTable.prototype.changed = function () {
    var rows = this.read();
    if (!rows)
        return false;
    this.rows = rows;
    this.onChange(rows.map(function (row) { return row.slice(); }));
    return true;
};
