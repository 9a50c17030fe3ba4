// The Accuracy Test page: the operator makes one-port calibrations of the test ports and
// measures a thru cable and the receivers; the accuracy-test computation (MODEL) works out
// the uncorrected parameters, their stability and a two-port calibration, which the page
// writes into the analyzer to measure verification attenuators and shorts defined by files.
// The computation judges them into a result table and a verdict. The wizard's steps stay
// locked until the step before has succeeded;
// every step's data is kept in the report under "initialization/result/" and pushed to the
// computation again when the report is reopened, without the analyzer.
//
// One family script for every page mode; the step functions (at_...) come from the
// version's script.js, or script_demo.js in demo mode.
//
// The object is written in several files, loaded in this order: accuracy_test.js (constants,
// configuration, the page), accuracy_test_results.js (the computation, its plots and result
// table), accuracy_test_steps.js (saved steps, calibrations, thru and receivers),
// accuracy_test_devices.js (reference devices and the calibration written for them) and
// accuracy_test_analyzer.js (analyzer sequences and demo data).

var AccuracyTest = {
    // Kinds of analyzer the configuration names (`dev_type`).
    DEV_TYPE: { KX: 1, PORTS2: 2, PORTS4: 4, MARLOW210: 5 },
    TERM_QUERY: 'SENSe1:CORRection:COEFficient? ',
    POLL_MS: 100,
    SAVED: 'initialization/result/',
    MAX_BANDS: 99,
    MAX_DEVICES: 16,

    config: null,
    wizard: null,
    frequency: null,
    initialised: false,
    // The computation's calibration has been written into the analyzer in this page life.
    calibrationWritten: false,
    // Names of the plots the computation publishes, in page order.
    plotNames: [],
    // The page's result table (a ResultTable of the judged rows).
    results: null,

    // ---- configuration

    // The text of "config/<path>" of the page's item ('' when missing).
    text: function (path) {
        var value = REPORT.GetData('config/' + path);
        return value === null || value === undefined ? '' : String(value).replace(/^\s+|\s+$/g, '');
    },

    has: function (path) {
        return AccuracyTest.text(path).length > 0;
    },

    // A flag of the configuration: `fallback` when missing.
    flag: function (path, fallback) {
        return AccuracyTest.has(path) ? parseBool(AccuracyTest.text(path)) : fallback;
    },

    // A table of the configuration (Convert.rows), rows of `width` numbers (start <= stop);
    // null when missing or anything else.
    table: function (path, width) {
        return UNC.check(Convert.rows(AccuracyTest.text(path)), width);
    },

    // A whole number of the configuration within [low, high]; `fallback` when missing, NaN
    // when present and anything else.
    integer: function (path, low, high, fallback) {
        if (!AccuracyTest.has(path))
            return fallback;
        var value = configInteger(AccuracyTest.text(path));
        return value >= low && value <= high ? value : NaN;
    },

    // The measurement bands (`measurement/band` children): MHz "start,stop", count_points,
    // calibration, thru and per attenuator IF bandwidth and power. {code, bands}.
    readBands: function (countAttenuators) {
        var A = AccuracyTest;
        var bands = [];
        for (var i = 0; i < A.MAX_BANDS && A.has('measurement/band[' + i + ']'); ++i) {
            var at = 'measurement/band[' + i + ']/';
            var range = A.text(at + 'MHz').split(',');
            var band = { start: configNumber(range[0] && range[0].replace(/^\s+|\s+$/g, '')),
                         stop: configNumber(range[1] && range[1].replace(/^\s+|\s+$/g, '')),
                         points: configInteger(A.text(at + 'count_points')) };
            if (range.length !== 2 || isNaN(band.start) || isNaN(band.stop) || band.start < 0 || band.start > band.stop
                || !(band.points >= 1))
                return { code: -4 };
            var settings = [['calibration', 'calibration/', -5], ['base', 'thru/base_power/', -6],
                            ['max', 'thru/max_power/', -6]];
            for (var n = 0; n < countAttenuators; ++n)
                settings.push(['attenuator' + n, 'attenuator[' + n + ']/', -7]);
            for (var s = 0; s < settings.length; ++s) {
                var ifbw = configNumber(A.text(at + settings[s][1] + 'ifbw'));
                var power = configNumber(A.text(at + settings[s][1] + 'power'));
                if (!(ifbw > 0) || isNaN(power))
                    return { code: settings[s][2] };
                band[settings[s][0]] = { ifbw: ifbw, power: power };
            }
            bands.push(band);
        }
        return bands.length === 0 ? { code: -4 } : { code: 0, bands: bands };
    },

    // The segment list of the bands with the settings `name` ("calibration", "base", "max",
    // "attenuator<n>").
    segments: function (bands, name) {
        return Segments.build(bands.map(function (b) {
            return [b.start, b.stop, b.points, b[name].ifbw, b[name].power];
        }));
    },

    // The checked configuration of the page's item: {code, config}. Codes are those of
    // "Error load configuration! Code: ".
    loadConfig: function () {
        var A = AccuracyTest;
        var config = {};
        config.devType = configInteger(A.text('dev_type'));
        var kinds = Object.keys(A.DEV_TYPE).map(function (k) { return A.DEV_TYPE[k]; });
        if (kinds.indexOf(config.devType) < 0)
            return { code: -1 };
        config.kx = config.devType === A.DEV_TYPE.KX;
        // The computation's port count: the kind's number, a Marlow 210 measures two.
        config.modelPorts = config.devType === A.DEV_TYPE.MARLOW210 ? 2 : config.devType;

        config.countPorts = A.integer('count_ports', 1, 4, config.modelPorts);
        if (isNaN(config.countPorts))
            return { code: -2 };
        config.countSource = A.integer('count_source_ports', 1, config.countPorts, config.countPorts);
        if (isNaN(config.countSource))
            return { code: -2 };
        // The ports the wizard calibrates: the selected pair (ports within count_ports).
        var selected = A.has('selected_ports') ? AccuracyMeasurement.portList(A.text('selected_ports'), config.countPorts)
                                               : (config.kx ? [1] : [1, 2]);
        if (!selected || selected.length === 0 || selected.length > 2)
            return { code: -3 };
        config.ports = selected;
        if (A.has('second_selected_port')) {
            var second = A.integer('second_selected_port', 1, config.countPorts, NaN);
            if (isNaN(second))
                return { code: -3 };
            config.secondPort = second;
        }
        config.adapter = A.flag('adapter', false);
        config.stabilities = A.flag('stabilities_enabled', true);
        config.compression = A.flag('compression_enabled', true);
        config.reflectionLowLimit = A.has('reflection_low_limit') ? configNumber(A.text('reflection_low_limit')) : 0;
        if (isNaN(config.reflectionLowLimit))
            return { code: -9 };

        // Limits.
        var limits = {};
        var read = function (path, width, required) {
            var rows = A.table('calculation/' + path, width);
            if (!rows && required)
                return null;
            return rows || [];
        };
        var uncorrected = [['ED', 'uncorrected/directivity'], ['ES', 'uncorrected/source_match'],
                           ['EL', 'uncorrected/load_match']];
        limits.uncorrected = [];
        for (var u = 0; u < uncorrected.length; ++u) {
            var rows = read(uncorrected[u][1], 3, true);
            if (!rows)
                return { code: -8 };
            limits.uncorrected.push([uncorrected[u][0], rows]);
        }
        limits.stabilities = [];
        if (config.stabilities) {
            var stability = [['eED', 'stabilities/directivity', 3], ['eES', 'stabilities/source_match', 3]];
            if (!config.kx)
                stability.push(['eEL', 'stabilities/load_match', 3]);
            stability.push(['eER', 'stabilities/reflection', 4], ['eET', 'stabilities/transmission', 4]);
            for (var s = 0; s < stability.length; ++s) {
                var srows = read(stability[s][1], stability[s][2], true);
                if (!srows)
                    return { code: -8 };
                limits.stabilities.push([stability[s][0], srows]);
            }
        }
        limits.compression = [];
        if (config.compression) {
            var compression = [['transmission', 'compression/transmission'], ['reflection', 'compression/reflection']];
            for (var c = 0; c < compression.length; ++c) {
                var crows = read(compression[c][1], 4, true);
                if (!crows)
                    return { code: -8 };
                limits.compression.push([compression[c][0], crows]);
            }
        }
        config.limits = limits;

        // Attenuators and shorts of the calculation.
        config.attenuators = [];
        for (var a = 0; a < A.MAX_DEVICES && A.has('calculation/attenuators/attenuator[' + a + ']'); ++a) {
            var base = 'calculation/attenuators/attenuator[' + a + ']/';
            var transmission = A.table(base + 'transmission', 2);
            var reflection = A.has(base + 'reflection') ? A.table(base + 'reflection', 2) : [];
            if (!transmission || !reflection)
                return { code: -10 };
            config.attenuators.push({ name: A.text(base + 'name'), transmission: transmission, reflection: reflection });
        }
        // The attenuator of the low-reflection test: the first with reflection limits.
        config.lowReflection = 0;
        for (var r = 0; r < config.attenuators.length; ++r) {
            if (config.attenuators[r].reflection.length > 0) {
                config.lowReflection = r;
                break;
            }
        }
        config.shorts = [];
        for (var k = 0; k < A.MAX_DEVICES && A.has('calculation/shorts/short[' + k + ']'); ++k) {
            var bandsOf = A.table('calculation/shorts/short[' + k + ']/bands', 2);
            if (!bandsOf)
                return { code: -11 };
            config.shorts.push({ name: A.text('calculation/shorts/short[' + k + ']/name'), bands: bandsOf });
        }
        config.shortForCompression = A.integer('num_short_for_compression', 0, Math.max(0, config.shorts.length - 1), 0);
        if (isNaN(config.shortForCompression))
            return { code: -11 };

        var bands = A.readBands(config.attenuators.length);
        if (bands.code !== 0)
            return bands;
        config.bands = bands.bands;
        config.calibrationSegments = A.segments(config.bands, 'calibration');
        if (!config.calibrationSegments)
            return { code: -4 };
        return { code: 0, config: config };
    },

    // The calibrations the wizard makes: [port, number] per selected port, numbers 0 and 1
    // with stabilities (the stability compares them), else 1.
    calibrations: function (config) {
        var list = [];
        config.ports.forEach(function (port) {
            if (config.stabilities)
                list.push([port, 0]);
            list.push([port, 1]);
        });
        return list;
    },

    buildControls: function () {
        var A = AccuracyTest;
        var steps = [];
        A.adapterPorts().forEach(function (port) {
            steps.push({ title: LS('AdapterStep', port), text: LS('AdapterText', port), button: L('LoadFile'),
                         run: function () { return A.measureAdapter(port); } });
        });
        A.calibrations(A.config).forEach(function (c) {
            var title = A.config.stabilities ? LS('CalibrationStepN', c[0], c[1] + 1) : LS('CalibrationStep', c[0]);
            if (!A.config.adapter) {
                steps.push({ title: title, text: LS('CalibrationText', c[0]), button: L('Calibration'),
                             run: function () { return A.calibrate(c[0], c[1]); } });
                return;
            }
            steps.push({ title: title, text: LS('ReferenceText', c[0]), buttons: A.STANDARDS.map(function (standard) {
                return { text: L(standard), run: function () { return A.measureReference(c[0], c[1], standard); } };
            }) });
        });
        A.pairSteps(steps);
        if (A.hasCableKX()) {
            steps.push({ title: L('ThruStep'), text: LS('ThruText', A.config.ports[0], A.secondPort()),
                         button: L('Measurement'), run: A.measureCableKX });
            steps.push({ title: L('LoadMatchStep'), text: LS('LoadMatchText', A.secondPort(), A.config.ports[0]),
                         button: L('Measurement'), run: A.measureLoadMatchKX });
        }
        if (A.hasThru() || A.hasCableKX()) {
            var second = A.config.kx ? A.secondPort() : A.config.ports[1];
            A.deviceSteps().forEach(function (d) {
                if (d.kind === 'attenuator') {
                    steps.push({ title: LS('AttenuatorStep', d.name),
                                 text: LS('AttenuatorText', d.name, A.config.ports[0], second),
                                 button: L('Measurement'), run: function () { return A.measureAttenuator(d.index); } });
                } else {
                    steps.push({ title: LS('ShortStep', d.name, d.port), text: LS('ShortText', d.name, d.port),
                                 button: L('Measurement'), run: function () { return A.measureShort(d.index, d.port); } });
                }
            });
        }
        A.wizard = new Wizard('controls', steps, { locked: true });
    },

    // The thru and the receivers of a two- or four-port analyzer (after the calibrations).
    pairSteps: function (steps) {
        var A = AccuracyTest;
        if (A.hasThru()) {
            steps.push({ title: L('ThruStep'), text: LS('ThruText', A.config.ports[0], A.config.ports[1]),
                         button: L('Measurement'), run: A.measureThru });
            steps.push({ title: L('ReceiverStep'), text: LS('ReceiverText', A.config.ports[0], A.config.ports[1]),
                         button: L('Measurement'), run: A.measureReceivers });
        }
    },

    // ---- the page

    buildViews: function (parent) {
        var A = AccuracyTest;
        window.at_plots = {};
        var groups = [['uncorrected_', 'UncorrectedParameters'], ['stabilities_', 'Stabilities'],
                      ['compression_', 'Compression'], ['attenuation_transmission_', 'TransmissionAccuracy'],
                      ['attenuation_reflection_', 'LowReflection'], ['high_reflection_', 'HighReflection']];
        var spoilers = {};
        A.plotNames.forEach(function (name) {
            var group = groups.filter(function (g) { return name.indexOf(g[0]) === 0; })[0];
            if (!spoilers[group[0]])
                spoilers[group[0]] = new Spoiler(parent, L(group[1]));
            var element = spoilers[group[0]].content.appendChild(document.createElement('div'));
            element.id = 'plot_' + name;
            element.className = 'plot';
            var phase = /_ph$/.test(name);
            at_plots[name] = new Plot(element.id, { title: A.plotTitle(name), yName: phase ? L('Degree') : L('dB'),
                                                    seriesName: function (index) { return LS('PortN', index + 1); } });
        });
        // The result table and the verdict: both objects are told of the computation's table;
        // the table's update shows both.
        var results = parent.appendChild(document.createElement('div'));
        results.id = 'table_result';
        addVerdictLine(parent);
        A.results = new ResultTable('table_result', ResultTable.bandRows(A.tableGroups(A.config)), { decimals: 2 });
        window.table_result = { Update: function (name) { A.showResults(name); } };
        window.verdict = { Update: function () {} };
    },

    // Builds the page of the current mode. False when the configuration is refused (the
    // error is shown and nothing is sent).
    build: function () {
        var A = AccuracyTest;
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        var plots = null;
        buildPageLayout({ controls: edit }, function (add) { plots = add('div', 'plots'); });
        var loaded = A.loadConfig();
        if (loaded.code !== 0) {
            TemplateConfig.showError(loaded.code);
            return false;
        }
        A.config = loaded.config;
        A.plotNames = A.plots(A.config);
        A.initialised = false;
        A.frequency = null;
        A.buildViews(plots);
        var restored = A.restore();
        if (edit) {
            A.buildControls();
            A.wizard.unlock(restored);
        }
        return true;
    },

    clearTable: function () {
        var A = AccuracyTest;
        if (!A.config)
            return;
        // The computation stays set up over its grid, so the next run saves no new list: the
        // grid is kept, or the run could not be reopened or printed.
        var frequency = A.numbers(A.saved('freq_list'));
        REPORT.Clear('initialization');
        if (frequency)
            A.save('freq_list', frequency);
        MODEL.clear();
        A.calibrationWritten = false;
        A.results = new ResultTable('table_result', ResultTable.bandRows(A.tableGroups(A.config)), { decimals: 2 });
        ['verdict_result', 'header_verdict'].forEach(function (id) { setVerdict(document.getElementById(id), ''); });
        A.showUnjudged([]);
        A.plotNames.forEach(function (name) { at_plots[name].clear(); });
        if (A.wizard)
            A.wizard.reset();
    },

    // The user's kit again (the report may hold new data), then the recalculation.
    slotUpdate: function () {
        if (!AccuracyTest.initialised)
            return;
        updateUserCalibrationKit();
        MODEL.update();
    },

    // Print views: the plots and the verdict line take their print roles; the page is ready.
    finishPrint: function () {
        var roles = { header_title: 'main_header', config_error: 'main_header', verdict_line: 'main_header' };
        Array.prototype.forEach.call(document.querySelectorAll('#plots .plot'), function (plot) {
            roles[plot.id] = 'plot';
        });
        PrintLayout.arrange(roles, 'header');
        REPORT.setPrintReady();
    },

    // The first number of each pair of a scalar trace's data (value, 0, value, 0, ...).
    firstOfPairs: function (pairs) {
        var values = [];
        for (var i = 0; i < pairs.length; i += 2)
            values.push(pairs[i]);
        return values;
    },

    // A list of numbers as the analyzer is sent it: each in the shortest text that reads back
    // as the same double, comma-separated.
    valuesText: function (values) {
        return values.map(function (v) { return String(v); }).join(',');
    }
};

// The user's calibration kit to the computation: the kit's configured defaults (the page
// library's kit data) until the report holds the operator's own rows.
function updateUserCalibrationKit() {
    var kit = CalibrationKit.lists(GetUserCalibrationKitData());
    MODEL.setCalibrationKit(kit[0], kit[1], kit[2], kit[3], kit[4]);
}
