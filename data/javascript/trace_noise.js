// The Trace Noise Magnitude test page: the reflection traces with OPEN standards on the ports
// and the transmission traces through a cable, each swept three times; the last sweep divided
// by the memorised second one is read through the analyzer's marker statistics over every
// frequency range. The standard deviation of a range is its trace noise, judged in the page
// against the range's specification (dB).
//
// The step functions (tnm_...) come from script.js, or script_demo.js in demo mode.

var TraceNoise = {
    // Ranges per marker set, and markers per set: two per range.
    SET_SIZE: 7,
    FORMATS: ['MLOG', 'MLIN'],
    BAD_FORMAT: -9,

    config: null,
    traces: [],
    values: [],      // [trace][range]: a number, or null while not measured
    plots: null,     // {freq (MHz), reflection: {name: values}, transmission: {name: values}}
    busy: false,

    // ---------------------------------------------------------------------------------------
    // Configuration and traces
    // ---------------------------------------------------------------------------------------

    loadConfig: function (base, portCount) {
        var loaded = RangeTest.load(base, ['trace_format', 'count_ports', 'countPorts']);
        if (loaded.code !== 0)
            return loaded;
        var config = loaded.config;
        var values = config.values;
        // The format as JSON text or as the bare mnemonic.
        var written = String(REPORT.GetData(base + 'config/trace_format') || '').replace(/^\s+|\s+$/g, '');
        config.format = values.trace_format !== undefined ? values.trace_format : written.length > 0 ? written : 'MLOG';
        if (TraceNoise.FORMATS.indexOf(config.format) < 0)
            return { code: TraceNoise.BAD_FORMAT };
        var count = values.count_ports !== undefined ? values.count_ports : values.countPorts;
        config.countPorts = count === undefined ? portCount : configInteger(count);
        if (!(config.countPorts >= 1) || (portCount !== undefined && config.countPorts > portCount)
            || config.sources.some(function (port) { return port > config.countPorts; }))
            return { code: TemplateConfig.BAD_PORTS };
        config.traces = TraceNoise.traceList(config.sources, config.countPorts);
        return { code: 0, config: config };
    },

    // The traces measured: the reflection traces by ascending source, then the transmission
    // traces. {name, receiver, source, reflection}
    traceList: function (sources, countPorts) {
        var traces = [];
        var add = function (receiver, source) {
            traces.push({ name: RangeTest.sName(receiver, source), receiver: receiver, source: source,
                          reflection: receiver === source });
        };
        sources.slice().sort(function (a, b) { return a - b; }).forEach(function (port) { add(port, port); });
        if (countPorts < 2)
            return traces;
        if (countPorts < 4) {
            sources.forEach(function (source) {
                for (var receiver = 1; receiver <= countPorts; ++receiver) {
                    if (receiver !== source)
                        add(receiver, source);
                }
            });
            return traces;
        }
        if (sources.length === 1) {
            var lowest = sources[0] === 1 ? 2 : 1;
            add(lowest, sources[0]);
            return traces;
        }
        for (var i = 0; i + 1 < sources.length; i += 2) {
            add(sources[i], sources[i + 1]);
            add(sources[i + 1], sources[i]);
        }
        if (sources.length % 2 === 1) {
            var last = sources[sources.length - 1];
            var before = sources[sources.length - 2];
            add(last, before);
            add(before, last);
        }
        return traces;
    },

    // The ranges [start Hz, stop Hz] of a segment list of the 5,0,1,0,0,0 form.
    rangesOf: function (segments) {
        var fields = String(segments).split(',');
        var ranges = [];
        for (var i = 7; i + 3 < fields.length; i += 4)
            ranges.push([fields[i], fields[i + 1]]);
        return ranges;
    },

    // The ranges taken in sets of seven: [[first range index, count], ...].
    markerSets: function (count) {
        var sets = [];
        for (var first = 0; first < count; first += TraceNoise.SET_SIZE)
            sets.push([first, Math.min(TraceNoise.SET_SIZE, count - first)]);
        return sets;
    },

    // ---------------------------------------------------------------------------------------
    // The analyzer sequences of the steps (script.js wraps them)
    // ---------------------------------------------------------------------------------------

    analyzer: {
        full: '',
        lite: '',

        preset: function () {
            ENGINE.send('ABORt\n');
            ENGINE.send('SYSTem:PRESet\n');
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
        },

        // Markers 2k-1 and 2k at the start and the stop of the k-th range of `ranges`.
        placeMarkers: function (ranges) {
            ENGINE.send('CALCulate1:SELected:MARKer:COUNt ' + 2 * ranges.length + '\n');
            ranges.forEach(function (range, k) {
                ENGINE.send('CALCulate1:SELected:MARKer' + (2 * k + 1) + ':X ' + range[0] + '\n');
                ENGINE.send('CALCulate1:SELected:MARKer' + (2 * k + 2) + ':X ' + range[1] + '\n');
            });
        },

        init: function (full, lite, power, sParam, format) {
            var self = TraceNoise.analyzer;
            self.full = full;
            self.lite = lite;
            ENGINE.send('SENSe1:SEGMent:DATA ' + full + '\n');
            ENGINE.send('SOURce1:POWer:LEVel:IMMediate:AMPLitude ' + RangeTest.number(power) + '\n');
            ENGINE.send('CALCulate1:PARameter:COUNt 1\n');
            ENGINE.send('DISPlay:WINDow:SPLit 1\n');
            ENGINE.send('CALCulate1:PARameter1:DEFine ' + sParam + '\n');
            var ranges = TraceNoise.rangesOf(full).slice(0, TraceNoise.SET_SIZE);
            self.placeMarkers(ranges);
            ENGINE.send('CALCulate1:SELected:FORMat ' + format + '\n');
            var linear = format === 'MLIN';
            ENGINE.send('DISPlay:WINDow:TRACe1:Y:SCALe:PDIVision ' + (linear ? '500e-6' : '10') + '\n');
            ENGINE.send('DISPlay:WINDow:TRACe1:Y:SCALe:RLEVel ' + (linear ? '1' : '0') + '\n');
            ENGINE.send('DISPlay:WINDow:TRACe1:Y:SCALe:RPOSition 5\n');
            ENGINE.send('CALCulate1:SELected:MSTatistics:STATe 1\n');
            ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:MARKer:STARt 1\n');
            ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:MARKer:STOP ' + 2 * ranges.length + '\n');
            ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:STATe 1\n');
        },

        // One bus-triggered sweep; false unless "*OPC?" answers "1".
        sweep: function () {
            ENGINE.send('TRIGger:SEQuence:SOURce BUS\n');
            ENGINE.send('TRIGger:SEQuence:SINGle\n');
            return ENGINE.sendAndRead('*OPC?\n') === '1';
        },

        // A sweep memorised, the next one divided by it; false when one failed. `last`
        // sweeps once more with the division on.
        ratio: function (last) {
            var sweep = TraceNoise.analyzer.sweep;
            if (!sweep())
                return false;
            ENGINE.send('CALCulate:SELected:MATH:MEMorize\n');
            if (!sweep())
                return false;
            ENGINE.send('CALCulate1:SELected:MATH:FUNCtion DIVide\n');
            ENGINE.send('DISPlay:WINDow:TRACe1:MEMory:STATe 0\n');
            return !last || sweep();
        },

        measure: function (sParam, count) {
            var self = TraceNoise.analyzer;
            ENGINE.send('SENSe1:SEGMent:DATA ' + self.full + '\n');
            ENGINE.send('CALCulate1:PARameter1:DEFine ' + sParam + '\n');
            var ranges = TraceNoise.rangesOf(self.full);
            // Three sweeps: the third divided by the memorised second.
            if (!self.sweep())
                return { cancel: true };
            ENGINE.send('CALCulate1:SELected:MATH:FUNCtion NORMal\n');
            if (!self.ratio(false))
                return { cancel: true };
            var result = [];
            var sets = TraceNoise.markerSets(Math.min(count, ranges.length));
            for (var s = 0; s < sets.length; ++s) {
                self.placeMarkers(ranges.slice(sets[s][0], sets[s][0] + sets[s][1]));
                for (var k = 1; k <= sets[s][1]; ++k) {
                    ENGINE.send('CALCulate1:SELected:MSTatistics:STATe 1\n');
                    ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:MARKer:STARt ' + (2 * k - 1) + '\n');
                    ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:MARKer:STOP ' + 2 * k + '\n');
                    ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:STATe 1\n');
                    var statistics = Analyzer.numbers('CALCulate1:SELected:MSTatistics:DATA?\n', 3);
                    if (statistics === null)
                        return { cancel: true };
                    result.push(statistics[1]);
                }
            }
            // The plot, on the light table.
            ENGINE.send('SENSe1:SEGMent:DATA ' + self.lite + '\n');
            ENGINE.send('CALCulate1:SELected:MATH:FUNCtion NORMal\n');
            if (!self.ratio(true))
                return { cancel: true };
            var points = 0;
            var fields = self.lite.split(',');
            for (var i = 9; i < fields.length; i += 4)
                points += Number(fields[i]);
            var data = Analyzer.numbers('CALCulate1:SELected:DATA:FDATa?\n', 2 * points);
            var freq = data === null ? null : Analyzer.frequencies(points);
            if (freq === null)
                return { cancel: true };
            return { result: result, s_data: data.filter(function (v, k) { return k % 2 === 0; }), freq: freq };
        }
    },

    // Canned data of the demo steps (script_demo.js): nothing is sent.
    demo: {
        lite: '',

        measure: function (sParam, count) {
            if (!ENGINE.sleepJs(200, true))
                return { cancel: true };
            var ranges = TraceNoise.rangesOf(TraceNoise.demo.lite);
            var fields = TraceNoise.demo.lite.split(',');
            var freq = [];
            var data = [];
            ranges.forEach(function (range, r) {
                var points = Number(fields[7 + 4 * r + 2]);
                for (var k = 0; k < points; ++k) {
                    freq.push(Number(range[0]) + (points > 1 ? (range[1] - range[0]) * k / (points - 1) : 0));
                    data.push(0.002 * Math.sin(k + r));
                }
            });
            var result = [];
            for (var i = 0; i < count; ++i)
                result.push(0.001 + 0.0002 * i + (sParam.length % 3) * 0.0001);
            return { result: result, s_data: data, freq: freq };
        }
    },

    // ---------------------------------------------------------------------------------------
    // The page
    // ---------------------------------------------------------------------------------------

    build: function () {
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        var config = TraceNoise.config = RangeTest.startPage(function (portCount) {
            return TraceNoise.loadConfig('', portCount);
        });
        if (!config)
            return false;
        TraceNoise.traces = config.traces;
        TraceNoise.values = TraceNoise.savedMatrix(config);
        TraceNoise.buildTable(config, edit);
        RangeTest.verdictLine();
        TraceNoise.buildPlots(config);
        TraceNoise.show(false);
        return true;
    },

    // The saved matrix, trace by range, with null for every value it lacks.
    savedMatrix: function (config) {
        var saved = RangeTest.savedList('initialization/result') || [];
        return config.traces.map(function (trace, t) {
            var row = saved[t] instanceof Array ? saved[t] : [];
            return config.ranges.map(function (range, r) {
                return typeof row[r] === 'number' && isFinite(row[r]) ? row[r] : null;
            });
        });
    },

    // One group of rows per range: the band and its specification, then a row per trace with
    // its button (its name outside EDIT mode), value and result, and the range's maximum.
    buildTable: function (config, edit) {
        var body = RangeTest.resultTable(L('Trace'));
        config.ranges.forEach(function (range, r) {
            config.traces.forEach(function (trace, t) {
                var tr = body.appendChild(document.createElement('tr'));
                if (t === 0) {
                    var band = tr.appendChild(createTextElement('td', createStrBand(range[0], range[1])));
                    band.rowSpan = config.traces.length;
                    var spec = tr.appendChild(createTextElement('td', range[4].toFixed(5) + ' ' + L('dB')));
                    spec.rowSpan = config.traces.length;
                }
                var cell = tr.appendChild(document.createElement('td'));
                if (edit) {
                    var button = cell.appendChild(createTextElement('button', trace.name, 'trace_button trace_' + t));
                    button.onclick = function () { TraceNoise.measure(t); };
                    button.onmouseover = function () { TraceNoise.highlight(t, true); };
                    button.onmouseout = function () { TraceNoise.highlight(t, false); };
                } else {
                    cell.appendChild(document.createTextNode(trace.name));
                }
                tr.appendChild(document.createElement('td')).id = 'value_' + t + '_' + r;
                tr.appendChild(document.createElement('td')).id = 'result_' + t + '_' + r;
                if (t === 0) {
                    var max = tr.appendChild(document.createElement('td'));
                    max.id = 'max_' + r;
                    max.rowSpan = config.traces.length;
                }
            });
        });
    },

    // The buttons of trace t in every range, highlighted together; not while a measurement
    // runs (the message box would make the pointer light cells up).
    highlight: function (t, on) {
        if (TraceNoise.busy && on)
            return;
        Array.prototype.forEach.call(document.querySelectorAll('.trace_' + t), function (button) {
            button.className = button.className.replace(/ highlighted/g, '') + (on ? ' highlighted' : '');
        });
    },

    buildPlots: function (config) {
        var block = document.body.appendChild(document.createElement('div'));
        block.id = 'plots_block';
        var toggle = block.appendChild(createTextElement('button', L('ResultsForInformation'), 'spoiler'));
        var content = block.appendChild(document.createElement('div'));
        content.id = 'plots_content';
        content.style.display = 'none';
        toggle.onclick = function () { content.style.display = content.style.display === 'none' ? '' : 'none'; };
        var plots = [['plot_reflection', 'ReflectionNoise', 's11']];
        var oneport = ENGINE.GetDeviceInfoStr('device') === 'GL7402_ZN31xx' && config.countPorts === 1;
        if (!oneport)
            plots.push(['plot_transmission', 'TransmissionNoise', 's12']);
        TraceNoise.plots = TraceNoise.savedPlots();
        plots.forEach(function (p) {
            var element = content.appendChild(document.createElement('div'));
            element.id = p[0];
            element.className = 'plot';
            window[p[0]] = new Plot(p[0], { title: L(p[1]), yName: L(p[1] + 'Axis') });
        });
    },

    // Both saved plots: {freq, reflection, transmission}; a saved "S12" is read when "s12" is
    // missing.
    savedPlots: function () {
        var read = function (name) {
            var value = Convert.JSON_parse(String(REPORT.GetData('initialization/plots/' + name) || ''));
            return value && typeof value === 'object' && value.freq instanceof Array ? value : null;
        };
        var reflection = read('s11');
        var transmission = read('s12') || read('S12');
        return { freq: (reflection || transmission || { freq: [] }).freq,
                 reflection: reflection && reflection.series ? reflection.series : {},
                 transmission: transmission && transmission.series ? transmission.series : {} };
    },

    drawPlots: function () {
        var plots = TraceNoise.plots;
        var draw = function (plot, series) {
            if (!plot)
                return;
            var names = Object.keys(series);
            var data = {};
            names.forEach(function (name, i) { data[String(i)] = series[name]; });
            plot.options.seriesName = function (index) { return names[index]; };
            plot.draw({ freq: plots.freq, data: data });
        };
        draw(window.plot_reflection, plots.reflection);
        draw(window.plot_transmission, plots.transmission);
    },

    // Values, per-value results, range maxima, the verdict and the plots as they stand; in
    // EDIT mode the report gets the matrix and, once every value exists, the maxima, the
    // per-range verdicts and the verdict.
    show: function (store) {
        var config = TraceNoise.config;
        var maxima = [];
        var rangeVerdicts = [];
        config.ranges.forEach(function (range, r) {
            var column = TraceNoise.values.map(function (row) { return row[r]; });
            TraceNoise.values.forEach(function (row, t) {
                var value = row[r];
                document.getElementById('value_' + t + '_' + r).textContent = value === null ? '' : value.toFixed(5);
                var result = document.getElementById('result_' + t + '_' + r);
                result.textContent = value === null ? '' : value <= range[4] ? 'PASS' : 'FAIL';
                result.className = value === null ? '' : value <= range[4] ? 'pass' : 'fail';
            });
            var present = column.filter(function (v) { return v !== null; });
            var max = present.length > 0 ? Math.max.apply(null, present) : null;
            document.getElementById('max_' + r).textContent = max === null ? '' : max.toFixed(5);
            maxima.push(max);
            rangeVerdicts.push(RangeTest.verdict(column, range[4]));
        });
        var complete = rangeVerdicts.every(function (v) { return v !== VERDICT_TYPE.EMPTY; });
        var verdict = !complete ? VERDICT_TYPE.EMPTY
                                : rangeVerdicts.indexOf(VERDICT_TYPE.FAIL) >= 0 ? VERDICT_TYPE.FAIL : VERDICT_TYPE.PASS;
        ['verdict_result', 'header_verdict'].forEach(function (id) { setVerdict(document.getElementById(id), verdict); });
        TraceNoise.drawPlots();
        if (!store)
            return;
        REPORT.SetData('initialization/result', JSON.stringify(TraceNoise.values));
        if (complete) {
            REPORT.SetData('initialization/measured_value', JSON.stringify(maxima));
            REPORT.SetData('initialization/allVerdict', JSON.stringify(rangeVerdicts.map(function (v) {
                return v === VERDICT_TYPE.PASS;
            })));
            REPORT.SetData('initialization/verdict', verdict);
        } else {
            REPORT.SetData('initialization/verdict', '');
            REPORT.Clear('initialization/measured_value');
            REPORT.Clear('initialization/allVerdict');
        }
    },

    // Measures trace t over all ranges, and its reverse when that is in the list too.
    measure: function (t) {
        var traces = TraceNoise.traces;
        var trace = traces[t];
        var list = [t];
        if (!trace.reflection) {
            for (var i = 0; i < traces.length; ++i) {
                if (traces[i].receiver === trace.source && traces[i].source === trace.receiver)
                    list.push(i);
            }
        }
        list.forEach(function (index) { TraceNoise.measureOne(index); });
    },

    measureOne: function (t) {
        var config = TraceNoise.config;
        var trace = TraceNoise.traces[t];
        qt_JSCanceled = false;
        TraceNoise.busy = true;
        ENGINE.ShowMessage(L('Information'), L('MeasurementsExecuting'));
        TraceNoise.highlight(t, false);
        Array.prototype.forEach.call(document.querySelectorAll('.trace_' + t), function (button) {
            button.className += ' measuring';
        });
        var result = tnm_Measurement(trace.name, config.ranges.length) || { cancel: true };
        if (!result.cancel && result.result instanceof Array && result.result.length === config.ranges.length) {
            var toDb = function (v) { return config.format === 'MLIN' ? 20 * Math.log(v) / Math.LN10 : v; };
            TraceNoise.values[t] = result.result.map(function (v) {
                var value = toDb(v);
                return typeof value === 'number' && isFinite(value) ? value : null;
            });
            var plots = TraceNoise.plots;
            if (plots.freq.length === 0 || plots.freq.length !== result.freq.length)
                plots.freq = Convert.ArrayHzToMHz(result.freq);
            (trace.reflection ? plots.reflection : plots.transmission)[trace.name] = result.s_data.map(toDb);
            TraceNoise.show(true);
            REPORT.SetData('initialization/plots/s11', JSON.stringify({ freq: plots.freq, series: plots.reflection }));
            REPORT.SetData('initialization/plots/s12', JSON.stringify({ freq: plots.freq, series: plots.transmission }));
        }
        Array.prototype.forEach.call(document.querySelectorAll('.trace_' + t), function (button) {
            button.className = button.className.replace(/ measuring/g, '');
        });
        ENGINE.signalCloseMessage();
        qt_JSCanceled = false;
        TraceNoise.busy = false;
    },

    initialization: function () {
        var config = TraceNoise.config;
        if (!config)
            return;
        tnm_Default();
        var full = RangeTest.segments(config.ranges, 1);
        var lite = RangeTest.segments(config.ranges, 10);
        tnm_Inicialization(full, lite, config.power, config.traces[0].name, config.format);
    },

    clearTable: function () {
        var config = TraceNoise.config;
        if (!config)
            return;
        REPORT.Clear('initialization');
        TraceNoise.values = config.traces.map(function () { return config.ranges.map(function () { return null; }); });
        TraceNoise.plots = { freq: [], reflection: {}, transmission: {} };
        TraceNoise.show(false);
    },

    finishPrint: function () {
        PrintLayout.arrange({ header_title: 'main_header', config_error: 'main_header', verdict_line: 'main_header',
                              plot_reflection: 'plot', plot_transmission: 'plot' }, 'header');
        REPORT.setPrintReady();
    }
};
