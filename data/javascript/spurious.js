// The Non-Harmonic Spurious test page: the analyzer sweeps its source slowly and continuously
// from one port while the operator reads the distance between the useful signal and the
// largest spurious signal on an outside spectrum analyzer and types it in (dBc, negative).
// A value above its range's specification fails.
//
// The step functions (nhs_...) come from script.js, or script_demo.js in demo mode.

var Spurious = {
    config: null,
    selected: 0,     // index into the configuration's source ports
    values: [],      // [range][port]: a number, or null while not entered

    loadConfig: function (base, portCount) {
        return RangeTest.load(base, [], portCount);
    },

    build: function () {
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        var body = document.body;
        var config = Spurious.config = RangeTest.startPage(function (portCount) {
            return Spurious.loadConfig('', portCount);
        });
        if (!config)
            return false;
        var saved = RangeTest.savedList('initialization/values') || [];
        Spurious.values = config.ranges.map(function (range, r) {
            var row = saved[r] instanceof Array ? saved[r] : [];
            return config.sources.map(function (port, p) {
                return typeof row[p] === 'number' && isFinite(row[p]) ? row[p] : null;
            });
        });
        if (edit) {
            var start = body.appendChild(createTextElement('button', L('StartSweep')));
            start.id = 'start_sweep';
            start.onclick = function () { Spurious.startSweep(); };
        }
        Spurious.buildTable(config, edit);
        RangeTest.verdictLine();
        // Saved values are shown as they were kept, with one decimal.
        Spurious.forEachField(function (field, r, p) {
            var value = Spurious.values[r][p];
            Spurious.setText(field, value === null ? '' : value.toFixed(1), edit);
        });
        Spurious.check(false);
        return true;
    },

    // One group of rows per range (band and specification), one row per source port with its
    // button and the entry of the measured value.
    buildTable: function (config, edit) {
        var body = RangeTest.resultTable(L('Port'));
        config.ranges.forEach(function (range, r) {
            config.sources.forEach(function (port, p) {
                var tr = body.appendChild(document.createElement('tr'));
                tr.className = 'port_' + p;
                if (p === 0) {
                    tr.appendChild(createTextElement('td', createStrBand(range[0], range[1]))).rowSpan = config.sources.length;
                    tr.appendChild(createTextElement('td', range[4].toFixed(1) + ' ' + L('dBc'))).rowSpan =
                        config.sources.length;
                }
                var cell = tr.appendChild(document.createElement('td'));
                var name = LS('PortN', port);
                if (edit) {
                    var button = cell.appendChild(createTextElement('button', name, 'port_button'));
                    button.onclick = function () { Spurious.select(p); };
                } else {
                    cell.appendChild(document.createTextNode(name));
                }
                var entry = tr.appendChild(document.createElement('td'));
                var field;
                if (edit) {
                    field = entry.appendChild(document.createElement('input'));
                    field.type = 'text';
                    field.onfocus = function () { Spurious.select(p); };
                    field.onchange = function () { Spurious.enter(r, p, field.value); };
                } else {
                    field = entry.appendChild(document.createElement('span'));
                }
                field.id = 'value_' + r + '_' + p;
                tr.appendChild(document.createElement('td')).id = 'result_' + r + '_' + p;
                if (p === 0) {
                    var max = tr.appendChild(document.createElement('td'));
                    max.id = 'max_' + r;
                    max.rowSpan = config.sources.length;
                }
            });
        });
    },

    forEachField: function (action) {
        Spurious.values.forEach(function (row, r) {
            row.forEach(function (value, p) { action(document.getElementById('value_' + r + '_' + p), r, p); });
        });
    },

    setText: function (field, text, edit) {
        if (edit)
            field.value = text;
        else
            field.textContent = text;
    },

    // Shows port p as selected in every range.
    markSelected: function (p) {
        Spurious.selected = p;
        Spurious.config.sources.forEach(function (port, index) {
            Array.prototype.forEach.call(document.querySelectorAll('tr.port_' + index), function (tr) {
                tr.className = 'port_' + index + (index === p ? ' selected' : '');
            });
        });
    },

    select: function (p) {
        if (!Spurious.config)
            return;
        Spurious.markSelected(p);
        Spurious.startSweep();
    },

    startSweep: function () {
        var port = Spurious.config.sources[Spurious.selected];
        nhs_Select(RangeTest.sName(port, port));
    },

    // A value typed into the field of range r and port p: a decimal number (negative allowed)
    // or nothing; anything else is refused and the field emptied.
    enter: function (r, p, text) {
        var trimmed = String(text).replace(/^\s+|\s+$/g, '');
        var value = trimmed.length === 0 ? null : configNumber(trimmed);
        if (value !== null && isNaN(value))
            value = null;
        Spurious.values[r][p] = value;
        Spurious.setText(document.getElementById('value_' + r + '_' + p), value === null ? '' : value.toFixed(2), true);
        Spurious.check(true);
    },

    // Per-value results, range verdicts and maxima, the overall verdict; in EDIT mode also the
    // four report paths.
    check: function (store) {
        var config = Spurious.config;
        var results = [];
        var maxima = [];
        config.ranges.forEach(function (range, r) {
            var row = Spurious.values[r];
            row.forEach(function (value, p) {
                var cell = document.getElementById('result_' + r + '_' + p);
                cell.textContent = value === null ? '' : value <= range[4] ? L('Pass') : L('Fail');
                cell.className = value === null ? '' : value <= range[4] ? 'pass' : 'fail';
            });
            results.push(RangeTest.verdict(row, range[4]));
            maxima.push(results[r] === VERDICT_TYPE.EMPTY ? null : Math.max.apply(null, row));
        });
        var complete = results.every(function (v) { return v !== VERDICT_TYPE.EMPTY; });
        var verdict = !complete ? VERDICT_TYPE.EMPTY
                                : results.indexOf(VERDICT_TYPE.FAIL) >= 0 ? VERDICT_TYPE.FAIL : VERDICT_TYPE.PASS;
        maxima.forEach(function (max, r) {
            document.getElementById('max_' + r).textContent = complete && max !== null ? max.toFixed(2) : '';
        });
        ['verdict_result', 'header_verdict'].forEach(function (id) { setVerdict(document.getElementById(id), verdict); });
        if (!store)
            return;
        REPORT.SetData('initialization/values', JSON.stringify(Spurious.values));
        REPORT.SetData('initialization/result', JSON.stringify(results));
        REPORT.SetData('initialization/measured_value', JSON.stringify(complete ? maxima : []));
        REPORT.SetData('initialization/verdict', verdict);
    },

    initialization: function () {
        var config = Spurious.config;
        if (!config)
            return;
        nhs_Default();
        Spurious.markSelected(0);
        var field = document.getElementById('value_0_0');
        if (field) {
            var onfocus = field.onfocus;
            field.onfocus = null;
            field.focus();
            field.onfocus = onfocus;
        }
        var port = config.sources[0];
        nhs_Inicialization(RangeTest.segments(config.ranges, 1), config.power, RangeTest.sName(port, port));
    },

    clearTable: function () {
        if (!Spurious.config)
            return;
        Spurious.values = Spurious.values.map(function (row) { return row.map(function () { return null; }); });
        Spurious.forEachField(function (field) { Spurious.setText(field, '', true); });
        Spurious.check(false);
        REPORT.Clear('initialization');
    },

    finishPrint: function () {
        PrintLayout.arrange({ header_title: 'main_header', config_error: 'main_header', verdict_line: 'main_header' },
                            'header');
        REPORT.setPrintReady();
    },

    analyzer: {
        preset: function () {
            ENGINE.send('ABORt\n');
            ENGINE.send('SYSTem:PRESet\n');
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
        },

        init: function (segments, power, trace) {
            ENGINE.send('SOURce1:POWer:LEVel:IMMediate:AMPLitude ' + RangeTest.number(power) + '\n');
            ENGINE.send('CALCulate1:PARameter1:DEFine ' + trace + '\n');
            ENGINE.send('SENSe1:SEGMent:DATA ' + segments + '\n');
        },

        // The analyzer sweeps trace `trace` continuously from now on.
        select: function (trace) {
            ENGINE.send('ABORt\n');
            ENGINE.send('CALCulate1:PARameter1:DEFine ' + trace + '\n');
            ENGINE.send('INIT:CONT ON\n');
            ENGINE.send('TRIG:SOUR BUS\n');
            ENGINE.send('TRIG:SING ON\n');
            ENGINE.send('TRIG:SOUR INT\n');
        }
    }
};
