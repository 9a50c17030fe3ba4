// What the tests judged per frequency range in the page share (trace noise, spurious): their
// configuration, the analyzer's segment table of the ranges, the verdict rules and the block
// that summarises them in the main table.

var RangeTest = {
    // The checked configuration below `base` ("" for the page's own item): {code, config}
    // with `ranges` ([start MHz, stop MHz, points, IF bandwidth Hz, specification]),
    // `sources` (port numbers within `countPorts` when known), `power` and the values of
    // `optional` keys as they are. Every number that goes to the analyzer is checked here.
    load: function (base, optional, portCount) {
        var loaded = TemplateConfig.load(['under_range', 'source_ports', 'power'], optional, base);
        if (loaded.code !== 0)
            return { code: loaded.code };
        var values = loaded.values;
        var rows = values.under_range;
        if (!(rows instanceof Array) || rows.length === 0)
            return { code: TemplateConfig.BAD_SEGMENTS };
        var ranges = [];
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i] instanceof Array && rows[i].length >= 5 ? rows[i] : [];
            var range = [configNumber(row[0]), configNumber(row[1]), configInteger(row[2]), configNumber(row[3]),
                         configNumber(row[4])];
            if (range.some(isNaN) || range[0] < 0 || range[1] < range[0] || range[2] < 1 || range[3] <= 0)
                return { code: TemplateConfig.BAD_SEGMENTS };
            ranges.push(range);
        }
        var power = configNumber(values.power);
        if (isNaN(power))
            return { code: TemplateConfig.BAD_SEGMENTS };
        var sources = values.source_ports instanceof Array ? values.source_ports.map(configInteger) : [];
        var inRange = function (port) { return port >= 1 && (portCount === undefined || port <= portCount); };
        if (sources.length === 0 || !sources.every(inRange)
            || sources.some(function (port, index) { return sources.indexOf(port) !== index; }))
            return { code: TemplateConfig.BAD_PORTS };
        var config = { ranges: ranges, sources: sources, power: power, values: values };
        return { code: 0, config: config };
    },

    // The number as the analyzer gets it: a plain decimal text (never an exponent form that a
    // command could misread).
    number: function (value) {
        var text = String(value);
        return /e/i.test(text) ? value.toFixed(6).replace(/\.?0+$/, '') : text;
    },

    // "SENSe1:SEGMent:DATA" list of the ranges: 5, 0, 1, 0, 0, 0, the count, and per range its
    // start and stop in Hz, its points (divided by `divisor`, at least 1) and IF bandwidth.
    segments: function (ranges, divisor) {
        var list = ['5', '0', '1', '0', '0', '0', String(ranges.length)];
        ranges.forEach(function (range) {
            var points = Math.max(1, Math.floor(range[2] / (divisor || 1)));
            list.push(String(Math.round(range[0] * 1e6)), String(Math.round(range[1] * 1e6)), String(points),
                      RangeTest.number(range[3]));
        });
        return list.join(',');
    },

    // "S" with the receiver and the source port, a point between them from two digits on.
    sName: function (receiver, source) {
        return receiver < 10 && source < 10 ? 'S' + receiver + source : 'S' + receiver + '.' + source;
    },

    // The verdict of values against an upper specification: pass when every value is at most
    // it, fail when one is above, empty while one is missing (null).
    verdict: function (values, specification) {
        if (values.length === 0 || values.some(function (v) { return typeof v !== 'number' || !isFinite(v); }))
            return VERDICT_TYPE.EMPTY;
        return values.every(function (v) { return v <= specification; }) ? VERDICT_TYPE.PASS : VERDICT_TYPE.FAIL;
    },

    // The verdict the main table shows for a stored verdict text.
    mainVerdict: function (text) {
        var value = text === null || text === undefined ? '' : String(text);
        if (value === 'pass' || value === 'PASS')
            return VERDICT_TYPE.PASS;
        return value.length > 0 ? VERDICT_TYPE.FAIL : VERDICT_TYPE.EMPTY;
    },

    // The main-table block of a test below `base`: a head row with the test's name and one row
    // per range (band, not regulated below, the specification above, the stored maximum with
    // `decimals` and the range's verdict).
    summary: function (base, maxima, verdicts, decimals, unit) {
        var loaded = RangeTest.load(base, []);
        var table = null;
        if (loaded.code === 0) {
            var rows = [{ caption: true, description: L('FullName') }];
            loaded.config.ranges.forEach(function (range, i) {
                var max = maxima instanceof Array ? maxima[i] : null;
                var ver = verdicts instanceof Array ? verdicts[i] : null;
                rows.push({ key: 'range' + i, description: createStrBand(range[0], range[1]),
                            cells: { low: L('NonRegulated'), res: typeof max === 'number' ? max : null, hi: range[4],
                                     ver: ver === true || ver === 'pass' ? true
                                        : ver === false || ver === 'fail' ? false : null } });
            });
            table = new ResultTable(null, rows, { decimals: decimals, unit: unit });
        }
        var verdict = RangeTest.mainVerdict(REPORT.GetData(base + 'initialization/verdict'));
        return {
            getTableResult: function () { return table ? [table.render()] : ['NONE']; },
            getVerdict: function () { return verdict; }
        };
    },

    // The start of a page: the header, in EDIT mode the operator instruction, and the
    // configuration `load` gives (with the analyzer's port count in EDIT mode); null after its
    // error is shown.
    startPage: function (load) {
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        var body = document.body;
        PageHeader.create(body);
        var loaded = load(edit ? ENGINE.getPortCount() : undefined);
        if (edit) {
            body.appendChild(document.createElement('div')).id = 'instruction';
            fillInstruction();
        }
        PageHeader.fill();
        if (loaded.code !== 0) {
            TemplateConfig.showError(loaded.code);
            return null;
        }
        return loaded.config;
    },

    // The page's table of results (printed and exported as a result table) with the column of
    // the measured item named `item`; its body.
    resultTable: function (item) {
        var table = document.body.appendChild(document.createElement('table'));
        table.id = 'results';
        table.className = 'result_table';
        table.setAttribute('print', 'table');
        table.setAttribute('type', 'result_table');
        var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
        [L('Range'), L('Specification'), item, L('MeasuredValue'), L('Result'), L('Maximum')].forEach(
            function (text) { head.appendChild(createTextElement('td', text)); });
        return table.appendChild(document.createElement('tbody'));
    },

    verdictLine: function () {
        addVerdictLine(document.body);
    },

    // A saved JSON list of the report; null when it is none.
    savedList: function (path) {
        var list = Convert.JSON_parse(String(REPORT.GetData(path) || ''));
        return list instanceof Array ? list : null;
    }
};
