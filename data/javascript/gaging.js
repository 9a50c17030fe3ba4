// The connector gauging pages: the operator measures the pin depth of each port's connector
// with a gauge and types the reading (mm); a reading passes within the connector's limits.
// Version 1 takes the ports, connectors and limits from the configuration; version 2 offers
// the configured connectors per port, preselects the analyzer's own, and takes the limits of
// the chosen connector from the table below.
//
// The step functions (gc_Default / gc2_Default) come from script.js, or script_demo.js in
// demo mode.

var Gaging = {
    // Lower and upper pin depth (mm) per normalised connector name.
    LIMITS: {
        Type_N50_M_: [5.26, 5.36],
        Type_N50_F_: [5.18, 5.26],
        '3_5mm_M_': [-0.08, 0],
        '3_5mm_F_': [-0.08, 0],
        '2_4mm_M_': [-0.08, 0],
        '2_4mm_F_': [-0.08, 0],
        '2_92mm_M_': [-0.08, 0],
        '2_92mm_F_': [-0.08, 0],
        '2_4mm_M': [-0.08, 0],
        '2_4mm_F': [-0.08, 0],
        Type_N75_M_: [5.28, 5.36],
        Type_N75_F_: [5.18, 5.26],
        Type_F_M_: [5.28, 5.36],
        Type_F_F_: [5.18, 5.26],
        '7_16_M_': [1.47, 1.77],
        '7_16_F_': [1.77, 2.07],
        APC_7: [5.18, 5.26]
    },

    // An analyzer's connector list shorter than this is no list.
    MIN_CONNECTOR_TEXT: 5,

    version: 1,
    rows: null,     // per port: {name, connector, limits: [lower, upper] or null}
    options: null,  // version 2: the configured connector names
    readings: null, // per port: mm or null
    table: null,
    edit: false,

    // The key of a connector name: "-", "/" and "." become "_", and the first blank goes.
    normalise: function (name) {
        return String(name).replace(/[-\/.]/g, '_').replace(' ', '');
    },

    // [lower, upper] of a connector name, or null for a connector without limits.
    limitsOf: function (name) {
        var key = Gaging.normalise(name);
        return Object.prototype.hasOwnProperty.call(Gaging.LIMITS, key) ? Gaging.LIMITS[key].slice() : null;
    },

    // The shown name of a connector: the page's text "cb_<key>", else the name as configured.
    displayName: function (name) {
        var key = 'cb_' + Gaging.normalise(name);
        var text = L(key);
        return text === key ? String(name) : text;
    },

    // [lower, upper] of finite numbers with lower <= upper, or null.
    limitPair: function (value) {
        if (!(value instanceof Array) || value.length !== 2)
            return null;
        var pair = [configNumber(value[0]), configNumber(value[1])];
        return isNaN(pair[0]) || isNaN(pair[1]) || pair[0] > pair[1] ? null : pair;
    },

    // Version 1: {code, rows} from the port count ("count_ports", else "countPorts") and per
    // port n the elements port, type, conector and limit below "config/ports/port_<n>", or
    // "config/port_<n>" when there is no ports element.
    loadPorts: function (base) {
        var read = function (path) {
            var text = REPORT.GetData((base || '') + 'config/' + path);
            return text === null || text === undefined ? '' : String(text);
        };
        var countText = read('count_ports') || read('countPorts');
        if (countText === '')
            return { code: TemplateConfig.MISSING };
        var count = configInteger(countText);
        if (!(count >= 1))
            return { code: TemplateConfig.BAD_COUNT };
        var group = read('ports/port_1/limit') !== '' ? 'ports/' : '';
        var rows = [];
        for (var n = 1; n <= count; ++n) {
            var prefix = group + 'port_' + n + '/';
            var limits = Gaging.limitPair(Convert.JSON_parse(read(prefix + 'limit')));
            if (!limits)
                return { code: TemplateConfig.BAD_LIMITS };
            rows.push({ name: read(prefix + 'port'), type: read(prefix + 'type'), gender: read(prefix + 'conector'),
                        limits: limits });
        }
        return { code: 0, rows: rows };
    },

    // A list of names from a configuration block value: an array, JSON text of one, or a
    // comma-separated text.
    names: function (value) {
        if (value instanceof Array)
            return value.map(function (v) { return String(v).replace(/^\s+|\s+$/g, ''); });
        if (value && typeof value === 'object') {
            // One element per name: the block of a list written as elements.
            var list = [];
            for (var key in value) {
                if (Object.prototype.hasOwnProperty.call(value, key))
                    list = list.concat(Gaging.names(value[key]));
            }
            return list;
        }
        var text = String(value === null || value === undefined ? '' : value).replace(/^\s+|\s+$/g, '');
        if (text === '')
            return [];
        var parsed = text.charAt(0) === '[' ? Convert.JSON_parse(text) : null;
        if (parsed instanceof Array)
            return Gaging.names(parsed);
        return text.split(',').map(function (v) { return v.replace(/^\s+|\s+$/g, ''); });
    },

    // The analyzer's own connectors ("main/device_info/connectors", comma-separated); none when
    // the text is shorter than MIN_CONNECTOR_TEXT.
    analyzerConnectors: function () {
        var text = String(REPORT.GetData('main/device_info/connectors') || '');
        if (text.replace(/^\s+|\s+$/g, '').length < Gaging.MIN_CONNECTOR_TEXT)
            return [];
        return Gaging.names(text).filter(function (name) { return name.length > 0; });
    },

    // Version 2: {code, rows, options} from the configuration block's ports and connectors;
    // each port gets the analyzer's connector of that port when the analyzer lists exactly
    // one per port, else the first configured connector.
    loadConnectors: function (base) {
        var block = REPORT.GetConfigBlock((base || '') + 'config');
        if (!block || typeof block !== 'object')
            return { code: TemplateConfig.MISSING };
        var ports = Gaging.names(block.ports).filter(function (name) { return name.length > 0; });
        var options = Gaging.names(block.connectors).filter(function (name) { return name.length > 0; });
        if (ports.length === 0 || options.length === 0)
            return { code: TemplateConfig.MISSING };
        var analyzer = Gaging.analyzerConnectors();
        var own = analyzer.length === ports.length;
        return { code: 0, options: options, rows: ports.map(function (name, i) {
            var connector = own ? analyzer[i] : options[0];
            return { name: name, connector: connector, limits: Gaging.limitsOf(connector) };
        }) };
    },

    // ---- the page

    build: function (version) {
        var G = Gaging;
        G.version = version;
        G.edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        JudgedPage.layout(false);
        var loaded = version === 1 ? G.loadPorts('') : G.loadConnectors('');
        if (loaded.code !== 0) {
            TemplateConfig.showError(loaded.code);
            return false;
        }
        G.rows = loaded.rows;
        G.options = loaded.options || null;
        G.readings = G.rows.map(function () { return null; });
        if (version === 2)
            G.restoreConnectors();
        G.table = new EntryTable('table_result', G.rows.map(function (row) {
            return version === 1 ? [G.portText(row), G.limitText(row, 0)] : [row.name, '', G.limitText(row, 0)];
        }), {
            headers: version === 1 ? [L('Port'), L('LowerLimit'), L('MeasuredValue'), L('UpperLimit'), L('Result')]
                                   : [L('Port'), L('Connector'), L('LowerLimit'), L('MeasuredValue'), L('UpperLimit'),
                                      L('Result')],
            inputs: 1,
            computed: 1,
            editable: G.edit,
            format: function (value) { return value.toFixed(2); },
            onEnter: function (row, column, value) { G.enter(row, value); }
        });
        G.rows.forEach(function (row, r) { G.table.setComputed(r, 0, G.limitText(row, 1)); });
        if (version === 1)
            G.mergeEqualLimits();
        else
            G.connectorCells();
        G.restoreReadings();
        G.check(false);
        return true;
    },

    // Version 1: the port's name (the text of "Loops" for loops), connector type and gender.
    portText: function (row) {
        var parts = [row.name === 'Loops' ? L('Loops') : row.name];
        if (row.type)
            parts.push(L(row.type));
        if (row.gender)
            parts.push(L(row.gender));
        return parts.filter(function (p) { return p !== ''; }).join(' ');
    },

    limitText: function (row, index) {
        return row.limits ? row.limits[index].toFixed(2) : '';
    },

    // Version 1: limits equal on every port are shown once, across all rows.
    mergeEqualLimits: function () {
        var rows = Gaging.rows;
        var equal = rows.every(function (row) {
            return row.limits[0] === rows[0].limits[0] && row.limits[1] === rows[0].limits[1];
        });
        if (!equal || rows.length < 2)
            return;
        var body = Gaging.table.table.tBodies[0];
        [1, 3].forEach(function (column, k) {
            for (var r = rows.length - 1; r >= 1; --r)
                body.rows[r].removeChild(body.rows[r].cells[column - k]);
            body.rows[0].cells[column].rowSpan = rows.length;
        });
    },

    // Version 2: the connector cell of each row, a selector in EDIT mode.
    connectorCells: function () {
        var G = Gaging;
        var body = G.table.table.tBodies[0];
        G.rows.forEach(function (row, r) {
            var cell = body.rows[r].cells[1];
            while (cell.firstChild)
                cell.removeChild(cell.firstChild);
            if (!G.edit) {
                cell.appendChild(document.createTextNode(G.displayName(row.connector)));
                return;
            }
            var select = cell.appendChild(document.createElement('select'));
            select.setAttribute('data-row', String(r));
            var names = G.options.slice();
            if (names.indexOf(row.connector) < 0)
                names.unshift(row.connector);
            names.forEach(function (name) {
                var option = select.appendChild(createTextElement('option', G.displayName(name)));
                option.value = name;
            });
            select.selectedIndex = names.indexOf(row.connector);
            select.onchange = function () { G.choose(r, select.value); };
        });
    },

    // Version 2: another connector on port `r`: its limits, and the readings judged again.
    choose: function (r, name) {
        var G = Gaging;
        var row = G.rows[r];
        row.connector = name;
        row.limits = G.limitsOf(name);
        G.table.table.tBodies[0].rows[r].cells[2].textContent = G.limitText(row, 0);
        G.table.setComputed(r, 0, G.limitText(row, 1));
        G.check(true);
    },

    // Version 2: the connectors and limits kept in the report replace the defaults.
    restoreConnectors: function () {
        var connectors = Convert.JSON_parse(String(REPORT.GetData('initialization/connectors') || ''));
        var limits = Convert.JSON_parse(String(REPORT.GetData('initialization/limits') || ''));
        if (!(connectors instanceof Array) || connectors.length !== Gaging.rows.length)
            return;
        Gaging.rows.forEach(function (row, r) {
            if (typeof connectors[r] !== 'string' || connectors[r] === '')
                return;
            row.connector = connectors[r];
            var pair = limits instanceof Array ? Gaging.limitPair(limits[r]) : null;
            row.limits = pair || Gaging.limitsOf(row.connector);
        });
    },

    restoreReadings: function () {
        Gaging.table.restoreReadings('initialization/result', Gaging.readings, function () { return true; },
                                     function (mm) { return mm.toFixed(2); });
    },

    initialization: function () {
        if (!Gaging.rows)
            return;
        if (Gaging.version === 1)
            gc_Default();
        else
            gc2_Default();
    },

    enter: function (r, value) {
        Gaging.readings[r] = value;
        Gaging.check(true);
    },

    // true, false, or null without a reading or limits.
    judge: function (row, reading) {
        if (reading === null || !row.limits)
            return null;
        return reading >= row.limits[0] && reading <= row.limits[1];
    },

    // Judges every port, shows results and verdict and (store, in EDIT mode) keeps readings,
    // per-port verdicts, the verdict, the result table and in version 2 connectors and limits.
    check: function (store) {
        var G = Gaging;
        var verdicts = [];
        var rows = [];
        G.rows.forEach(function (row, r) {
            var ver = G.judge(row, G.readings[r]);
            verdicts.push(ver);
            rows.push({ filled: ver !== null, pass: ver === true });
            G.table.setResult(r, ver === true ? VERDICT_TYPE.PASS : ver === false ? VERDICT_TYPE.FAIL : VERDICT_TYPE.EMPTY);
        });
        var verdict = pageVerdict(rows);
        JudgedPage.showVerdict(verdict);
        if (!store || !G.edit)
            return verdict;
        REPORT.SetData('initialization/result', JSON.stringify(G.readings));
        REPORT.SetData('initialization/verdicts', JSON.stringify(verdicts));
        REPORT.SetData('initialization/verdict', verdict);
        if (G.version === 2) {
            REPORT.SetData('initialization/connectors', JSON.stringify(G.rows.map(function (row) { return row.connector; })));
            REPORT.SetData('initialization/limits', JSON.stringify(G.rows.map(function (row) { return row.limits; })));
        }
        REPORT.SetData('initialization/resultTable', G.resultTable(verdicts).toJSON());
        return verdict;
    },

    // The summary for the main table: one row per port with its limits and reading in mm.
    resultTable: function (verdicts) {
        var G = Gaging;
        return new ResultTable(null, G.rows.map(function (row, r) {
            var description = G.version === 1 ? G.portText(row) : row.name + ' ' + G.displayName(row.connector);
            return { key: 'gc' + r, description: description, decimals: 2, unit: L('mm'),
                     cells: { low: row.limits ? row.limits[0] : null, res: G.readings[r],
                              hi: row.limits ? row.limits[1] : null, ver: verdicts[r] } };
        }));
    },

    clearTable: function () {
        var G = Gaging;
        if (!G.rows)
            return;
        REPORT.Clear('initialization');
        G.table.clearReadings(G.readings);
        G.check(false);
    },

    // ---- analyzer steps (script.js): the preset of every check page

    analyzer: {
        preset: function () {
            ENGINE.send('ABORt\n');
            ENGINE.send('SYSTem:PRESet\n');
            ENGINE.send('OUTPut:STATe 0\n');
        }
    },

    instruction: function (version) {
        JudgedPage.instruction(function () {
            var loaded = version === 1 ? Gaging.loadPorts('') : Gaging.loadConnectors('');
            if (loaded.code !== 0)
                TemplateConfig.showError(loaded.code);
        });
    }
};
