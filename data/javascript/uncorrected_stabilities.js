// The uncorrected-parameter and stability page of one-port analyzers: the analyzer's own
// one-port calibration of port 1 gives the uncorrected directivity and source match; with
// stabilities two calibrations give their stability. The accuracy-test computation (MODEL)
// judges them; the configuration fixes one port, the one-path kind and nothing else measured.

var UncorrectedStabilities = {
    DEV_KX: 1,
    PORT: 0,
    config: null,
    frequency: null,
    initialised: false,
    results: null,
    buttons: [],

    PLOTS: [['uncorrected', 'directivity', 'uncorrected_directivity'],
            ['uncorrected', 'source_match', 'uncorrected_source_match'],
            ['stabilities', 'directivity', 'stabilities_directivity'],
            ['stabilities', 'source_match', 'stabilities_source_match'],
            ['stabilities', 'reflection_trackin', 'stabilities_reflection_tracking']],

    // Read key by key: {error} or {config}.
    loadConfig: function () {
        var k = new KeyConfig();
        if (!k.limits())
            return { error: k.error };
        var config = { minFreq: k.min, maxFreq: k.max };
        config.bands = k.bands();
        if (!config.bands)
            return { error: k.error };
        config.stabilities = k.flag('stabilities_enabled');
        config.limits = {
            ED: k.rows('calculation/uncorrected/directivity', 3),
            ES: k.rows('calculation/uncorrected/source_match', 3)
        };
        if (config.stabilities) {
            config.limits.eED = k.rows('calculation/stabilities/directivity', 3);
            config.limits.eES = k.rows('calculation/stabilities/source_match', 3);
            config.limits.eER = k.rows('calculation/stabilities/reflection', 3);
        }
        if (k.error !== null)
            return { error: k.error };
        config.calibrationSegments = ReducedAccuracy.segments(config.bands, 'calibration');
        return { config: config };
    },

    // The calibrations the page takes: 0 and 1 with stabilities, else 1.
    numbers: function () {
        return UncorrectedStabilities.config.stabilities ? [0, 1] : [1];
    },

    plots: function () {
        var U = UncorrectedStabilities;
        return U.PLOTS.filter(function (p) { return p[0] === 'uncorrected' || U.config.stabilities; });
    },

    tableRows: function () {
        var U = UncorrectedStabilities;
        var config = U.config;
        var rows = [];
        var groups = [['ED', 'uncorrected_directivity', 'Directivity', 2, L('dB')],
                      ['ES', 'uncorrected_source_match', 'SourceMatch', 2, L('dB')]];
        if (config.stabilities) {
            groups.push(['eED', 'stabilities_directivity', 'DirectivityStability', 2, L('dB')],
                        ['eES', 'stabilities_source_match', 'SourceMatchStability', 2, L('dB')],
                        ['eER', 'stabilities_reflection', 'ReflectionTrackingStability', 3, L('dB')]);
        }
        groups.forEach(function (g, i) {
            if (i > 0)
                rows.push({ gap: true });
            rows = rows.concat(ReducedAccuracy.termRows(config.limits[g[0]], L(g[2]), g[1] + '_', config, g[3], g[4]));
        });
        return rows;
    },

    pushUncertainties: function () {
        MODEL.setUncertaintiesData('cal_kit', UNC.accuracyTestTable('cal_kit', ''));
    },

    initModel: function (frequency) {
        var U = UncorrectedStabilities;
        var config = U.config;
        MODEL.disableWizard();
        MODEL.setFrequency(frequency);
        MODEL.setResidualParameters(loadResidualParameters());
        var kit = CalibrationKit.lists(GetBaseCalibrationKitData());
        MODEL.setBaseCalibrationKit(kit[0], kit[1], kit[2], kit[3], kit[4]);
        U.pushUncertainties();
        // One port of the one-path kind; no adapter, attenuator, short or compression.
        MODEL.init(U.DEV_KX, 1, false, 0, 0, config.stabilities, false, 0, 0);
        U.plots().forEach(function (p) { MODEL.regObserver('plots.' + p[0] + '.' + p[1], p[2]); });
        MODEL.regObserver('table_result', 'table_result', { string_res: U.results.rowKeys() });
        MODEL.regObserver('verdict', 'table_result');
        ['ED', 'ES'].forEach(function (t) { MODEL.setLimit('uncorrected', t, flatRows(config.limits[t])); });
        if (config.stabilities) {
            ['eED', 'eES'].forEach(function (t) {
                MODEL.setLimit('stabilities', t, flatRows(config.limits[t]));
            });
            // The reflection tracking's stability lies within ± its specification, or between
            // the row's own two limits.
            MODEL.setLimit('stabilities', 'eER', flatRows(config.limits.eER.map(function (row) {
                return row.length > 3 ? row.slice(0, 4) : [row[0], row[1], -Math.abs(row[2]), Math.abs(row[2])];
            })));
        }
        MODEL.clear();
        U.frequency = frequency;
        U.initialised = true;
    },

    savedName: function (number) {
        return 'calibration_port' + UncorrectedStabilities.PORT + '_num_' + number;
    },

    // Every stored calibration pushed again; the numbers restored.
    restore: function () {
        var U = UncorrectedStabilities;
        var frequency = AccuracyTest.numbers(ReducedAccuracy.saved('freq_list'));
        if (!frequency)
            return [];
        U.initModel(frequency);
        var restored = [];
        U.numbers().forEach(function (n) {
            var terms = ReducedAccuracy.savedLists(U.savedName(n), ['ed', 'es', 'er'], 2 * frequency.length);
            if (terms) {
                MODEL.setCalibration(U.PORT, n, terms.ed, terms.es, terms.er);
                restored.push(n);
            }
        });
        MODEL.update();
        return restored;
    },

    // The page is shown: the analyzer's start-up, the measurement table and, without a stored
    // frequency list, the list and the computation's set-up.
    initialization: function () {
        var U = UncorrectedStabilities;
        if (!U.config)
            return;
        uas_Default();
        var segments = U.config.calibrationSegments;
        uas_Inicialization(segments);
        if (U.initialised)
            return;
        var frequency = uas_GetFreqList(segments.points);
        if (!frequency)
            return;
        var mhz = Convert.ArrayHzToMHz(frequency);
        ReducedAccuracy.save('freq_list', mhz);
        U.initModel(mhz);
        MODEL.update();
    },

    // Calibration `number` of port 1 by the operator. True when kept.
    calibrate: function (number) {
        var U = UncorrectedStabilities;
        var result = stepUnderMessage(L('CalibrationRequest'),
                                      function () { return uas_Calibration(U.PORT, U.config.calibrationSegments, number); });
        if (stepRefused(result))
            return false;
        var frequency = AccuracyTest.numbers(result.frequency);
        var points = frequency ? frequency.length : 0;
        var terms = { ed: AccuracyTest.numbers(result.ed, 2 * points), es: AccuracyTest.numbers(result.es, 2 * points),
                      er: AccuracyTest.numbers(result.er, 2 * points) };
        if (!frequency || !terms.ed || !terms.es || !terms.er || (U.frequency && points !== U.frequency.length)) {
            ENGINE.ShowMessage(L('Attention'), L('PointsMismatch'), qt_Buttons.OK);
            return false;
        }
        if (!U.initialised) {
            var mhz = Convert.ArrayHzToMHz(frequency);
            ReducedAccuracy.save('freq_list', mhz);
            U.initModel(mhz);
        }
        var later = number === 0 && U.config.stabilities ? [U.savedName(1)] : [];
        ReducedAccuracy.save(U.savedName(number), terms, later);
        MODEL.setCalibration(U.PORT, number, terms.ed, terms.es, terms.er);
        MODEL.update();
        return true;
    },

    buildViews: function (parent) {
        var U = UncorrectedStabilities;
        window.plots = { uncorrected: {}, stabilities: {} };
        var spoilers = {};
        U.plots().forEach(function (p) {
            if (!spoilers[p[0]])
                spoilers[p[0]] = new Spoiler(parent, L(p[0] === 'uncorrected' ? 'UncorrectedParameters' : 'Stabilities'), true);
            plots[p[0]][p[1]] = ReducedAccuracy.plot(spoilers[p[0]], 'plot_' + p[2], L(p[2]), L('dB'));
        });
        U.results = ReducedAccuracy.resultViews(parent, U.tableRows());
    },

    buildControls: function () {
        var U = UncorrectedStabilities;
        var controls = document.getElementById('controls');
        var texts = U.config.stabilities ? ['ICalibration', 'IICalibration'] : ['Calibration'];
        U.buttons = U.numbers().map(function (number, i) {
            var button = controls.appendChild(createTextElement('button', L(texts[i])));
            button.id = 'calibration_' + number;
            button.onclick = function () { return U.calibrate(number); };
            return button;
        });
    },

    build: function () {
        var U = UncorrectedStabilities;
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        var views = null;
        buildPageLayout({ controls: edit }, function (add) { views = add('div', 'plots'); });
        var loaded = U.loadConfig();
        if (!loaded.config) {
            document.getElementById('config_error').textContent = loaded.error;
            return false;
        }
        U.config = loaded.config;
        U.initialised = false;
        U.frequency = null;
        U.buildViews(views);
        U.restore();
        if (edit)
            U.buildControls();
        return true;
    },

    clearTable: function () {
        var U = UncorrectedStabilities;
        if (!U.config)
            return;
        REPORT.Clear('initialization');
        MODEL.clear();
        if (U.results) {
            U.results.rows.forEach(function (row) { row.cells = null; });
            U.results.render();
        }
        U.plots().forEach(function (p) { plots[p[0]][p[1]].clear(); });
        U.initialised = false;
        U.frequency = null;
    },

    // Print views: those of the Accuracy Test.
    finishPrint: function () {
        AccuracyTest.finishPrint();
    },

    slotUpdate: function () {
        var U = UncorrectedStabilities;
        if (!U.initialised)
            return;
        updateUserCalibrationKit();
        U.pushUncertainties();
        MODEL.update();
    },

    // ---- analyzer sequences (script.js wraps them)

    analyzer: {
        preset: function () {
            ENGINE.send('ABORt\n');
            ENGINE.send('SYSTem:PRESet\n');
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
        },

        setSegment: function (segments) {
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
            ENGINE.send('SENSe1:SEGMent:DATA ' + segments.list + '\n');
        },

        // The calibration of port index `port` (named from 1 in the commands), then its
        // frequencies and ed, es, er.
        calibration: function (port, segments, number) {
            var p = ReducedAccuracy.portText(port + 1);
            uas_SetSegment(segments);
            Analyzer.defineTraces([['S' + p + p, '']]);
            ENGINE.send('SENSe1:CORRection:CLEar\n');
            ENGINE.send('SENSe1:CORRection:STATe 1\n');
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:CORRection:COLLect:METHod:SOLT1 ' + p + '\n');
            var done = ReducedAccuracy.waitUntil(function () {
                return ReducedAccuracy.typeFields('SENS1:CORR:TYPE1?\n')[0] === 'SOLT1';
            });
            if (!done)
                return { cancel: true };
            return Analyzer.calibrationResult([['ED', p, p, 'ed'], ['ES', p, p, 'es'], ['ER', p, p, 'er']],
                                              segments.points);
        }
    },

    // Canned calibrations of the demo: terms of a plausible raw analyzer that differ a
    // little between the two calibrations. Nothing is sent.
    demo: {
        calibration: function (port, segments, number) {
            if (!ENGINE.sleepJs(200, true))
                return { cancel: true };
            var frequency = Segments.frequencies(segments.list);
            var term = function (level, k) {
                var values = [];
                frequency.forEach(function (f, i) {
                    values.push(level + 0.001 * number * Math.sin(i + k), 0.01 * k + 0.0005 * number);
                });
                return values;
            };
            return { frequency: frequency, ed: term(0.03, 1), es: term(0.05, 2), er: term(0.9, 3) };
        }
    }
};
