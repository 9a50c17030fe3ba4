// The reflection page of reflectometers and one-port analyzers ("Accuracy Test High and Low
// Reflection", versions 1 to 3): the measured reflection of a low- and a high-reflection
// standard compared with their definitions.
//
// Version 1 and 2 feed the accuracy-test computation, version 3 the high/low reflection
// computation; both reach the page as MODEL. Every step's data is kept in the report under
// "initialization/result/" and pushed again when the report is reopened, without traffic.
//
// The object is written in several files, loaded in this order: high_low_reflection.js
// (configuration, the computation, the page), high_low_reflection_steps.js (saved steps, the
// steps, the ports), high_low_reflection_uncertainty.js (the uncertainty tables) and
// high_low_reflection_analyzer.js (analyzer sequences and demo data).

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
    }
};
