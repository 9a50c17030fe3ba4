// What the reduced relatives of the Accuracy Test share (the reflection page and the
// uncorrected-parameter and stability page): their configuration read key by key, the
// segment sweep and calibration wait on the analyzer, saved steps and the result table fed by
// the computation.

// A configuration read one key at a time below "config/": the first key that is missing or
// unusable stops the reading and leaves its error text in `error`.
function KeyConfig() {
    this.error = null;
    this.min = NaN;
    this.max = NaN;
}

KeyConfig.MAX_ROWS = 99;

KeyConfig.prototype.text = function (path) {
    var value = REPORT.GetData('config/' + path);
    return value === null || value === undefined ? '' : String(value).replace(/^\s+|\s+$/g, '');
};

KeyConfig.prototype.has = function (path) {
    return this.text(path).length > 0;
};

KeyConfig.prototype.fail = function (path, detail) {
    if (this.error === null)
        this.error = "Error load 'config/" + path + "'." + (detail ? ' ' + detail : '');
    return null;
};

// A number of the configuration; "MIN" and "MAX" stand for the frequency limits once read.
KeyConfig.prototype.cell = function (text) {
    var t = String(text).replace(/^[\s"']+|[\s"']+$/g, '');
    if (t === 'MIN')
        return this.min;
    if (t === 'MAX')
        return this.max;
    return configNumber(t);
};

KeyConfig.prototype.number = function (path) {
    if (this.error !== null)
        return null;
    var value = this.cell(this.text(path));
    return isNaN(value) ? this.fail(path) : value;
};

KeyConfig.prototype.integer = function (path, low, high) {
    var value = this.number(path);
    if (value === null)
        return null;
    return Math.floor(value) === value && value >= low && value <= high ? value : this.fail(path);
};

KeyConfig.prototype.flag = function (path) {
    if (this.error !== null)
        return null;
    var text = this.text(path).toLowerCase();
    if (text !== 'true' && text !== 'false' && text !== '1' && text !== '0')
        return this.fail(path);
    return text === 'true' || text === '1';
};

// Limit rows [start, stop, value...] of at least `width` numbers, kept within min_freq to
// max_freq (rows wholly outside are dropped), at most MAX_ROWS. Written as JSON rows, a
// single row, or rows without the outer brackets.
KeyConfig.prototype.rows = function (path, width) {
    if (this.error !== null)
        return null;
    var rows = KeyConfig.parseRows(this.text(path), this.min, this.max, width);
    return rows && rows.length > 0 ? rows : this.fail(path);
};

KeyConfig.parseRows = function (text, min, max, width) {
    var t = String(text).replace(/"/g, '').replace(/\bMIN\b/g, String(min)).replace(/\bMAX\b/g, String(max))
        .replace(/^\s+|\s+$/g, '');
    if (!/^\[\s*\[/.test(t))
        t = '[' + t + ']';
    var parsed = Convert.JSON_parse(t);
    if (!(parsed instanceof Array) || parsed.length > KeyConfig.MAX_ROWS)
        return null;
    var rows = [];
    for (var i = 0; i < parsed.length; ++i) {
        if (!(parsed[i] instanceof Array) || parsed[i].length < width)
            return null;
        var row = parsed[i].map(configNumber);
        for (var k = 0; k < row.length; ++k) {
            if (isNaN(row[k]))
                return null;
        }
        if (row[0] > row[1])
            return null;
        if (!isNaN(min) && !isNaN(max)) {
            if (row[1] < min || row[0] > max)
                continue;
            row[0] = Math.max(row[0], min);
            row[1] = Math.min(row[1], max);
        }
        rows.push(row);
    }
    return rows;
};

// The frequency limits; true when both are there.
KeyConfig.prototype.limits = function () {
    var min = this.number('min_freq');
    var max = this.number('max_freq');
    if (min === null || max === null)
        return false;
    if (!(min >= 0 && max > min)) {
        this.fail('max_freq');
        return false;
    }
    this.min = min;
    this.max = max;
    return true;
};

// The measurement bands ("measurement/band" children): MHz with exactly two frequencies
// (cut to the limits), count_points, the calibration's power and IF bandwidth, and what
// `more(band, path)` reads of each. A list, or null with the error.
KeyConfig.prototype.bands = function (more) {
    var bands = [];
    for (var i = 0; i < KeyConfig.MAX_ROWS && this.has('measurement/band[' + i + ']'); ++i) {
        var at = 'measurement/band[' + i + ']/';
        var cells = this.text(at + 'MHz').split(',');
        if (cells.length !== 2)
            return this.fail(at + 'MHz', 'Incorrect count frequency.');
        var band = { start: Math.max(this.cell(cells[0]), this.min), stop: Math.min(this.cell(cells[1]), this.max) };
        if (isNaN(band.start) || isNaN(band.stop) || band.start > band.stop)
            return this.fail(at + 'MHz');
        band.points = this.integer(at + 'count_points', 1, 100001);
        band.calibration = { power: this.number(at + 'calibration/power'), ifbw: this.number(at + 'calibration/ifbw') };
        if (this.error !== null)
            return null;
        if (!(band.calibration.ifbw > 0))
            return this.fail(at + 'calibration/ifbw');
        if (more && !more(band, at))
            return null;
        bands.push(band);
    }
    return bands.length > 0 ? bands : this.fail('measurement/band');
};

// {power, ifbw} below `path`, or null with the error.
KeyConfig.prototype.setting = function (path) {
    var power = this.number(path + 'power');
    var ifbw = this.number(path + 'ifbw');
    if (power === null || ifbw === null)
        return null;
    return ifbw > 0 ? { power: power, ifbw: ifbw } : this.fail(path + 'ifbw');
};

var ReducedAccuracy = {
    SAVED: 'initialization/result/',
    POLL_MS: 100,

    // The segment list of `bands` with the settings `name` of each band.
    segments: function (bands, name) {
        return Segments.build(bands.map(function (b) {
            return [b.start, b.stop, b.points, b[name].ifbw, b[name].power];
        }));
    },

    // The settings of the measured device per band: [start, stop, points, power, ifbw, ...].
    deviceSettings: function (bands, name) {
        var list = [];
        bands.forEach(function (b) {
            list.push(b.start, b.stop, b.points, b[name].power, b[name].ifbw);
        });
        return list;
    },

    // Flat [start, stop] pairs of limit rows.
    ranges: function (rows) {
        var list = [];
        rows.forEach(function (row) { list.push(row[0], row[1]); });
        return list;
    },

    saved: function (name) {
        return Convert.JSON_parse(String(REPORT.GetData(ReducedAccuracy.SAVED + name) || ''));
    },

    // Keeps `value` under `name`; the data of the steps after it (names in `later`) go.
    save: function (name, value, later) {
        (later || []).forEach(function (other) { REPORT.Clear(ReducedAccuracy.SAVED + other); });
        REPORT.SetData(ReducedAccuracy.SAVED + name, JSON.stringify(value));
    },

    // The saved lists `names` of step `name`, each of `count` finite numbers; null otherwise.
    savedLists: function (name, names, count) {
        var saved = ReducedAccuracy.saved(name);
        if (!saved || typeof saved !== 'object')
            return null;
        var lists = {};
        for (var i = 0; i < names.length; ++i) {
            var values = AccuracyTest.numbers(saved[names[i]], count);
            if (!values)
                return null;
            lists[names[i]] = values;
        }
        return lists;
    },

    // The result rows of one quantity judged per limit row: one row "<prefix>0" named `name`
    // when a single row covers min_freq to max_freq, else a heading and a row per limit row.
    termRows: function (rows, name, prefix, config, decimals, unit) {
        var list = [];
        if (rows.length === 1 && rows[0][0] <= config.minFreq && rows[0][1] >= config.maxFreq) {
            list.push({ key: prefix + '0', description: name, decimals: decimals, unit: unit });
            return list;
        }
        list.push({ caption: true, description: name });
        rows.forEach(function (row, i) {
            list.push({ key: prefix + i, description: createStrBand(row[0], row[1]), decimals: decimals, unit: unit });
        });
        return list;
    },

    // The page objects "table_result" and "verdict": the result table in #table_result, the
    // verdict (empty while a row is not judged) beside it and in the header; the editing view
    // keeps both in the report.
    resultViews: function (parent, rows) {
        var results = new Spoiler(parent, L('Results'), true);
        results.content.appendChild(document.createElement('div')).id = 'table_result';
        addVerdictLine(results.content);
        var table = new ResultTable('table_result', rows, {});
        var show = function (name) { AccuracyTest.showResults(name, table); };
        window.table_result = { table: table, Update: show };
        window.verdict = { Update: show };
        return table;
    },

    // A plot in `spoiler` named `name` (its text `title`).
    plot: function (spoiler, id, title, yName) {
        var element = spoiler.content.appendChild(document.createElement('div'));
        element.id = id;
        element.className = 'plot';
        return new Plot(id, { title: title, yName: yName,
                              seriesName: function (index) { return LS('PortN', index + 1); } });
    },

    // ---- analyzer

    // "*OPC?" of one bus-triggered sweep is "1".
    sweep: function () {
        ENGINE.send('INIT:CONT ON\n');
        ENGINE.send('TRIGger:SEQuence:SOURce BUS\n');
        ENGINE.send('TRIGger:SEQuence:SINGle\n');
        return ENGINE.sendAndRead('*OPC?\n') === '1';
    },

    // The first number of every pair of the selected trace's formatted data in `format`;
    // null when it could not be read.
    formatted: function (format, points) {
        ENGINE.send('CALCulate1:SELected:FORMat ' + format + '\n');
        var pairs = Analyzer.numbers('CALCulate1:SELected:DATA:FDATa?\n', 2 * points);
        if (!pairs)
            return null;
        var values = [];
        for (var i = 0; i < pairs.length; i += 2)
            values.push(pairs[i]);
        return values;
    },

    // The fields of the calibration type query `query`.
    typeFields: function (query) {
        return String(ENGINE.sendAndRead(query) || '').split(',').map(function (f) { return f.replace(/^\s+|\s+$/g, ''); });
    },

    // Polls `calibrated()` every POLL_MS until it holds (true) or the operator cancels (false).
    waitUntil: function (calibrated) {
        for (;;) {
            if (isCanceled())
                return false;
            if (calibrated())
                return true;
            if (isCanceled())
                return false;
            ENGINE.sleepJs(ReducedAccuracy.POLL_MS, true);
        }
    },

    // The numbers of the page's settings, as a page bound for analyzer commands writes them.
    portText: function (port) {
        return String(configInteger(port));
    }
};

