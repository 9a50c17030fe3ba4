// The output power level accuracy test page: the power sensor gives the reference level of
// each port at the reference frequencies, the analyzer's reference receiver measures every
// other power level relative to it, and the page judges each level against its nominal
// power. There is no computation object: the tables and the verdict are worked out here.
//
// Both versions build on this object: version 2 reads its power items from the
// configuration's power_list, version 1 makes the same items from its comma-separated lists.
// The step functions (pa2_... and pa_...) come from the version's script.js, or
// script_demo.js in demo mode. Every number sent to the analyzer is one the page checked and
// wrote itself.

var PowerAccuracy = {
    OUT_OF_RANGE: -1074001415,
    MAX_ITEMS: 99,
    TABLE: 'initialization/table/',

    config: null,
    state: null,
    commands: null,

    // ---- configuration

    // One element of the configuration; undefined when missing.
    configText: function (base, key) {
        var text = REPORT.GetData(base + 'config/' + key);
        return text === null || text === undefined || String(text).length === 0 ? undefined : String(text);
    },

    // A number of the configuration (JSON or plain text); NaN when it is not one.
    configValue: function (base, key) {
        var text = PowerAccuracy.configText(base, key);
        if (text === undefined)
            return undefined;
        var value = Convert.JSON_parse(text);
        return configNumber(value === null ? text : value);
    },

    // Version 2: {code, config}.
    loadConfig2: function (base) {
        var codes = [['count_ports', -1], ['ifbw', -2], ['adapter_status', -4], ['min_count_points', -5]];
        for (var i = 0; i < codes.length; ++i) {
            if (PowerAccuracy.configText(base, codes[i][0]) === undefined)
                return { code: codes[i][1] };
        }
        var config = {
            version: 2,
            countPorts: configInteger(PowerAccuracy.configValue(base, 'count_ports')),
            ifbw: PowerAccuracy.configValue(base, 'ifbw'),
            adapter: parseBool(Convert.JSON_parse(PowerAccuracy.configText(base, 'adapter_status'))
                               || PowerAccuracy.configText(base, 'adapter_status')),
            minCountPoints: configInteger(PowerAccuracy.configValue(base, 'min_count_points')),
            lowLimit: PowerAccuracy.configValue(base, 'power_low_limit'),
            items: []
        };
        for (var n = 0; n < PowerAccuracy.MAX_ITEMS; ++n) {
            var path = 'power_list/power_item[' + n + ']/';
            if (PowerAccuracy.configText(base, path + 'power') === undefined)
                break;
            var rows = Convert.rows(PowerAccuracy.configText(base, path + 'frequency_list') || '');
            var item = { power: PowerAccuracy.configValue(base, path + 'power'),
                         ifbw: PowerAccuracy.configValue(base, path + 'ifbw'), rows: [] };
            if (!(rows instanceof Array))
                return { code: TemplateConfig.BAD_SEGMENTS };
            for (var r = 0; r < rows.length; ++r) {
                var row = rows[r] instanceof Array ? [configNumber(rows[r][0]), configNumber(rows[r][1])] : [NaN, NaN];
                if (isNaN(row[0]) || isNaN(row[1]) || row[0] <= 0)
                    return { code: TemplateConfig.BAD_SEGMENTS };
                item.rows.push(row);
            }
            config.items.push(item);
        }
        return PowerAccuracy.checked(config);
    },

    // Version 1: the same items made from comma-separated lists: every power of power_list
    // (IF bandwidths from ifbw_list) at every frequency of frequency_list, with the
    // specification of that frequency (or the one value given), less the [power, frequency]
    // rows of ignore_list.
    loadConfig1: function (base) {
        var keys = [['count_ports', -1], ['ifbw', -3], ['power_list', -4], ['ifbw_list', -5], ['frequency_list', -6],
                    ['specification', -7], ['ignore_list', -8], ['Z0_Ohm', -9]];
        var lists = {};
        for (var i = 0; i < keys.length; ++i) {
            var text = PowerAccuracy.configText(base, keys[i][0]);
            if (text === undefined)
                return { code: keys[i][1] };
            lists[keys[i][0]] = text.replace(/[\[\]\s]/g, '').split(',').filter(function (t) { return t.length > 0; })
                .map(configNumber);
            if (lists[keys[i][0]].some(isNaN))
                return { code: keys[i][1] };
        }
        var powers = lists.power_list;
        var frequencies = lists.frequency_list;
        var spec = lists.specification;
        if (powers.length === 0 || frequencies.length === 0 || lists.ifbw_list.length < powers.length
            || (spec.length !== 1 && spec.length !== frequencies.length) || lists.ignore_list.length % 2 !== 0)
            return { code: TemplateConfig.BAD_SEGMENTS };
        var ignored = function (power, frequency) {
            for (var k = 0; k + 1 < lists.ignore_list.length; k += 2) {
                if (lists.ignore_list[k] === power && lists.ignore_list[k + 1] === frequency)
                    return true;
            }
            return false;
        };
        var config = { version: 1, countPorts: configInteger(lists.count_ports[0]), ifbw: lists.ifbw[0], adapter: false,
                       minCountPoints: 2, lowLimit: undefined, z0: lists.Z0_Ohm[0], items: [] };
        powers.forEach(function (power, p) {
            var item = { power: power, ifbw: lists.ifbw_list[p], rows: [] };
            frequencies.forEach(function (f, k) {
                if (p === 0 || !ignored(power, f))
                    item.rows.push([f, spec.length === 1 ? spec[0] : spec[k]]);
            });
            config.items.push(item);
        });
        return PowerAccuracy.checked(config);
    },

    checked: function (config) {
        if (!(config.countPorts >= 1) || !(config.ifbw > 0) || isNaN(config.minCountPoints) || config.items.length === 0)
            return { code: TemplateConfig.BAD_COUNT };
        for (var i = 0; i < config.items.length; ++i) {
            var item = config.items[i];
            if (isNaN(item.power) || !(item.ifbw > 0) || item.rows.length === 0)
                return { code: TemplateConfig.BAD_SEGMENTS };
        }
        // The reference frequencies: those of the first item.
        config.reference = config.items[0].rows.map(function (row) { return row[0]; });
        return { code: 0, config: config };
    },

    // ---- page state kept in the report

    emptyTable: function () {
        var config = PowerAccuracy.config;
        var ports = [];
        for (var p = 0; p < config.countPorts; ++p)
            ports.push(config.reference.map(function () { return null; }));
        return ports;
    },

    // A saved table shaped like `shape`: its numbers where the saved JSON holds a finite number
    // at the same place, null (the shape's value) everywhere else.
    savedTable: function (key, shape) {
        var conform = function (saved, template) {
            if (template instanceof Array) {
                return template.map(function (part, i) {
                    return conform(saved instanceof Array ? saved[i] : null, part);
                });
            }
            return typeof saved === 'number' && isFinite(saved) ? saved : template;
        };
        return conform(Convert.JSON_parse(String(REPORT.GetData(PowerAccuracy.TABLE + key) || '')), shape);
    },

    loadState: function () {
        var config = PowerAccuracy.config;
        var relative = [];
        config.items.forEach(function (item) {
            var ports = [];
            for (var p = 0; p < config.countPorts; ++p)
                ports.push(item.rows.map(function () { return null; }));
            relative.push(ports);
        });
        var adapterOn = Convert.JSON_parse(String(REPORT.GetData(PowerAccuracy.TABLE + 'adapter_on') || ''));
        var port = configInteger(Convert.JSON_parse(String(REPORT.GetData(PowerAccuracy.TABLE + 'port') || '')));
        return {
            reference: PowerAccuracy.savedTable('reference', PowerAccuracy.emptyTable()),
            adapter: PowerAccuracy.savedTable('adapter', config.reference.map(function () { return null; })),
            relative: PowerAccuracy.savedTable('relative', relative),
            adapterOn: typeof adapterOn === 'boolean' ? adapterOn : config.adapter,
            port: port >= 1 && port <= config.countPorts ? port : 1
        };
    },

    save: function () {
        var state = PowerAccuracy.state;
        REPORT.SetData(PowerAccuracy.TABLE + 'reference', JSON.stringify(state.reference));
        REPORT.SetData(PowerAccuracy.TABLE + 'adapter', JSON.stringify(state.adapter));
        REPORT.SetData(PowerAccuracy.TABLE + 'relative', JSON.stringify(state.relative));
        REPORT.SetData(PowerAccuracy.TABLE + 'adapter_on', JSON.stringify(state.adapterOn));
        REPORT.SetData(PowerAccuracy.TABLE + 'port', JSON.stringify(state.port));
    },

    // ---- results

    // The levels and verdicts of `config` for `state`: per item and frequency the level of
    // every port (dBm, null while unknown), the worst port, its deviation from the nominal
    // power, the excess over the specification and the row's verdict ("" until every port
    // is measured). The test verdict is "" while a row is incomplete (or there is none),
    // else "fail" when a row failed, else "pass"; `worst` is the row of the largest excess.
    compute: function (config, state) {
        var referenceLevel = function (p, f) {
            var reading = state.reference[p][f];
            if (reading === null)
                return null;
            if (!state.adapterOn)
                return reading;
            return state.adapter[f] === null ? null : reading - state.adapter[f];
        };
        var rows = [];
        var complete = true;
        var failed = false;
        var worst = null;
        config.items.forEach(function (item, i) {
            item.rows.forEach(function (row, k) {
                var f = config.reference.indexOf(row[0]);
                var levels = [];
                for (var p = 0; p < config.countPorts; ++p) {
                    var ref = f < 0 ? null : referenceLevel(p, f);
                    if (i === 0)
                        levels.push(ref);
                    else
                        levels.push(ref === null || state.relative[i][p][k] === null ? null : state.relative[i][p][k] + ref);
                }
                var result = { item: i, frequency: row[0], nominal: item.power, spec: row[1], levels: levels,
                               worstPort: -1, deviation: null, excess: null, verdict: VERDICT_TYPE.EMPTY };
                if (levels.every(function (v) { return v !== null; })) {
                    levels.forEach(function (v, p) {
                        if (result.worstPort < 0 || Math.abs(v - item.power) > Math.abs(result.deviation)) {
                            result.worstPort = p;
                            result.deviation = v - item.power;
                        }
                    });
                    result.excess = Math.abs(result.deviation) - row[1];
                    result.verdict = Math.abs(result.deviation) <= row[1] ? VERDICT_TYPE.PASS : VERDICT_TYPE.FAIL;
                    if (result.verdict === VERDICT_TYPE.FAIL)
                        failed = true;
                    if (worst === null || result.excess > worst.excess)
                        worst = result;
                } else {
                    complete = false;
                }
                rows.push(result);
            });
        });
        var verdict = !complete || rows.length === 0 ? VERDICT_TYPE.EMPTY : failed ? VERDICT_TYPE.FAIL : VERDICT_TYPE.PASS;
        return { rows: rows, verdict: verdict, worst: complete ? worst : null };
    },

    // Recomputes, shows and keeps the results.
    update: function (save) {
        var config = PowerAccuracy.config;
        var results = PowerAccuracy.compute(config, PowerAccuracy.state);
        PowerAccuracy.results = results;
        PowerAccuracy.showReference();
        PowerAccuracy.showResults(results);
        PowerAccuracy.showPlots(results);
        setVerdict(document.getElementById('verdict_result'), results.verdict);
        setVerdict(document.getElementById('header_verdict'), results.verdict);
        if (!save)
            return;
        PowerAccuracy.save();
        REPORT.SetData('initialization/verdict', results.verdict);
        REPORT.SetData('initialization/resultTable', PowerAccuracy.summaryTable(results).toJSON());
    },

    // The main-table block: the row of the largest excess as a result-table row.
    summaryTable: function (results) {
        var row = { key: 'result', description: L('ShortName') };
        var worst = results.worst;
        if (worst) {
            row.description = LS('SummaryRow', worst.nominal, worst.frequency, worst.worstPort + 1);
            row.cells = { low: worst.nominal - worst.spec, res: worst.nominal + worst.deviation,
                          hi: worst.nominal + worst.spec,
                          ver: results.verdict === VERDICT_TYPE.EMPTY ? null : worst.verdict === VERDICT_TYPE.PASS };
        }
        return new ResultTable(null, [row], { decimals: 2, unit: L('dBm') });
    },

    // ---- the page

    layout: function (parts) {
        buildPageLayout(parts, function (add) {
            if (!parts.results)
                return;
            add('div', 'reference_heading', 'table_heading').appendChild(document.createTextNode(L('ReferenceTable')));
            add('div', 'reference_table');
            add('div', 'results_heading', 'table_heading').appendChild(document.createTextNode(L('Results')));
            add('div', 'results_table');
            add('div', 'plots');
            addVerdictLine(document.body);
        });
    },

    build: function (version) {
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        PowerAccuracy.layout({ controls: edit, instruction: edit, results: true });
        var loaded = version === 2 ? PowerAccuracy.loadConfig2('') : PowerAccuracy.loadConfig1('');
        if (loaded.code !== 0) {
            PowerAccuracy.config = null;
            TemplateConfig.showError(loaded.code);
            return false;
        }
        PowerAccuracy.config = loaded.config;
        PowerAccuracy.edit = edit;
        PowerAccuracy.state = PowerAccuracy.loadState();
        if (edit) {
            PowerAccuracy.buildControls();
            fillInstruction();
        }
        PowerAccuracy.update(false);
        return true;
    },

    buildControls: function () {
        var config = PowerAccuracy.config;
        var state = PowerAccuracy.state;
        var controls = document.getElementById('controls');
        var ports = [];
        for (var p = 1; p <= config.countPorts; ++p)
            ports.push(String(p));
        PowerAccuracy.portSelector = new Combobox('controls', L('Port'), ports, function (index) {
            state.port = index + 1;
            REPORT.SetData(PowerAccuracy.TABLE + 'port', JSON.stringify(state.port));
        });
        PowerAccuracy.portSelector.select.selectedIndex = state.port - 1;
        var button = function (id, text, onclick) {
            var element = controls.appendChild(createTextElement('button', text));
            element.id = id;
            element.onclick = onclick;
            return element;
        };
        button('sensor_button', L('MeasureReference'), function () { return PowerAccuracy.measureReference(); });
        button('execute_button', L('Execute'), function () { return PowerAccuracy.execute(); });
        button('adapter_button', L('LoadAdapter'), function () { return PowerAccuracy.loadAdapter(); });
        var label = controls.appendChild(document.createElement('label'));
        var toggle = label.appendChild(document.createElement('input'));
        toggle.type = 'checkbox';
        toggle.id = 'adapter_toggle';
        toggle.checked = state.adapterOn;
        toggle.onchange = function () { PowerAccuracy.setAdapter(toggle.checked); };
        label.appendChild(document.createTextNode(L('AdapterOn')));
    },

    setAdapter: function (on) {
        PowerAccuracy.state.adapterOn = on === true;
        PowerAccuracy.update(true);
    },

    // The reference table: frequency, adapter definition, and the reference level of every
    // port; in EDIT mode the adapter and level cells can be typed in.
    showReference: function () {
        var config = PowerAccuracy.config;
        var state = PowerAccuracy.state;
        var target = document.getElementById('reference_table');
        var table = document.createElement('table');
        table.setAttribute('print', 'table');
        table.setAttribute('type', 'data_table');
        var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
        head.appendChild(createTextElement('td', L('FrequencyMHz')));
        head.appendChild(createTextElement('td', L('AdapterDefinition')));
        for (var p = 1; p <= config.countPorts; ++p)
            head.appendChild(createTextElement('td', LS('ReferencePort', p)));
        var body = table.appendChild(document.createElement('tbody'));
        var cell = function (tr, value, onchange) {
            var td = tr.appendChild(document.createElement('td'));
            var text = value === null ? '' : value.toFixed(2);
            if (!PowerAccuracy.edit) {
                td.appendChild(document.createTextNode(text));
                return;
            }
            var input = td.appendChild(document.createElement('input'));
            input.value = text;
            input.onchange = function () {
                var typed = String(input.value).replace(/^\s+|\s+$/g, '');
                var number = typed.length === 0 ? null : configNumber(typed);
                if (typeof number === 'number' && isNaN(number))
                    number = null;
                onchange(number);
                PowerAccuracy.update(true);
            };
        };
        config.reference.forEach(function (f, k) {
            var tr = body.appendChild(document.createElement('tr'));
            tr.appendChild(createTextElement('td', String(f)));
            cell(tr, state.adapter[k], function (v) { state.adapter[k] = v; });
            state.reference.forEach(function (levels) {
                cell(tr, levels[k], function (v) { levels[k] = v; });
            });
        });
        while (target.firstChild)
            target.removeChild(target.firstChild);
        target.appendChild(table);
    },

    // The results: per power item a caption and per frequency the nominal power, every
    // port's level, the specification, the worst deviation and the row's result; the worst
    // cell of a failing row is shown in red bold.
    showResults: function (results) {
        var config = PowerAccuracy.config;
        var target = document.getElementById('results_table');
        var table = document.createElement('table');
        table.className = 'result_table';
        table.setAttribute('print', 'table');
        table.setAttribute('type', 'result_table');
        var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
        [L('FrequencyMHz'), L('NominalPower')].forEach(function (t) { head.appendChild(createTextElement('td', t)); });
        for (var p = 1; p <= config.countPorts; ++p)
            head.appendChild(createTextElement('td', LS('LevelPort', p)));
        [L('Specification'), L('Deviation'), L('Result')].forEach(function (t) {
            head.appendChild(createTextElement('td', t));
        });
        var body = table.appendChild(document.createElement('tbody'));
        var number = function (v) { return v === null ? '' : v.toFixed(2); };
        var item = -1;
        results.rows.forEach(function (row) {
            if (row.item !== item) {
                item = row.item;
                var caption = body.appendChild(document.createElement('tr'));
                caption.className = 'caption';
                var text = LS(item === 0 ? 'ReferenceItem' : 'PowerItem', config.items[item].power);
                if (config.lowLimit !== undefined && !isNaN(config.lowLimit) && config.items[item].power < config.lowLimit)
                    text += ' ' + L('Fixed');
                caption.appendChild(createTextElement('td', text)).colSpan = 5 + config.countPorts;
            }
            var tr = body.appendChild(document.createElement('tr'));
            tr.appendChild(createTextElement('td', String(row.frequency)));
            tr.appendChild(createTextElement('td', number(row.nominal)));
            row.levels.forEach(function (level, p) {
                var td = tr.appendChild(createTextElement('td', number(level)));
                if (p === row.worstPort && row.verdict === VERDICT_TYPE.FAIL)
                    td.className = 'worst_fail';
            });
            tr.appendChild(createTextElement('td', '\u00b1' + number(row.spec)));
            tr.appendChild(createTextElement('td', number(row.deviation)));
            var result = tr.appendChild(createTextElement('td', ResultTable.resultText(
                row.verdict === VERDICT_TYPE.PASS ? true : row.verdict === VERDICT_TYPE.FAIL ? false : null)));
            result.className = row.verdict;
        });
        while (target.firstChild)
            target.removeChild(target.firstChild);
        target.appendChild(table);
    },

    // A plot of the levels of every power item with at least min_count_points frequencies.
    showPlots: function (results) {
        var config = PowerAccuracy.config;
        var target = document.getElementById('plots');
        while (target.firstChild)
            target.removeChild(target.firstChild);
        PowerAccuracy.plots = [];
        config.items.forEach(function (item, i) {
            if (item.rows.length < config.minCountPoints)
                return;
            var element = target.appendChild(document.createElement('div'));
            element.id = 'plot_power_' + i;
            element.className = 'plot';
            var plot = new Plot(element.id, { title: LS('PowerItem', item.power), yName: L('dBm'),
                                              seriesName: function (index) { return LS('PortN', index + 1); } });
            var rows = results.rows.filter(function (row) { return row.item === i; });
            var data = { freq: rows.map(function (row) { return row.frequency; }), data: {}, limits: {} };
            for (var p = 0; p < config.countPorts; ++p)
                data.data[String(p)] = rows.map(function (row) { return row.levels[p] === null ? NaN : row.levels[p]; });
            data.limits['0'] = rows.map(function (row) { return item.power + row.spec; });
            data.limits['2'] = rows.map(function (row) { return item.power - row.spec; });
            plot.draw(data);
            PowerAccuracy.plots.push(plot);
        });
    },

    // ---- analyzer commands of the analyzer kind ("*IDN?")

    identify: function () {
        var kx = ENGINE.sendAndRead('*IDN?\n').indexOf('KX') >= 0;
        PowerAccuracy.commands = {
            power: function (dbm) {
                ENGINE.send('SOURce:POWer:LEVel:IMMediate:AMPLitude ' + String(dbm) + '\n');
            },
            receiver: kx ? function () {
                ENGINE.send('CALCulate:PARameter:DEFine R\n');
            } : function (port) {
                ENGINE.send('CALCulate:PARameter:DEFine R' + port + '\n');
                ENGINE.send('CALCulate:PARameter:SPORt ' + port + '\n');
            }
        };
        return PowerAccuracy.commands;
    },

    initialization: function () {
        var config = PowerAccuracy.config;
        if (!config)
            return;
        PowerAccuracy.step('ObjectCommandsIdentification')();
        PowerAccuracy.step('Default')();
        if (qt_ModeAppSRP !== qt_VNATemplateMode.EDIT)
            return;
        PowerAccuracy.step('SetPort')(1);
        PowerAccuracy.step('setPower')(config.items[0].power);
    },

    // The version's step function of that name; a step the version does not define runs the
    // shared sequence.
    step: function (name) {
        var prefix = PowerAccuracy.config.version === 2 ? 'pa2_' : 'pa_';
        return window[prefix + name] || PowerAccuracy.sharedSteps[name];
    },

    sharedSteps: {
        ObjectCommandsIdentification: function () { return PowerAccuracy.cmds(); },
        SetPort2: function (port, ifbw, dbm, points) {
            return PowerAccuracy.demoMode ? PowerAccuracy.demo.item(port, ifbw, dbm, points)
                                          : PowerAccuracy.analyzer.item(port, ifbw, dbm, points);
        },
        setPower: function (dbm) { PowerAccuracy.cmds().power(dbm); }
    },

    // Set by the demo steps: nothing is sent.
    demoMode: false,

    // The command set, asked for once (in demo mode one that sends nothing).
    cmds: function () {
        if (!PowerAccuracy.commands && PowerAccuracy.demoMode)
            PowerAccuracy.commands = { power: function () {}, receiver: function () {} };
        return PowerAccuracy.commands || PowerAccuracy.identify();
    },

    sweep: function () {
        ENGINE.send('INITiate:CONTinuous 1\n');
        ENGINE.send('TRIGger:SEQuence:SOURce BUS\n');
        ENGINE.send('TRIGger:SEQuence:SINGle\n');
        return ENGINE.sendAndRead('*OPC?\n') === '1';
    },

    // Error messages of the steps.
    fail: function (text) {
        ENGINE.signalCloseMessage();
        ENGINE.ShowMessage(L('PowerSensorError'), text, qt_Buttons.OK);
        return false;
    },

    sensorError: function (answer) {
        return PowerAccuracy.fail(LS('SensorErrorText', answer.StrError === undefined ? '' : answer.StrError));
    },

    // ---- reference level with the power sensor (active port p)

    // The levels (dBm) of port `port` at the reference frequencies, stored only when every
    // frequency was read. False when a step stopped.
    measureReference: function () {
        var config = PowerAccuracy.config;
        var port = PowerAccuracy.state.port;
        var steps = PowerAccuracy.step;
        qt_JSCanceled = false;
        ENGINE.ShowMessage(L('Information'), L('Zeroing'));
        steps('Default')();
        steps('SetPort')(port);
        var probe = POWER_METER.GetPower(10e6);
        if (probe.cancel === true || isCanceled())
            return PowerAccuracy.stop(false);
        if (probe.dllError === true)
            return PowerAccuracy.fail(L('CantConnect'));
        steps('PowerOff')();
        if (!ENGINE.sleepJs(1000, true))
            return PowerAccuracy.stop(true);
        var zeroing = POWER_METER.Zeroing();
        if (zeroing.cancel === true || isCanceled())
            return PowerAccuracy.stop(true);
        if (zeroing.dllError === true) {
            steps('PowerOn')(0);
            return PowerAccuracy.fail(L('CantConnect'));
        }
        if (zeroing.CodeError !== undefined && Number(zeroing.CodeError) !== 0) {
            steps('PowerOn')(0);
            return PowerAccuracy.sensorError(zeroing);
        }
        ENGINE.ShowMessage(L('Information'), L('Measuring'));
        steps('PowerOn')(config.items[0].power);
        steps('SetFrequency')(10e6, true);
        if (!ENGINE.sleepJs(100, true))
            return PowerAccuracy.stop(false);
        var check = POWER_METER.GetPower(10e6);
        if (check.cancel === true || isCanceled())
            return PowerAccuracy.stop(false);
        if (check.dllError === true)
            return PowerAccuracy.fail(L('CantConnect'));
        var levels = [];
        for (var k = 0; k < config.reference.length; ++k) {
            var hz = Math.round(config.reference[k] * 1e6);
            steps('SetFrequency')(hz, false);
            if (!ENGINE.sleepJs(100, true) || qt_JSCanceled === true)
                return PowerAccuracy.stop(false);
            var answer = steps('GetPowers')(hz);
            if (answer.cancel === true || isCanceled())
                return PowerAccuracy.stop(false);
            if (answer.dllError === true)
                return PowerAccuracy.fail(L('CantConnect'));
            if (Number(answer.CodeError) === PowerAccuracy.OUT_OF_RANGE)
                return PowerAccuracy.fail(LS('OutOfRange', config.reference[k]));
            if (answer.CodeError !== undefined && Number(answer.CodeError) !== 0)
                return PowerAccuracy.sensorError(answer);
            var watts = answer.Power;
            // A reading that is no positive number has no level: nothing is stored.
            if (typeof watts !== 'number' || !isFinite(watts) || !(watts > 0))
                return PowerAccuracy.fail(L('InvalidReading'));
            levels.push(30 + 10 * Math.log(watts) / Math.LN10);
        }
        PowerAccuracy.state.reference[port - 1] = levels;
        PowerAccuracy.update(true);
        ENGINE.signalCloseMessage();
        qt_JSCanceled = false;
        return true;
    },

    // Ends a step the operator cancelled; with `sourceOff` the source is switched on again.
    stop: function (sourceOff) {
        if (sourceOff)
            PowerAccuracy.step('PowerOn')(0);
        ENGINE.signalCloseMessage();
        qt_JSCanceled = false;
        return false;
    },

    // ---- the analyzer's levels relative to the reference (active port p)

    execute: function () {
        var config = PowerAccuracy.config;
        var state = PowerAccuracy.state;
        var port = state.port;
        if (state.adapterOn && state.adapter.some(function (v) { return v === null; })) {
            ENGINE.ShowMessage(L('Attention'), L('AdapterEmpty'), qt_Buttons.OK);
            return false;
        }
        if (state.reference[port - 1].some(function (v) { return v === null; })) {
            ENGINE.ShowMessage(L('Attention'), L('ReferenceEmpty'), qt_Buttons.OK);
            return false;
        }
        qt_JSCanceled = false;
        ENGINE.ShowMessage(L('Information'), L('Measuring'));
        var hz = config.reference.map(function (f) { return Math.round(f * 1e6); });
        var segments = ['5', '0', '0', '0', '0', '0', String(hz.length)];
        hz.forEach(function (f) { segments.push(String(f), String(f), '1'); });
        var steps = PowerAccuracy.step;
        steps('SetPort')(port);
        if (!steps('MEMorizeNull')(segments.join(','), config.items[0].ifbw, config.items[0].power))
            return PowerAccuracy.stop(false);
        var relative = [];
        for (var i = 1; i < config.items.length; ++i) {
            var item = config.items[i];
            var read = steps('SetPort2')(port, item.ifbw, item.power, hz.length);
            if (!read)
                return PowerAccuracy.stop(false);
            var values = [];
            for (var k = 0; k < item.rows.length; ++k) {
                var index = read.frequency.indexOf(Math.round(item.rows[k][0] * 1e6));
                // A frequency the sweep does not hold ends the measurement.
                if (index < 0) {
                    ENGINE.signalCloseMessage();
                    ENGINE.ShowMessage(L('Attention'), LS('FrequencyNotFound', item.rows[k][0]), qt_Buttons.OK);
                    return false;
                }
                values.push(read.values[index]);
            }
            relative.push(values);
        }
        relative.forEach(function (values, n) { state.relative[n + 1][port - 1] = values; });
        state.port = port % config.countPorts + 1;
        if (PowerAccuracy.portSelector)
            PowerAccuracy.portSelector.select.selectedIndex = state.port - 1;
        PowerAccuracy.update(true);
        ENGINE.signalCloseMessage();
        qt_JSCanceled = false;
        return true;
    },

    // The adapter definition (dB per reference frequency) from a Touchstone two-port file:
    // its S21 magnitude at each reference frequency.
    loadAdapter: function () {
        if (!(LOAD_FILE.Load('s2p;') > 0))
            return false;
        var file = LOAD_FILE.GetAll(qt_FileInfo.Freq_units.MHz, qt_FileInfo.Format.DB);
        if (!(file.frequency instanceof Array) || !(file.S21amp instanceof Array))
            return false;
        var config = PowerAccuracy.config;
        var adapter = config.reference.map(function (f) {
            var index = file.frequency.indexOf(f);
            return index < 0 ? null : -file.S21amp[index];
        });
        PowerAccuracy.state.adapter = adapter;
        PowerAccuracy.update(true);
        return true;
    },

    // ---- page functions

    slotUpdate: function () {
        if (PowerAccuracy.config)
            PowerAccuracy.update(PowerAccuracy.edit);
    },

    clearTable: function () {
        if (!PowerAccuracy.config)
            return;
        REPORT.Clear('initialization');
        PowerAccuracy.state = PowerAccuracy.loadState();
        PowerAccuracy.update(false);
    },

    finishPrint: function () {
        var roles = { header_title: 'main_header', config_error: 'main_header', reference_heading: 'header',
                      results_heading: 'header', verdict_line: 'main_header' };
        (PowerAccuracy.plots || []).forEach(function (plot) { roles[plot.element.id] = 'plot'; });
        PrintLayout.arrange(roles, 'header');
        REPORT.setPrintReady();
    },

    instruction: function (version) {
        PowerAccuracy.layout({ instruction: true });
        showInstructionView(function () {
            var loaded = version === 2 ? PowerAccuracy.loadConfig2('') : PowerAccuracy.loadConfig1('');
            if (loaded.code !== 0)
                TemplateConfig.showError(loaded.code);
        });
    },

    // ---- analyzer sequences of the steps (each version's script.js wraps them)

    analyzer: {
        preset: function () {
            ENGINE.send('ABORt\n');
            ENGINE.send('SYSTem:PRESet\n');
            PowerAccuracy.cmds().power(0);
        },

        // Source off, or on at `dbm`.
        output: function (on, dbm) {
            ENGINE.send('OUTPut:STATe ' + (on ? '1' : '0') + '\n');
            if (on)
                PowerAccuracy.cmds().power(dbm);
        },

        // A zero-span sweep at `hz`; `first` sets the sweep up.
        frequency: function (hz, first) {
            if (first) {
                ENGINE.send('SENSe1:SWEep:TYPE LINear\n');
                ENGINE.send('SENSe1:BANDwidth 10e3\n');
            }
            ENGINE.send('SENSe1:FREQuency:CENTer ' + hz + '\n');
            if (first)
                ENGINE.send('SENSe1:FREQuency:SPAN 0\n');
            return PowerAccuracy.sweep();
        },

        // The reference sweep over the segments, memorised: later sweeps show the ratio.
        memorize: function (segments, ifbw, dbm) {
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
            ENGINE.send('CALCulate1:SELected:MATH:FUNCtion OFF\n');
            ENGINE.send('SENSe1:SEGMent:DATA ' + segments + '\n');
            ENGINE.send('SENSe1:BANDwidth:RESolution ' + String(ifbw) + '\n');
            PowerAccuracy.cmds().power(dbm);
            if (!PowerAccuracy.sweep())
                return false;
            ENGINE.send('CALCulate:SELected:MATH:MEMorize\n');
            ENGINE.send('CALCulate:SELected:MATH:FUNCtion DIVide\n');
            return true;
        },

        // One sweep of an item: {frequency (Hz), values (dB relative to the reference)}, null
        // when the sweep or a reply failed.
        item: function (port, ifbw, dbm, points) {
            PowerAccuracy.cmds().receiver(port);
            ENGINE.send('SENSe1:BANDwidth:RESolution ' + String(ifbw) + '\n');
            PowerAccuracy.cmds().power(dbm);
            if (!PowerAccuracy.sweep())
                return null;
            var frequency = Analyzer.numbers('SENSe1:FREQuency:DATA?\n', points);
            if (frequency === null)
                return null;
            var data = Analyzer.numbers('CALCulate1:TRACe1:DATA:FDATa?\n', 2 * points);
            if (data === null)
                return null;
            return { frequency: frequency.map(Math.round),
                     values: data.filter(function (v, i) { return i % 2 === 0; }) };
        }
    },

    // Canned answers of the demo steps: levels close to nominal. Nothing is sent.
    demo: {
        item: function (port, ifbw, dbm, points) {
            var config = PowerAccuracy.config;
            var frequency = config.reference.map(function (f) { return Math.round(f * 1e6); });
            return { frequency: frequency, values: frequency.map(function (f, k) {
                return dbm - config.items[0].power + 0.05 * Math.sin(k + port);
            }) };
        }
    }
};
