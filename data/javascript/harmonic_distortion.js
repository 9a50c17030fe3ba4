// The Harmonic Distortion test page: the harmonic levels of the analyzer's source per port
// and test frequency, typed in by the operator from a spectrum analyzer (both versions) or,
// in version 2, measured through the GPIB spectrum analyzer (SPEC_AN). The page judges the
// values itself: a value passes when it is at most its frequency's specification (dBc).
//
// One family script for both versions and every page mode; the step functions (hd_..., or
// hd2_... in version 2) come from the version's script.js, or script_demo.js in demo mode.

var HarmonicDistortion = {
    // How long a busy spectrum analyzer is waited for before the operator is told, in ms.
    WAIT_MS: 30000,
    // Configuration error codes besides those of TemplateConfig.
    BAD_FREQUENCY: -7,
    BAD_SETTING: -8,
    // A level of smaller magnitude is no reading (the analyzer answers 0 for a harmonic it
    // did not measure).
    LEVEL_FLOOR: 0.0001,
    RBW: /^(\d+(\.\d*)?|\.\d+)\s*(Hz|kHz|MHz)$/,

    config: null,
    values: null,   // values[port index][frequency index]: number or null
    table: null,
    activePort: 0,

    // Version 1: {code, config} from config/specification, config/frequency and
    // config/source_ports (JSON) below `base`. Ports are checked against `portCount` when given.
    loadConfig1: function (base, portCount) {
        var loaded = TemplateConfig.load(['specification', 'frequency', 'source_ports'], [], base);
        if (loaded.code !== 0)
            return { code: loaded.code };
        var v = loaded.values;
        if (!(v.frequency instanceof Array) || v.frequency.length === 0)
            return { code: HarmonicDistortion.BAD_FREQUENCY };
        var specs = v.specification instanceof Array ? v.specification : v.frequency.map(function () {
            return v.specification;
        });
        if (specs.length !== v.frequency.length)
            return { code: TemplateConfig.BAD_LIMITS };
        var points = [];
        for (var i = 0; i < v.frequency.length; ++i) {
            var mhz = configNumber(v.frequency[i]);
            var spec = configNumber(specs[i]);
            if (!(mhz > 0))
                return { code: HarmonicDistortion.BAD_FREQUENCY };
            if (isNaN(spec))
                return { code: TemplateConfig.BAD_LIMITS };
            points.push({ mhz: mhz, spec: spec });
        }
        var ports = TemplateConfig.ports(v.source_ports, portCount);
        if (!ports)
            return { code: TemplateConfig.BAD_PORTS };
        return { code: 0, config: { version: 1, points: points, ports: ports } };
    },

    // Version 2: {code, errors, config} from the configuration the engine checked against the
    // version's mask (ENGINE.GetConfig of page `index`).
    loadConfig2: function (index, portCount) {
        var answer = index === undefined ? ENGINE.GetConfig() : ENGINE.GetConfig(index);
        if (!answer || typeof answer !== 'object' || !answer.config)
            return { code: TemplateConfig.MISSING };
        if (answer.errors instanceof Array && answer.errors.length > 0)
            return { code: TemplateConfig.MISSING, errors: answer.errors.map(String) };
        var c = answer.config;
        var count = configInteger(c.count_ports);
        if (!(count >= 1) || (portCount !== undefined && count > portCount))
            return { code: TemplateConfig.BAD_PORTS };
        var ports = [];
        for (var p = 1; p <= count; ++p)
            ports.push(p);
        var harmonics = configInteger(c.count_harm_points);
        var power = configInteger(c.analyzer_power);
        if (isNaN(harmonics) || isNaN(power) || typeof c.auto_rbw !== 'boolean')
            return { code: HarmonicDistortion.BAD_SETTING };
        var list = c.frequency_list;
        if (!(list instanceof Array) || list.length === 0)
            return { code: HarmonicDistortion.BAD_FREQUENCY };
        var points = [];
        for (var i = 0; i < list.length; ++i) {
            var row = list[i] || {};
            var point = { mhz: configNumber(row.value), spanMHz: configNumber(row.analyzer_span),
                          rbw: String(row.analyzer_rbw === undefined ? '' : row.analyzer_rbw).replace(/^\s+|\s+$/g, ''),
                          spec: configNumber(row.specification) };
            if (!(point.mhz > 0) || !(point.spanMHz >= 0))
                return { code: HarmonicDistortion.BAD_FREQUENCY };
            if (!HarmonicDistortion.RBW.test(point.rbw))
                return { code: HarmonicDistortion.BAD_SETTING };
            if (isNaN(point.spec))
                return { code: TemplateConfig.BAD_LIMITS };
            point.rbw = point.rbw.replace(/\s+/g, '');
            points.push(point);
        }
        return { code: 0, config: { version: 2, points: points, ports: ports,
                                    harmonics: Math.min(10, Math.max(3, harmonics)), power: power,
                                    autoRbw: c.auto_rbw } };
    },

    loadConfig: function (version, portCount) {
        // The page's own item, by its number: the engine's active page is another one while
        // the pages of a report are built.
        return version === 2 ? HarmonicDistortion.loadConfig2(typeof qt_id === 'number' ? qt_id : undefined, portCount)
                             : HarmonicDistortion.loadConfig1('', portCount);
    },

    // The harmonic level of a spectrum analyzer answer, in dBc: the largest level after the
    // fundamental whose magnitude is above the floor, minus the fundamental; null when the
    // answer is an error, holds anything but numbers, or no harmonic at all.
    harmonic: function (answer) {
        if (!answer || answer.error || typeof answer.data !== 'string')
            return null;
        var levels = convertAnalyzerDataToNumArray(answer.data);
        if (levels.length < 2)
            return null;
        for (var i = 0; i < levels.length; ++i) {
            if (!isFinite(levels[i]))
                return null;
        }
        var best = null;
        for (var k = 1; k < levels.length; ++k) {
            if (Math.abs(levels[k]) > HarmonicDistortion.LEVEL_FLOOR && (best === null || levels[k] > best))
                best = levels[k];
        }
        return best === null ? null : best - levels[0];
    },

    format: function (value) {
        return value.toFixed(2);
    },

    // ---- the page

    build: function (version) {
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        JudgedPage.layout(edit);

        var loaded = HarmonicDistortion.loadConfig(version, edit ? ENGINE.getPortCount() : undefined);
        if (loaded.code !== 0) {
            HarmonicDistortion.showErrors(loaded);
            return false;
        }
        var config = HarmonicDistortion.config = loaded.config;
        HarmonicDistortion.values = config.ports.map(function () {
            return config.points.map(function () { return null; });
        });
        HarmonicDistortion.table = new EntryTable('table_result', config.points.map(function (point) {
            return [String(point.mhz), point.spec.toFixed(1)];
        }), {
            headers: [L('FrequencyMHz'), L('SpecificationDbc')].concat(config.ports.map(function (port) {
                return LS('PortN', port);
            })).concat([L('Result')]),
            inputs: config.ports.length,
            editable: edit,
            onSelect: function (row, column) { HarmonicDistortion.select(column, row); },
            onEnter: function (row, column, value) { HarmonicDistortion.enter(column, row, value); }
        });
        HarmonicDistortion.restore();
        if (edit)
            HarmonicDistortion.buildControls(config);
        HarmonicDistortion.check(false);
        return true;
    },

    showErrors: function (loaded) {
        if (!loaded.errors) {
            TemplateConfig.showError(loaded.code);
            return;
        }
        var element = document.getElementById('config_error');
        loaded.errors.forEach(function (text) {
            element.appendChild(createTextElement('div', text));
        });
    },

    buildControls: function (config) {
        if (config.version !== 2)
            return;
        HarmonicDistortion.selector = new Combobox('controls', L('Port'), config.ports.map(function (port) {
            return LS('PortN', port);
        }), function (index) { HarmonicDistortion.activePort = index; });
        var button = document.getElementById('controls').appendChild(createTextElement('button', L('Execute')));
        button.id = 'execute_button';
        button.onclick = function () { return HarmonicDistortion.execute(); };
    },

    // The saved values of the report ("initialization/result": one list per port).
    restore: function () {
        var saved = Convert.JSON_parse(String(REPORT.GetData('initialization/result') || ''));
        var values = HarmonicDistortion.values;
        if (!(saved instanceof Array) || saved.length !== values.length)
            return;
        for (var p = 0; p < saved.length; ++p) {
            if (!(saved[p] instanceof Array) || saved[p].length !== values[p].length)
                return;
        }
        saved.forEach(function (list, p) {
            list.forEach(function (value, f) {
                if (typeof value === 'number' && isFinite(value)) {
                    values[p][f] = value;
                    HarmonicDistortion.table.show(f, p, HarmonicDistortion.format(value));
                }
            });
        });
    },

    // Manual mode: the analyzer's port outputs the test frequency for the operator's
    // spectrum analyzer.
    select: function (portIndex, pointIndex) {
        var config = HarmonicDistortion.config;
        HarmonicDistortion.table.select(pointIndex, portIndex);
        var select = config.version === 2 ? hd2_Select : hd_Select;
        select(config.ports[portIndex], hzText(config.points[pointIndex].mhz));
    },

    enter: function (portIndex, pointIndex, value) {
        HarmonicDistortion.values[portIndex][pointIndex] = value;
        HarmonicDistortion.check(true);
    },

    // Judges every row, shows the results and the verdict, and (store) keeps them in the
    // report: the values, the largest value with its row's specification and the verdict.
    check: function (store) {
        var config = HarmonicDistortion.config;
        var values = HarmonicDistortion.values;
        var rows = [];
        var largest = null;
        config.points.forEach(function (point, f) {
            var filled = true;
            var pass = true;
            values.forEach(function (list, p) {
                var value = list[f];
                if (value === null) {
                    filled = false;
                    return;
                }
                pass = pass && value <= point.spec;
                if (largest === null || value > largest.value)
                    largest = { value: value, spec: point.spec };
            });
            rows.push({ filled: filled, pass: pass });
            HarmonicDistortion.table.setResult(f, filled ? (pass ? VERDICT_TYPE.PASS : VERDICT_TYPE.FAIL)
                                                         : VERDICT_TYPE.EMPTY);
        });
        var verdict = pageVerdict(rows);
        JudgedPage.showVerdict(verdict);
        if (!store)
            return verdict;
        REPORT.SetData('initialization/result', JSON.stringify(values));
        if (largest === null) {
            REPORT.Clear('initialization/measured_value');
            REPORT.Clear('initialization/specification');
        } else {
            REPORT.SetData('initialization/measured_value', String(largest.value));
            REPORT.SetData('initialization/specification', String(largest.spec));
        }
        REPORT.SetData('initialization/verdict', verdict);
        REPORT.SetData('initialization/resultTable', HarmonicDistortion.summaryTable(largest, verdict).toJSON());
        return verdict;
    },

    // The main table's row: the largest value against its specification, as texts.
    summaryTable: function (largest, verdict) {
        var unit = ' ' + L('dBc');
        var ver = verdict === VERDICT_TYPE.PASS ? true : (verdict === VERDICT_TYPE.FAIL ? false : null);
        return new ResultTable(null, [{ key: 'hd', description: L('FullName'), cells: {
            low: '', res: largest ? HarmonicDistortion.format(largest.value) + unit : '',
            hi: largest ? largest.spec.toFixed(1) + unit : '', ver: ver } }]);
    },

    clearTable: function () {
        if (!HarmonicDistortion.config)
            return;
        REPORT.Clear('initialization');
        HarmonicDistortion.values.forEach(function (list, p) {
            list.forEach(function (value, f) {
                list[f] = null;
                HarmonicDistortion.table.show(f, p, '');
            });
        });
        HarmonicDistortion.check(false);
    },

    // ---- automatic measurement (version 2)

    attention: function (text, warning) {
        ENGINE.signalCloseMessage();
        ENGINE.ShowMessage(L('Attention'), text, qt_Buttons.OK);
        if (warning)
            Logger.warning('HarmonicDistortion: ' + warning);
        return false;
    },

    // Measures every test frequency of the active port; true when all were measured.
    execute: function () {
        var config = HarmonicDistortion.config;
        var attention = HarmonicDistortion.attention;
        if (!config || config.version !== 2)
            return false;
        var instrument = HarmonicDistortion.instrument;
        if (!instrument.hasController())
            return attention(L('ErrorVisa'), 'no VISA controller.');
        if (!instrument.isReady())
            return attention(L('ErrorSpectrumAnalyzerNotInited'), 'spectrum analyzer not ready.');
        var spectrum = instrument.analyzer();
        qt_JSCanceled = false;
        var running = spectrum.isRunning();
        if (running.error)
            return attention(L('ErrorSpectrumAnalyzerNotInited'), 'spectrum analyzer state unknown.');
        if (running.data === true) {
            ENGINE.ShowMessage(L('Information'), L('WaitingAnalyzer'));
            var ready = spectrum.waitReadyStatus(HarmonicDistortion.WAIT_MS);
            if (ready.error)
                return attention(L('ErrorSpectrumAnalyzerNotInited'), 'spectrum analyzer wait failed.');
            if (ready.data !== true)
                return attention(L('AnalyzerNoResponse'), 'spectrum analyzer does not respond.');
        }
        ENGINE.ShowMessage(L('Information'), L('Executing'));
        var info = spectrum.getDeviceInfo();
        if (info.error || !info.data)
            return attention(L('AnalyzerError'), 'spectrum analyzer identification failed.');
        var failed = function (answer) { return !answer || answer.error || answer.data === true; };
        if (failed(spectrum.setAmplitude(String(config.power))))
            return attention(LS('InternalError', L('ErrorAmplitudeCommand')), 'amplitude command failed.');
        if (failed(spectrum.setHarmonicsCount(String(config.harmonics))))
            return attention(LS('InternalError', L('ErrorHarmonicsCountCommand')), 'harmonics count command failed.');

        var portIndex = HarmonicDistortion.activePort;
        var port = config.ports[portIndex];
        for (var f = 0; f < config.points.length; ++f) {
            if (isCanceled()) {
                qt_JSCanceled = false;
                return false;
            }
            var point = config.points[f];
            ENGINE.ShowMessage(L('Information'), LS('ExecutingPoint', port, point.mhz + ' ' + L('MHz')));
            var level = HarmonicDistortion.harmonic(
                spectrum.measureHarmonicDistortion(hzText(point.mhz), hzText(point.spanMHz), config.autoRbw, point.rbw));
            if (level === null)
                return attention(L('MeasurementError'), 'Measurement error.');
            HarmonicDistortion.values[portIndex][f] = level;
            HarmonicDistortion.table.show(f, portIndex, HarmonicDistortion.format(level));
            HarmonicDistortion.check(true);
        }
        ENGINE.signalCloseMessage();
        qt_JSCanceled = false;
        return true;
    },

    // The VISA controller and the spectrum analyzer the measurement uses; the demo steps put
    // their own in its place.
    instrument: {
        hasController: function () { return ENGINE.CheckBrannockStatus(); },
        isReady: function () { return DEV_CONTROLLER.isAnalyzerReady(); },
        analyzer: function () { return SPEC_AN; }
    },

    // A spectrum analyzer without traffic for demo mode: canned levels after a short wait.
    demo: {
        hasController: function () { return true; },
        isReady: function () { return true; },
        analyzer: function () { return HarmonicDistortion.demo; },
        isRunning: function () { return { data: false }; },
        waitReadyStatus: function () { return { data: true }; },
        getDeviceInfo: function () { return { data: 'Demo spectrum analyzer' }; },
        setAmplitude: function () { return { data: false }; },
        setHarmonicsCount: function () { return { data: false }; },
        measureHarmonicDistortion: function (hz) {
            ENGINE.sleepJs(300, true);
            var harmonic = -50 - 5 * Math.log(Number(hz) / 1e9 + 1) / Math.LN10;
            return { data: '-10.00,' + harmonic.toFixed(2) + ',-65.00' };
        }
    },

    // ---- analyzer steps (script.js of both versions)

    analyzer: {
        // The port outputs `hz` at zero span, swept once.
        select: function (port, hz) {
            ENGINE.send('SENSe1:SWEep:TYPE LINear\n');
            ENGINE.send('SENSe1:BANDwidth 10000\n');
            Analyzer.zeroSpan(port, hz);
            ENGINE.send('SENSe1:SWEep:POINts 2\n');
            return Analyzer.singleSweep();
        }
    },

    // ---- print and instruction views

    instruction: function (version) {
        JudgedPage.instruction(function () {
            var loaded = HarmonicDistortion.loadConfig(version);
            if (loaded.code !== 0)
                HarmonicDistortion.showErrors(loaded);
        });
    }
};
