// The Receiver Noise Floor test page: with loads on the ports, the analyzer sweeps every
// receiver of a port group from each source port of the group; marker statistics between two
// markers at a range's start and stop give the mean level of each trace in each range,
// normalised to a 1 Hz bandwidth, and judged against the range's upper specification. A
// lighter sweep (a fifth of the points) gives the plots.
//
// One family script for both versions (version 1 runs the flow of version 2 on the same
// configuration); the step functions (rnf_..., KillEmptyFields) come from the version's
// script.js, or script_demo.js in demo mode.

var ReceiverNoiseFloor = {
    FORMATS: ['MLOG', 'MLIN'],
    BAD_FORMAT: -8,

    config: null,   // {groups, ranges: [{start, stop, points, ifbw, spec}], power, format, full, light}
    values: {},     // measurement id -> dBm (1 Hz)
    plots: {},      // plot key -> {freq, data}

    // The list without its empty entries (a row of a table whose cells were left blank).
    killEmptyFields: function (list) {
        if (!(list instanceof Array))
            return list;
        return list.filter(function (item) {
            return !(item === null || item === undefined || item === '' || (item instanceof Array && item.length === 0));
        });
    },

    // The segment list "5,0,1,0,0,0,N, start,stop,points,ifbw ..." of the ranges with
    // points(range) points each.
    segments: function (ranges, points) {
        var list = ['5', '0', '1', '0', '0', '0', String(ranges.length)];
        ranges.forEach(function (range) {
            list.push(hzText(range.start), hzText(range.stop), String(points(range)), String(range.ifbw));
        });
        return list.join(',');
    },

    // {code, config} of the item below `base`; ports are checked against `portCount` when given.
    loadConfig: function (base, portCount) {
        var loaded = TemplateConfig.load(['source_ports', 'under_range', 'power'], [], base);
        if (loaded.code !== 0)
            return { code: loaded.code };
        var v = loaded.values;
        // The format is a word, written with or without the quotes of JSON.
        var format = String(REPORT.GetData((base || '') + 'config/trace_format') || '').replace(/^\s*"?|"?\s*$/g, '');
        if (ReceiverNoiseFloor.FORMATS.indexOf(format) < 0)
            return { code: ReceiverNoiseFloor.BAD_FORMAT };
        var power = configNumber(v.power);
        if (isNaN(power))
            return { code: TemplateConfig.BAD_SEGMENTS };
        var groupList = ReceiverNoiseFloor.killEmptyFields(v.source_ports);
        if (!(groupList instanceof Array) || groupList.length === 0)
            return { code: TemplateConfig.BAD_PORTS };
        var groups = [];
        for (var g = 0; g < groupList.length; ++g) {
            var ports = TemplateConfig.ports(groupList[g], portCount);
            if (!ports || ports.length < 2)
                return { code: TemplateConfig.BAD_PORTS };
            groups.push(ports);
        }
        var rows = ReceiverNoiseFloor.killEmptyFields(v.under_range);
        if (!(rows instanceof Array) || rows.length === 0)
            return { code: TemplateConfig.BAD_SEGMENTS };
        var ranges = [];
        for (var r = 0; r < rows.length; ++r) {
            var row = rows[r];
            if (!(row instanceof Array) || row.length < 5)
                return { code: TemplateConfig.BAD_SEGMENTS };
            var range = { start: configNumber(row[0]), stop: configNumber(row[1]), points: configInteger(row[2]),
                          ifbw: configNumber(row[3]), spec: configNumber(row[4]) };
            if (!(range.start >= 0) || !(range.stop >= range.start) || !(range.points >= 2) || !(range.ifbw > 0))
                return { code: TemplateConfig.BAD_SEGMENTS };
            if (isNaN(range.spec))
                return { code: TemplateConfig.BAD_LIMITS };
            ranges.push(range);
        }
        var config = { groups: groups, ranges: ranges, power: power, format: format };
        config.full = ReceiverNoiseFloor.segments(ranges, function (range) { return range.points; });
        config.light = ReceiverNoiseFloor.segments(ranges, ReceiverNoiseFloor.lightPoints);
        return { code: 0, config: config };
    },

    // The light sweep's points of a range: a fifth, at least two.
    lightPoints: function (range) {
        return Math.max(2, Math.round(range.points / 5));
    },

    // The display split that shows `count` traces.
    split: function (count) {
        return count <= 1 ? 1 : count === 2 ? 2 : count === 3 ? 4 : count === 4 ? 7 : 11;
    },

    // The measurements of a group: every ordered pair of different ports, source i and
    // receiver j, in every range. [{id, range, i, j, name}]
    measurements: function (config, groupIndex) {
        var list = [];
        var ports = config.groups[groupIndex];
        config.ranges.forEach(function (range, r) {
            ports.forEach(function (i) {
                ports.forEach(function (j) {
                    if (i !== j)
                        list.push({ id: [r, groupIndex, i, j].join('_'), range: r, i: i, j: j,
                                    name: constructSParameter(j, i) });
                });
            });
        });
        return list;
    },

    // ---- analyzer steps (script.js)

    analyzer: {
        preset: function () {
            ENGINE.send('ABORt\n');
            ENGINE.send('SYSTem:PRESet\n');
        },

        initialization: function (config) {
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
            ENGINE.send('SENSe1:SEGMent:DATA ' + config.full + '\n');
            ENGINE.send('SOURce1:POWer:LEVel:IMMediate:AMPLitude ' + config.power + '\n');
        },

        // The traces S<j><i> of receivers `receivers` from source `source`, on a split display.
        initTraces: function (source, receivers) {
            ENGINE.send('CALCulate1:PARameter:COUNt ' + receivers.length + '\n');
            ENGINE.send('DISPlay:WINDow1:SPLit ' + ReceiverNoiseFloor.split(receivers.length) + '\n');
            Analyzer.defineTraces(receivers.map(function (j) { return [constructSParameter(j, source), '']; }));
        },

        // Means of the marker statistics of `list` measurements (one trace, two markers); the
        // values by id, or null when an answer could not be used.
        measureNoiseFloor: function (config, list) {
            ENGINE.send('CALCulate1:PARameter:COUNt 1\n');
            ENGINE.send('DISPlay:WINDow1:SPLit 1\n');
            ENGINE.send('CALCulate1:PARameter1:SELect\n');
            ENGINE.send('CALCulate1:SELected:FORMat ' + config.format + '\n');
            ENGINE.send('CALCulate1:SELected:MARKer:COUNt 2\n');
            ENGINE.send('CALCulate1:SELected:MSTatistics:STATe 1\n');
            ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:STATe 1\n');
            ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:MARKer:STARt 1\n');
            ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:MARKer:STOP 2\n');
            var values = {};
            for (var k = 0; k < list.length; ++k) {
                if (isCanceled())
                    return null;
                var m = list[k];
                var range = config.ranges[m.range];
                ENGINE.send('CALCulate1:PARameter1:DEFine ' + m.name + '\n');
                ENGINE.send('CALCulate1:SELected:MARKer1:X ' + hzText(range.start) + '\n');
                ENGINE.send('CALCulate1:SELected:MARKer2:X ' + hzText(range.stop) + '\n');
                var statistics = Analyzer.numbers('CALCulate1:SELected:MSTatistics:DATA?\n', 3);
                if (statistics === null)
                    return null;
                var level = NoiseFloorTest.normalise(statistics[0], config.format, range.ifbw);
                if (isNaN(level))
                    return null;
                values[m.id] = level;
            }
            return values;
        },

        // The light sweep's frequencies (MHz) and each trace of `names` in dB; null as above.
        measureFData: function (config, names) {
            ENGINE.send('SENSe1:SEGMent:DATA ' + config.light + '\n');
            ENGINE.send('CALCulate1:PARameter:COUNt 1\n');
            ENGINE.send('CALCulate1:PARameter1:SELect\n');
            ENGINE.send('CALCulate1:SELected:FORMat MLOG\n');
            if (!Analyzer.singleSweep())
                return null;
            var points = 0;
            config.ranges.forEach(function (range) { points += ReceiverNoiseFloor.lightPoints(range); });
            var frequency = Analyzer.frequencies(points);
            if (frequency === null)
                return null;
            var traces = {};
            for (var k = 0; k < names.length; ++k) {
                ENGINE.send('CALCulate1:PARameter1:DEFine ' + names[k] + '\n');
                var data = Analyzer.numbers('CALCulate1:TRACe1:DATA:FDATa?\n', 2 * points);
                if (data === null)
                    return null;
                traces[names[k]] = data.filter(function (value, index) { return index % 2 === 0; });
            }
            return { frequency: Convert.ArrayHzToMHz(frequency), traces: traces };
        },

        // The whole measurement of group `groupIndex`: {values, plots} or {cancel: true}.
        measurement: function (config, groupIndex) {
            var ports = config.groups[groupIndex];
            var list = ReceiverNoiseFloor.measurements(config, groupIndex);
            var values = {};
            var plots = {};
            for (var s = 0; s < ports.length; ++s) {
                var source = ports[s];
                var receivers = ports.filter(function (port) { return port !== source; });
                ENGINE.send('SENSe1:SEGMent:DATA ' + config.full + '\n');
                ReceiverNoiseFloor.analyzer.initTraces(source, receivers);
                if (!Analyzer.singleSweep())
                    return { cancel: true };
                var measured = ReceiverNoiseFloor.analyzer.measureNoiseFloor(config, list.filter(function (m) { return m.i === source; }));
                if (measured === null)
                    return { cancel: true };
                for (var id in measured)
                    values[id] = measured[id];
                var names = receivers.map(function (j) { return constructSParameter(j, source); });
                var fdata = ReceiverNoiseFloor.analyzer.measureFData(config, names);
                if (fdata === null)
                    return { cancel: true };
                receivers.forEach(function (j) {
                    plots[[groupIndex, source, j].join('_')] = { freq: fdata.frequency,
                                                               data: { '0': fdata.traces[constructSParameter(j, source)] } };
                });
            }
            return { values: values, plots: plots };
        }
    },

    // ---- demo (script_demo.js): made-up levels near the specification, no traffic

    demo: {
        measurement: function (config, groupIndex) {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var values = {};
            var plots = {};
            ReceiverNoiseFloor.measurements(config, groupIndex).forEach(function (m, k) {
                values[m.id] = config.ranges[m.range].spec - 5 - (k % 3);
            });
            config.groups[groupIndex].forEach(function (i) {
                config.groups[groupIndex].forEach(function (j) {
                    if (i === j)
                        return;
                    var freq = [];
                    var data = [];
                    config.ranges.forEach(function (range) {
                        var n = ReceiverNoiseFloor.lightPoints(range);
                        for (var k = 0; k < n; ++k) {
                            freq.push(range.start + (range.stop - range.start) * k / (n - 1));
                            data.push(-90 - (k % 4));
                        }
                    });
                    plots[[groupIndex, i, j].join('_')] = { freq: freq, data: { '0': data } };
                });
            });
            return { values: values, plots: plots };
        }
    },

    // ---- the page

    build: function (version) {
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        JudgedPage.layout(edit);
        var plots = document.body.appendChild(document.createElement('div'));
        plots.id = 'plots';
        var loaded = ReceiverNoiseFloor.loadConfig('', edit ? ENGINE.getPortCount() : undefined);
        if (loaded.code !== 0) {
            TemplateConfig.showError(loaded.code);
            return false;
        }
        var config = ReceiverNoiseFloor.config = loaded.config;
        ReceiverNoiseFloor.restore();
        if (edit) {
            var controls = document.getElementById('controls');
            config.groups.forEach(function (ports, g) {
                var button = controls.appendChild(createTextElement('button', LS('MeasurementPorts', ports.join(', '))));
                button.className = 'measurement_button';
                button.onclick = function () { return ReceiverNoiseFloor.measure(g); };
            });
        }
        ReceiverNoiseFloor.check(false);
        return true;
    },

    restore: function () {
        var saved = Convert.JSON_parse(String(REPORT.GetData('initialization/result') || ''));
        if (saved && typeof saved === 'object' && !(saved instanceof Array)) {
            for (var id in saved) {
                if (Object.prototype.hasOwnProperty.call(saved, id) && typeof saved[id] === 'number')
                    ReceiverNoiseFloor.values[id] = saved[id];
            }
        }
        var keys = Convert.JSON_parse(String(REPORT.GetData('initialization/plots/keys') || ''));
        (keys instanceof Array ? keys : []).forEach(function (key) {
            if (typeof key !== 'string' || !/^\d+_\d+_\d+$/.test(key))
                return;
            var plot = Convert.JSON_parse(String(REPORT.GetData('initialization/plots/p' + key) || ''));
            if (plot && plot.freq instanceof Array && plot.data && plot.data['0'] instanceof Array)
                ReceiverNoiseFloor.plots[key] = { freq: plot.freq, data: { '0': plot.data['0'] } };
        });
    },

    // The analyzer prepared for the test; nothing is sent without a usable configuration.
    initialization: function () {
        if (!ReceiverNoiseFloor.config)
            return;
        rnf_Default();
        rnf_Inicialization();
    },

    measure: function (groupIndex) {
        var config = ReceiverNoiseFloor.config;
        qt_JSCanceled = false;
        ENGINE.ShowMessage(L('Information'), L('LoadsMessage'));
        var result = rnf_Measurement(groupIndex) || {};
        ENGINE.signalCloseMessage();
        qt_JSCanceled = false;
        if (result.cancel || !result.values)
            return false;
        for (var id in result.values)
            ReceiverNoiseFloor.values[id] = result.values[id];
        var keys = [];
        for (var key in result.plots) {
            ReceiverNoiseFloor.plots[key] = result.plots[key];
        }
        for (key in ReceiverNoiseFloor.plots) {
            keys.push(key);
            REPORT.SetData('initialization/plots/p' + key, JSON.stringify(ReceiverNoiseFloor.plots[key]));
        }
        REPORT.SetData('initialization/plots/keys', JSON.stringify(keys));
        REPORT.SetData('initialization/result', JSON.stringify(ReceiverNoiseFloor.values));
        ReceiverNoiseFloor.check(true);
        return config !== null;
    },

    // Judges every measurement; per range the maximum and its verdict, and the verdict of the
    // test, once every measurement of every range has a value.
    check: function (store) {
        var config = ReceiverNoiseFloor.config;
        var all = [];
        config.groups.forEach(function (ports, g) {
            all = all.concat(ReceiverNoiseFloor.measurements(config, g));
        });
        var complete = all.every(function (m) {
            return typeof ReceiverNoiseFloor.values[m.id] === 'number';
        });
        var maxima = config.ranges.map(function () { return null; });
        all.forEach(function (m) {
            var value = ReceiverNoiseFloor.values[m.id];
            if (typeof value === 'number' && (maxima[m.range] === null || value > maxima[m.range]))
                maxima[m.range] = value;
        });
        var verdicts = config.ranges.map(function (range, r) {
            return complete ? maxima[r] <= range.spec : null;
        });
        var verdict = complete ? verdicts.every(function (v) { return v; }) : null;
        ReceiverNoiseFloor.render(all, complete ? maxima : null, verdicts);
        JudgedPage.showVerdict(verdict === null ? VERDICT_TYPE.EMPTY : (verdict ? VERDICT_TYPE.PASS : VERDICT_TYPE.FAIL));
        if (!store)
            return verdict;
        if (complete) {
            REPORT.SetData('initialization/maxMeasuredValue',
                           JSON.stringify(maxima.map(function (v) { return Math.round(v * 10) / 10; })));
            REPORT.SetData('initialization/allVerdict', JSON.stringify(verdicts));
            REPORT.SetData('initialization/verdict', verdict ? 'true' : 'false');
        } else {
            ['maxMeasuredValue', 'allVerdict', 'verdict'].forEach(function (key) {
                REPORT.Clear('initialization/' + key);
            });
        }
        REPORT.SetData('initialization/resultTable', ReceiverNoiseFloor.table(complete ? maxima : null, verdicts).toJSON());
        return verdict;
    },

    // The result table: a row per range with its upper specification and its maximum.
    table: function (maxima, verdicts) {
        var unit = ' ' + L('dBmHz');
        var config = ReceiverNoiseFloor.config;
        var rows = [{ caption: true, description: L('FullName') }];
        config.ranges.forEach(function (range, r) {
            rows.push({ key: 'rnf' + r, description: createStrBand(range.start, range.stop), cells: {
                low: '', res: maxima ? maxima[r].toFixed(1) + unit : '', hi: range.spec.toFixed(1) + unit,
                ver: maxima ? verdicts[r] : null } });
        });
        return new ResultTable(null, rows);
    },

    render: function (all, maxima, verdicts) {
        var target = document.getElementById('table_result');
        while (target.firstChild)
            target.removeChild(target.firstChild);
        target.appendChild(ReceiverNoiseFloor.table(maxima, verdicts).render());
        var details = target.appendChild(document.createElement('table'));
        details.className = 'details';
        details.setAttribute('print', 'table');
        details.setAttribute('type', 'data_table');
        var head = details.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
        [L('Range'), L('Parameter'), L('LevelDbmHz')].forEach(function (text) {
            head.appendChild(createTextElement('td', text));
        });
        var body = details.appendChild(document.createElement('tbody'));
        var config = ReceiverNoiseFloor.config;
        all.forEach(function (m) {
            var value = ReceiverNoiseFloor.values[m.id];
            var tr = body.appendChild(document.createElement('tr'));
            tr.setAttribute('data-id', m.id);
            var range = config.ranges[m.range];
            tr.appendChild(createTextElement('td', createStrBand(range.start, range.stop)));
            tr.appendChild(createTextElement('td', m.name));
            tr.appendChild(createTextElement('td', typeof value === 'number' ? value.toFixed(1) : ''));
        });
        ReceiverNoiseFloor.drawPlots();
    },

    drawPlots: function () {
        if (typeof echarts === 'undefined')
            return;
        var target = document.getElementById('plots');
        var keys = Object.keys(ReceiverNoiseFloor.plots).sort();
        keys.forEach(function (key) {
            var id = 'plot_' + key;
            if (!document.getElementById(id)) {
                var element = target.appendChild(document.createElement('div'));
                element.id = id;
                element.className = 'plot';
                element.setAttribute('print', 'plot');
                var ports = key.split('_');
                window[id] = new Plot(id, { title: constructSParameter(Number(ports[2]), Number(ports[1])), yName: L('dB') });
            }
            window[id].draw(ReceiverNoiseFloor.plots[key]);
        });
    },

    clearTable: function () {
        if (!ReceiverNoiseFloor.config)
            return;
        REPORT.Clear('initialization');
        ReceiverNoiseFloor.values = {};
        ReceiverNoiseFloor.plots = {};
        var plots = document.getElementById('plots');
        while (plots.firstChild)
            plots.removeChild(plots.firstChild);
        ReceiverNoiseFloor.check(false);
    },

    instruction: function () {
        JudgedPage.instruction(function () {
            var loaded = ReceiverNoiseFloor.loadConfig('');
            if (loaded.code !== 0)
                TemplateConfig.showError(loaded.code);
        });
    }
};
