// The Uncorrected Parameters test page: the analyzer performs a calibration, the page reads
// its error terms and the general model turns them into the raw directivity, source match
// and load match with their limits, plots, result table and verdict.
//
// One family script for both versions and every page mode: version 2 calibrates the port
// pairs its configuration lists; version 1 chooses its procedure by the analyzer (a wizard
// for the KX series and the Marlow210, one two-port calibration per port pair otherwise).
// The step functions (up_...) come from the version's script.js, or script_demo.js in demo
// mode.

var UncorrectedParameters = {
    DEV_TYPE: { KX: 1, PORTS2: 2, PORTS4: 4, MARLOW210: 5 },

    // Version 1 defaults by analyzer: [ports, source ports].
    DEFAULTS: {
        KX1100: [2, 1], KX4040: [2, 1], KX6020: [2, 1], QM4040: [2, 2], QM6020: [2, 2], Marlow210: [2, 2],
        Marlow610: [2, 2], ZN1107: [2, 2], ZN1118: [2, 2], ZN2118: [2, 2], Marlow620: [4, 4]
    },

    QUANTITIES: [
        { key: 'ED', name: 'Directivity', prefix: 'result_ED', plot: 'plot_directivity', data: 'directivity',
          limit: 'lim_directivity' },
        { key: 'ES', name: 'SourceMatch', prefix: 'result_ES', plot: 'plot_source_match', data: 'source_match',
          limit: 'lim_source_match' },
        { key: 'EL', name: 'LoadMatch', prefix: 'result_EL', plot: 'plot_load_match', data: 'load_match',
          limit: 'lim_load_match' }
    ],

    config: null,
    wizard: null,

    // The analyzer sequences of the steps (script.js of each version wraps them).
    analyzer: {
        // The segment list of the last set-up; a set-up without one sends it again.
        segments: '',

        preset: function () {
            ENGINE.send('SYSTem:PRESet\n');
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
        },

        // Four traces: S<a><a> twice and S<b><b> twice, the second of each in phase.
        traces: function (a, b) {
            var sa = 'S' + a + a;
            var sb = 'S' + b + b;
            Analyzer.defineTraces([[sa, ''], [sa, 'PHASe'], [sb, ''], [sb, 'PHASe']]);
        },

        setUp: function (segments) {
            if (segments)
                UncorrectedParameters.analyzer.segments = segments;
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
            ENGINE.send('SENSe1:SEGMent:DATA ' + UncorrectedParameters.analyzer.segments + '\n');
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('CALCulate1:PARameter:COUNt 4\n');
            ENGINE.send('DISPlay:WINDow:SPLit 2\n');
            UncorrectedParameters.analyzer.traces(1, 2);
        },

        // Full two-port calibration of ports p1 and p2, read as group `group`.
        solt2: function (p1, p2, group) {
            UncorrectedParameters.analyzer.setUp();
            UncorrectedParameters.analyzer.traces(p1, p2);
            ENGINE.send('SENSe1:CORRection:CLEar\n');
            ENGINE.send('SENSe1:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:CORRection:COLLect:METHod:SOLT2 ' + p2 + ',' + p1 + '\n');
            if (!Analyzer.waitCalibration('SOLT2'))
                return { cancel: true };
            return UncorrectedParameters.analyzer.readTerms([['ED', p1, p1, 'EDf' + group], ['ED', p2, p2, 'EDr' + group],
                                                             ['ES', p1, p1, 'ESf' + group], ['ES', p2, p2, 'ESr' + group],
                                                             ['EL', p2, p1, 'ELf' + group], ['EL', p1, p2, 'ELr' + group],
                                                             ['ER', p1, p1, 'ERf' + group], ['ER', p2, p2, 'ERr' + group]]);
        },

        // The points of the configured sweep.
        points: function () {
            return UncorrectedParameters.config.segments.points;
        },

        // The frequencies and the terms [[term, a, b, name], ...] of a finished calibration:
        // `cancel` when an answer could not be read (the engine told the operator), `error`
        // when a term holds zeros.
        readTerms: function (terms) {
            return Analyzer.calibrationResult(terms, UncorrectedParameters.analyzer.points());
        },

        // One-port calibration; `method` is the collection command's tail (" SOLT1" or
        // ":SOLT1 <port>"). With `terms` ([[term, name], ...] of port `port`) the terms and
        // the frequencies are read.
        solt1: function (method, port, terms) {
            ENGINE.send('SENSe1:CORRection:COLLect:METHod' + method + '\n');
            if (!Analyzer.waitCalibration('SOLT1', { switchOffOthers: true, pauseOnlyWhenOn: true }))
                return { cancel: true };
            if (!terms)
                return {};
            return UncorrectedParameters.analyzer.readTerms(terms.map(function (t) { return [t[0], port, port, t[1]]; }));
        },

        // One bus-triggered sweep of traces [[parameter, format, name], ...], each read as
        // result[name]; `cancel` unless the sweep completes.
        measure: function (traces) {
            Analyzer.defineTraces(traces.map(function (t) { return [t[0], t[1]]; }));
            if (!Analyzer.singleSweep())
                return { cancel: true };
            var points = UncorrectedParameters.analyzer.points();
            var result = {};
            for (var i = 0; i < traces.length; ++i) {
                result[traces[i][2]] = Analyzer.traceData(i + 1, points);
                if (result[traces[i][2]] === null)
                    return { cancel: true };
            }
            return result;
        }
    },

    // The analyzer's default [ports, source ports] for version 1, from the report's model.
    defaultsOf: function (device) {
        if (typeof qt_Device === 'undefined' || !Object.prototype.hasOwnProperty.call(qt_Device, device))
            return null;
        return Object.prototype.hasOwnProperty.call(UncorrectedParameters.DEFAULTS, device)
            ? UncorrectedParameters.DEFAULTS[device] : null;
    },

    // The checked configuration of the item below `base` ("" for the page's own): {code,
    // config}. Ports are checked against the analyzer's port count when `portCount` is given.
    loadConfig: function (version, base, portCount) {
        var required = ['calibration', 'limitED', 'limitES', 'limitEL'];
        var optional = [];
        if (version === 2)
            required = required.concat(['count_source_port', 'selected_ports']);
        else
            optional = ['count_ports', 'count_source_port', 'dev_type'];
        var loaded = TemplateConfig.load(required, optional, base);
        if (loaded.code !== 0)
            return { code: loaded.code };
        var values = loaded.values;
        var config = { version: version, limits: {} };

        config.segments = Segments.build(values.calibration);
        if (!config.segments)
            return { code: TemplateConfig.BAD_SEGMENTS };
        var bad = UncorrectedParameters.QUANTITIES.filter(function (q) {
            config.limits[q.key] = TemplateConfig.bands(values['limit' + q.key]);
            return !config.limits[q.key];
        });
        if (bad.length > 0)
            return { code: TemplateConfig.BAD_LIMITS };

        if (version === 2)
            return UncorrectedParameters.portsOfVersion2(config, values, portCount);
        return UncorrectedParameters.portsOfVersion1(config, values);
    },

    portsOfVersion2: function (config, values, portCount) {
        config.countSource = configInteger(values.count_source_port);
        if (!(config.countSource >= 1))
            return { code: TemplateConfig.BAD_COUNT };
        config.pairs = TemplateConfig.portPairs(values.selected_ports, portCount);
        if (!config.pairs)
            return { code: TemplateConfig.BAD_PORTS };
        return { code: 0, config: config };
    },

    portsOfVersion1: function (config, values) {
        var defaults = UncorrectedParameters.defaultsOf(typeof qt_CurrentDevice === 'undefined' ? '' : qt_CurrentDevice);
        var pick = function (value, index) {
            if (value !== undefined)
                return configInteger(value);
            return defaults ? defaults[index] : undefined;
        };
        config.countPorts = pick(values.count_ports, 0);
        config.countSource = pick(values.count_source_port, 1);
        if (config.countPorts === undefined || config.countSource === undefined)
            return { code: TemplateConfig.UNKNOWN_ANALYZER };
        if (!(config.countPorts >= 1) || !(config.countSource >= 1))
            return { code: TemplateConfig.BAD_COUNT };
        var types = UncorrectedParameters.DEV_TYPE;
        config.devType = Object.prototype.hasOwnProperty.call(types, values.dev_type) ? types[values.dev_type]
                                                                                      : types.PORTS2;
        config.pairs = [];
        for (var k = 1; 2 * k <= config.countPorts; ++k)
            config.pairs.push([2 * k - 1, 2 * k]);
        return { code: 0, config: config };
    },

    // Canned data of the demo steps (script_demo.js): frequencies follow the segment list,
    // error terms are smooth made-up curves. Nothing is sent.
    demo: {
        segments: '',

        frequencies: function () {
            return Segments.frequencies(UncorrectedParameters.demo.segments);
        },

        // A complex term of magnitude `level` at the first point, rising with frequency.
        term: function (frequency, level, phase) {
            var last = frequency.length > 0 ? frequency[frequency.length - 1] : 1;
            var values = [];
            frequency.forEach(function (f) {
                var magnitude = level * (1 + f / last);
                values.push(magnitude * Math.cos(phase + f / last), magnitude * Math.sin(phase + f / last));
            });
            return values;
        },

        // The frequencies and the terms named in `levels` (name -> magnitude), after a
        // short wait that the operator may cancel.
        result: function (levels, phase) {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var result = { frequency: UncorrectedParameters.demo.frequencies() };
            for (var name in levels)
                result[name] = UncorrectedParameters.demo.term(result.frequency, levels[name], phase);
            return result;
        },

        solt2: function (p1, p2, group) {
            var levels = {};
            var base = { EDf: 0.01, EDr: 0.012, ESf: 0.1, ESr: 0.09, ELf: 0.05, ELr: 0.06, ERf: 0.95, ERr: 0.9 };
            for (var name in base)
                levels[name + group] = base[name];
            return UncorrectedParameters.demo.result(levels, p1 + p2);
        },

        // A one-port calibration reading `names` (none: nothing read).
        solt1: function (names) {
            var levels = {};
            (names || []).forEach(function (name, i) { levels[name] = [0.01, 0.1, 0.95][i % 3]; });
            return UncorrectedParameters.demo.result(levels, 1);
        },

        // A measured trace per name, without the frequencies.
        measure: function (names) {
            var levels = {};
            names.forEach(function (name) { levels[name] = 0.05; });
            var result = UncorrectedParameters.demo.result(levels, 2);
            delete result.frequency;
            return result;
        }
    },

    // The result table's rows for the configuration's limit bands; the lower limit of a
    // band is its specification negated (the table shows the figures as positive numbers).
    tableRows: function (config) {
        return ResultTable.bandRows(UncorrectedParameters.QUANTITIES.map(function (q) {
            return { name: L(q.name), prefix: q.prefix, bands: config.limits[q.key] };
        }), function (band) { return -band[2]; });
    },

    // The port a plot series stands for: series 2g and 2g+1 are the two ports of pair g.
    seriesPort: function (config, index) {
        var pair = config.pairs[Math.floor(index / 2)];
        return pair ? pair[index % 2] : index + 1;
    },

    // The elements of a page, in order: the header, then by `parts` the controls, the
    // instruction, the results (plots, table, verdict) and the configuration tables.
    layout: function (parts) {
        buildPageLayout(parts, function (add) {
            if (parts.results) {
                UncorrectedParameters.QUANTITIES.forEach(function (q) { add('div', q.plot, 'plot'); });
                add('div', 'table_result');
                addVerdictLine(document.body);
            }
            if (parts.configuration)
                add('div', 'configuration');
        });
    },

    // Builds the page of the current mode. Returns false when the configuration is refused.
    build: function (version) {
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        UncorrectedParameters.layout({ controls: edit, instruction: edit, results: true });
        var portCount = edit ? ENGINE.getPortCount() : undefined;
        var loaded = UncorrectedParameters.loadConfig(version, '', portCount);
        if (loaded.code !== 0) {
            TemplateConfig.showError(loaded.code);
            return false;
        }
        var config = UncorrectedParameters.config = loaded.config;
        if (edit) {
            UncorrectedParameters.buildControls(config);
            fillInstruction();
        }
        UncorrectedParameters.buildViews(config, edit);

        MODEL.Clear();
        MODEL.Init(qt_TypeTest.UncorrectedParameters);
        MODEL.SetReCalcForced(false);
        UncorrectedParameters.QUANTITIES.forEach(function (q) {
            MODEL.RegObserver(qt_TypeViewer.PLOT, q.plot, q.data);
        });
        var rows = { string_res: table_result.rowKeys() };
        MODEL.RegObserver(qt_TypeViewer.TableResult, 'table_result', 'main_result', rows);
        MODEL.RegObserver(qt_TypeViewer.TableResult, 'verdict', 'main_result', rows);
        UncorrectedParameters.pushSettings(false);
        SavedData.restore();
        MODEL.SetReCalcForced(true);
        return true;
    },

    // Plots, result table and verdict as the page objects the model notifies.
    buildViews: function (config, edit) {
        UncorrectedParameters.QUANTITIES.forEach(function (q) {
            window[q.plot] = new Plot(q.plot, {
                title: L(q.name), yName: L('dB'),
                seriesName: function (index) { return LS('PortN', UncorrectedParameters.seriesPort(config, index)); }
            });
        });
        createResultViews(UncorrectedParameters.tableRows(config), undefined, edit);
    },

    // Counts and limit lines for the model, stored without recalculation.
    pushSettings: function (withGroups) {
        var config = UncorrectedParameters.config;
        // Version 1 sends the count as a list of one number; version 2 the number itself,
        // which the page bridge hands to the model as a list of one.
        MODEL.SetData('count_params', config.version === 2 ? config.countSource : [config.countSource], false);
        if (withGroups && config.version === 2)
            MODEL.SetData('count_groups', config.pairs.length, false);
        UncorrectedParameters.QUANTITIES.forEach(function (q) {
            MODEL.SetData(q.limit, limitPoints(config.limits[q.key]), false);
        });
    },

    // The analyzer's frequency list, in MHz, to the model and the report.
    readFrequency: function () {
        var frequency = up_GetFreqList().frequency;
        if (frequency === null)
            return;
        MODEL.SetReCalcForced(false);
        SavedData.push('frequency', Convert.ArrayHzToMHz(frequency));
        MODEL.SetReCalcForced(true);
    },

    initialization: function () {
        var config = UncorrectedParameters.config;
        if (!config)
            return;
        up_Default();
        up_Initialization(config.segments.list);
        UncorrectedParameters.readFrequency();
    },

    clearTable: function () {
        if (!UncorrectedParameters.config)
            return;
        if (UncorrectedParameters.wizard)
            UncorrectedParameters.wizard.reset();
        REPORT.Clear('initialization');
        MODEL.Clear();
        MODEL.SetReCalcForced(false);
        UncorrectedParameters.pushSettings(true);
        UncorrectedParameters.readFrequency();
    },

    measure: function (text, step) {
        return runMeasurement(text, step, UncorrectedParameters.config.segments.points);
    },

    // Operator controls of the edit page.
    buildControls: function (config) {
        if (config.version === 2) {
            UncorrectedParameters.pairSelector(config);
            return;
        }
        var device = ENGINE.GetDeviceInfoStr('device');
        var types = UncorrectedParameters.DEV_TYPE;
        if (config.devType === types.KX || /KX1100|KX4040|KX6020|KX2050/.test(device))
            UncorrectedParameters.wizard = UncorrectedParameters.kxWizard();
        else if (device === 'Marlow210' || config.devType === types.MARLOW210)
            UncorrectedParameters.wizard = UncorrectedParameters.marlow210Wizard();
        else
            UncorrectedParameters.pairButtons(config);
    },

    // Version 2: a step per port pair and one button bound to the chosen pair.
    pairSelector: function (config) {
        var controls = document.getElementById('controls');
        var button = document.createElement('button');
        button.id = 'calibration_button';
        var bind = function (index) {
            var pair = config.pairs[index];
            button.textContent = LS('SOLRPorts', pair[0], pair[1]);
            button.onclick = function () {
                return UncorrectedParameters.measure(L('SOLT2Message'), function () {
                    return up_SOLT2Calibration(pair[0], pair[1], index + 1);
                });
            };
        };
        UncorrectedParameters.selector = new Combobox('controls', L('Ports'), config.pairs.map(function (pair) {
            return pair[0] + ' & ' + pair[1];
        }), bind);
        controls.appendChild(button);
        bind(0);
    },

    // Version 1, analyzers of two or four ports: one button per port pair.
    pairButtons: function (config) {
        var controls = document.getElementById('controls');
        config.pairs.forEach(function (pair, index) {
            var button = controls.appendChild(document.createElement('button'));
            button.className = 'calibration_button';
            button.textContent = config.countPorts > 2 ? LS('SOLRPorts', pair[0], pair[1]) : L('SOLR');
            button.onclick = function () {
                return UncorrectedParameters.measure(L('SOLT2Message'), function () {
                    return up_SOLT2Calibration(index + 1);
                });
            };
        });
    },

    kxWizard: function () {
        var measure = UncorrectedParameters.measure;
        return new Wizard('controls', [
            { title: L('KXStep1'), text: L('KXStep1Text'), run: function () {
                return measure(L('SOLT1Message'), function () { return up_SOLCalibration(true); });
            } },
            { title: L('KXStep2'), text: L('KXStep2Text'), run: function () {
                return runMeasurement(L('CableMessage'), function () { return up_SOLCalibration(false); }, null);
            } },
            { title: L('KXStep3'), text: L('KXStep3Text'), run: function () {
                return measure(L('MeasurementMessage'), up_Measurement);
            } }
        ]);
    },

    // The Marlow210: one-port calibrations of port 1, port 2 and port 2 at the cable end,
    // then the raw measurement of the cable between the ports.
    marlow210Wizard: function () {
        var measure = UncorrectedParameters.measure;
        var calibration = function (port, suffix, text) {
            return function () {
                return measure(text, function () { return up_SOLCalibration210(port, suffix); });
            };
        };
        return new Wizard('controls', [
            { title: L('M210Step1'), text: L('M210Step1Text'), run: calibration(1, 'f1', L('SOLT1Message')) },
            { title: L('M210Step2'), text: L('M210Step2Text'), run: calibration(2, 'r1', L('SOLT1Message')) },
            { title: L('M210Step3'), text: L('M210Step3Text'), run: calibration(2, 'r5', L('CableMessage')) },
            { title: L('M210Step4'), text: L('M210Step4Text'), run: function () {
                return measure(L('MeasurementMessage'), up_Measurement210);
            } }
        ]);
    },

    // Print views: the plain model answers at once, so the page draws and reports itself
    // ready without waiting for notifications.
    finishPrint: function () {
        if (UncorrectedParameters.config) {
            UncorrectedParameters.QUANTITIES.forEach(function (q) { window[q.plot].Update(q.data); });
            verdict.Update('main_result');
        }
        finishResultsPrint(UncorrectedParameters.QUANTITIES.map(function (q) { return q.plot; }));
    },

    // The instruction page: the operator instruction and the configuration as tables.
    instruction: function (version) {
        UncorrectedParameters.layout({ instruction: true, configuration: true });
        var target = fillInstruction();
        var loaded = UncorrectedParameters.loadConfig(version, '');
        if (loaded.code !== 0) {
            TemplateConfig.showError(loaded.code);
        } else {
            UncorrectedParameters.configurationTables(loaded.config, document.getElementById('configuration'));
        }
        // The instruction's text blocks stand directly under #content.
        var content = document.createElement('div');
        content.id = 'content';
        target.parentNode.insertBefore(content, target);
        ['instruction', 'configuration'].forEach(function (id) {
            var block = document.getElementById(id);
            block.className += ' tess_text';
            content.appendChild(block);
        });
        PrintLayout.arrange({ header_title: 'main_header', config_error: 'main_header' }, 'header');
        REPORT.setPrintReady();
    },

    configurationTables: function (config, parent) {
        var table = function (headers, rows) {
            var element = parent.appendChild(document.createElement('table'));
            var head = element.appendChild(document.createElement('tr'));
            headers.forEach(function (text) { head.appendChild(createTextElement('th', text)); });
            rows.forEach(function (row) {
                var tr = element.appendChild(document.createElement('tr'));
                row.forEach(function (cell) { tr.appendChild(createTextElement('td', cell)); });
            });
        };
        var segments = config.segments.list.split(',').slice(7);
        var rows = [];
        for (var i = 0; i + 4 < segments.length; i += 5)
            rows.push([Number(segments[i]) / 1e6, Number(segments[i + 1]) / 1e6, segments[i + 2], segments[i + 3],
                       segments[i + 4]]);
        InsertH2(parent, L('Segments'));
        table([L('StartMHz'), L('StopMHz'), L('Points'), L('IFBW'), L('Power')], rows);
        UncorrectedParameters.QUANTITIES.forEach(function (q) {
            InsertH2(parent, L(q.name));
            table([L('StartMHz'), L('StopMHz'), L('Specification')], config.limits[q.key].map(function (band) {
                return [band[0], band[1], band[2].toFixed(1) + ' ' + L('dB')];
            }));
        });
    }
};
