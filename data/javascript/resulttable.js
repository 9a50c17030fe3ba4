// Result tables: columns description, lower limit, measured value, upper limit and result.
// Rows are keyed like the rows of the computation's table viewer ("result_ED0", ...); a page
// object of this kind is notified by the model and fetches the rows with MODEL.GetNewData.
// Every text goes into the table as text, never as markup.

// Cell states of result tables, as the computations number them.
var RESPARAM = { VALUE: 1, NOTHING: 2, NON_REGULATED: 3, NO_UPDATE: 4, EMPTY: 5 };

// "start - stop MHz" for a band's description.
function createStrBand(start, stop) {
    return String(start) + ' - ' + String(stop) + ' ' + L('MHz');
}

// "start - stop dB" for a range of levels.
function createStrBandDB(start, stop) {
    return String(start) + ' - ' + String(stop) + ' ' + L('dB');
}

// rows: a list of {key, description} (a judged row), {caption: true, description} (a group
// heading) or {gap: true} (an empty separator); a judged row may carry its own decimals and
// unit. options: decimals (1), unit ("dB").
function ResultTable(elementId, rows, options) {
    this.element = elementId ? document.getElementById(elementId) : null;
    this.options = options || {};
    this.rows = rows.map(function (row) {
        return { key: row.key || '', description: row.description || '', caption: !!row.caption, gap: !!row.gap,
                 cells: row.cells || null, initial: row.cells || null, decimals: row.decimals, unit: row.unit };
    });
    this.onUpdate = null;
    this.render();
}

// The rows of quantities judged per band: one row carrying the quantity's name when it has
// one band; otherwise a heading row with the name followed by one row per band described by
// its range. Groups are separated by an empty row. groups: [{name, prefix, bands}], a band
// being a row [start, stop, ...]; lowOf(band), when given, fills each row's lower limit
// until the computation publishes the row. A group may bring its own cellsOf(band) (the
// first cells of its rows), decimals and unit.
ResultTable.bandRows = function (groups, lowOf) {
    var rows = [];
    var group = null;
    var cells = function (band) {
        if (group.cellsOf)
            return group.cellsOf(band);
        return lowOf ? { low: lowOf(band), res: null, hi: null, ver: null } : null;
    };
    var row = function (fields) {
        fields.decimals = group.decimals;
        fields.unit = group.unit;
        return fields;
    };
    groups.forEach(function (g, index) {
        group = g;
        if (index > 0)
            rows.push({ gap: true });
        if (g.bands.length === 1) {
            rows.push(row({ key: g.prefix + '0', description: g.name, cells: cells(g.bands[0]) }));
            return;
        }
        rows.push({ caption: true, description: g.name });
        g.bands.forEach(function (band, m) {
            rows.push(row({ key: g.prefix + m, description: createStrBand(band[0], band[1]), cells: cells(band) }));
        });
    });
    return rows;
};

ResultTable.prototype.rowKeys = function () {
    return this.rows.filter(function (row) { return row.key !== ''; }).map(function (row) { return row.key; });
};

ResultTable.prototype.Update = function (name) {
    this.fill(MODEL.GetNewData(name));
    if (this.onUpdate)
        this.onUpdate(this);
};

// Takes the cells of every keyed row from `data` (key -> {low, res, hi, ver}). A row the
// computation holds without any cell (not judged yet) shows its first cells again.
ResultTable.prototype.fill = function (data) {
    this.rows.forEach(function (row) {
        if (row.key === '' || !data || !data[row.key] || typeof data[row.key] !== 'object')
            return;
        var given = data[row.key];
        var empty = ['low', 'res', 'hi', 'ver'].every(function (name) { return !(name in given); });
        row.cells = empty ? row.initial : ResultTable.cleanCells(given);
    });
    this.render();
};

// Only the four cells, each a number, a text or null ("ver" a boolean or null).
ResultTable.cleanCells = function (source) {
    var cells = {};
    ['low', 'res', 'hi'].forEach(function (name) {
        var value = source[name];
        cells[name] = typeof value === 'number' || typeof value === 'string' ? value : null;
    });
    cells.ver = typeof source.ver === 'boolean' ? source.ver : null;
    return cells;
};

// A cell's text; `row` may give its own decimals and unit.
ResultTable.prototype.formatValue = function (value, row) {
    if (typeof value === 'number') {
        if (!isFinite(value))
            return String(value);
        var options = this.options;
        var pick = function (name, fallback) {
            if (row && row[name] !== undefined && row[name] !== null)
                return row[name];
            return options[name] === undefined ? fallback : options[name];
        };
        var decimals = pick('decimals', 1);
        var unit = pick('unit', L('dB'));
        return value.toFixed(decimals) + (unit ? ' ' + unit : '');
    }
    return typeof value === 'string' ? value : '';
};

ResultTable.resultText = function (ver) {
    if (ver === true)
        return L('Pass');
    if (ver === false)
        return L('Fail');
    return '';
};

// The verdict of the judged rows (those `accept(row)` takes, when given): empty while any of
// them is undetermined (not measured, or judged without a point), else fail when one failed,
// else pass.
ResultTable.prototype.verdict = function (accept) {
    var keyed = this.rows.filter(function (row) { return row.key !== '' && (!accept || accept(row)); });
    if (keyed.length === 0)
        return VERDICT_TYPE.EMPTY;
    var failed = false;
    for (var i = 0; i < keyed.length; ++i) {
        var cells = keyed[i].cells;
        if (!cells || cells.ver === null || cells.ver === undefined)
            return VERDICT_TYPE.EMPTY;
        if (cells.ver === false)
            failed = true;
    }
    return failed ? VERDICT_TYPE.FAIL : VERDICT_TYPE.PASS;
};

// The table as a DOM element (also put into the page element when there is one).
ResultTable.prototype.render = function () {
    var table = document.createElement('table');
    table.className = 'result_table';
    // Printed and exported as a result table: split by rows under its repeated head.
    table.setAttribute('print', 'table');
    table.setAttribute('type', 'result_table');
    var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
    [L('Description'), L('LowerLimit'), L('MeasuredValue'), L('UpperLimit'), L('Result')].forEach(function (text) {
        head.appendChild(createTextElement('td', text));
    });
    var body = table.appendChild(document.createElement('tbody'));
    var self = this;
    this.rows.forEach(function (row) {
        var tr = body.appendChild(document.createElement('tr'));
        if (row.gap) {
            tr.className = 'gap';
            var cell = tr.appendChild(createTextElement('td', '\u00a0'));
            cell.colSpan = 5;
            return;
        }
        if (row.caption) {
            tr.className = 'caption';
            var caption = tr.appendChild(createTextElement('td', row.description));
            caption.colSpan = 5;
            return;
        }
        tr.setAttribute('data-key', row.key);
        var cells = row.cells || {};
        tr.appendChild(createTextElement('td', row.description));
        tr.appendChild(createTextElement('td', self.formatValue(cells.low, row)));
        tr.appendChild(createTextElement('td', self.formatValue(cells.res, row)));
        tr.appendChild(createTextElement('td', self.formatValue(cells.hi, row)));
        var result = tr.appendChild(createTextElement('td', ResultTable.resultText(cells.ver)));
        result.className = cells.ver === true ? 'pass' : (cells.ver === false ? 'fail' : '');
    });
    if (this.element) {
        while (this.element.firstChild)
            this.element.removeChild(this.element.firstChild);
        this.element.appendChild(table);
    }
    return table;
};

// A result table filled from the table of the accuracy computations: {data: {key: row}},
// each row holding the cells loLim, res, hiLim, mu and ver as {key: state, value}. A cell in
// the state VALUE shows its value (ver: "pass" or "fail"), a cell the computation leaves
// alone (NO_UPDATE) keeps what the row shows, any other cell is empty; a row without any
// value shows its first cells again. A row whose verdict cell is NOTHING, NON_REGULATED or
// NO_UPDATE takes no part in the verdict. The uncertainty (mu) is not shown.
function ResultTableV2(elementId, rows, options) {
    ResultTable.call(this, elementId, rows, options);
}
ResultTableV2.prototype = Object.create(ResultTable.prototype);
ResultTableV2.prototype.constructor = ResultTableV2;

ResultTableV2.prototype.fill = function (data) {
    var given = data && data.data && typeof data.data === 'object' ? data.data : {};
    var flat = {};
    this.rows.forEach(function (row) {
        var source = row.key !== '' ? given[row.key] : null;
        if (!source || typeof source !== 'object')
            return;
        flat[row.key] = ResultTableV2.cells(source, row.cells || {});
        var ver = source.ver && typeof source.ver === 'object' ? source.ver.key : RESPARAM.EMPTY;
        row.outOfVerdict = ver === RESPARAM.NOTHING || ver === RESPARAM.NON_REGULATED || ver === RESPARAM.NO_UPDATE;
    });
    ResultTable.prototype.fill.call(this, flat);
};

// {low, res, hi, ver} of a row of the computation's table; `shown` the row's present cells.
// No cell at all when none carries a value.
ResultTableV2.cells = function (source, shown) {
    var cells = {};
    var valued = false;
    [['loLim', 'low'], ['res', 'res'], ['hiLim', 'hi'], ['ver', 'ver']].forEach(function (pair) {
        var cell = source[pair[0]];
        var state = cell && typeof cell === 'object' ? cell.key : RESPARAM.EMPTY;
        if (state === RESPARAM.NO_UPDATE) {
            cells[pair[1]] = shown[pair[1]] === undefined ? null : shown[pair[1]];
            return;
        }
        var value = state === RESPARAM.VALUE ? cell.value : null;
        if (pair[1] === 'ver')
            value = value === VERDICT_TYPE.PASS ? true : value === VERDICT_TYPE.FAIL ? false : null;
        else if (typeof value === 'number' && !isFinite(value))
            value = null;
        if (value !== null && value !== undefined)
            valued = true;
        cells[pair[1]] = value;
    });
    return valued ? cells : {};
};

ResultTableV2.prototype.verdict = function (accept) {
    return ResultTable.prototype.verdict.call(this, function (row) {
        return !row.outOfVerdict && (!accept || accept(row));
    });
};

// The table as JSON text, for the report.
ResultTable.prototype.toJSON = function () {
    return JSON.stringify({
        rows: this.rows.map(function (row) {
            return { key: row.key, description: row.description, caption: row.caption, gap: row.gap,
                     cells: row.cells, decimals: row.decimals, unit: row.unit };
        }),
        verdict: this.verdict()
    });
};

// A table rebuilt from the JSON text of toJSON (a report's saved table); null when the text
// is not such a table. Rows that are not objects are dropped, cells are cleaned.
ResultTable.fromJSON = function (text, elementId, options) {
    var saved = Convert.JSON_parse(text);
    if (!saved || !(saved.rows instanceof Array))
        return null;
    var rows = saved.rows.filter(function (row) { return row !== null && typeof row === 'object'; })
        .map(function (row) {
            return { key: typeof row.key === 'string' ? row.key : '',
                     description: typeof row.description === 'string' ? row.description : '',
                     caption: row.caption === true, gap: row.gap === true,
                     cells: row.cells && typeof row.cells === 'object' ? ResultTable.cleanCells(row.cells) : null,
                     decimals: typeof row.decimals === 'number' && row.decimals >= 0 && row.decimals <= 6
                         ? Math.floor(row.decimals) : undefined,
                     unit: typeof row.unit === 'string' ? row.unit : undefined };
        });
    return new ResultTable(elementId, rows, options);
};

// The summary of a test judged per band, for the main table: the result table the test page
// saved below `base` ("item[<n>]/"), or, for a test not run yet, the bands of its
// configuration. groups: [[name key, row prefix, configuration key], ...]; lowOf as for
// bandRows. Returns {getTableResult, getVerdict}.
function bandTableSummary(base, groups, lowOf) {
    var table = ResultTable.fromJSON(REPORT.GetData(base + 'initialization/resultTable'));
    if (!table) {
        var loaded = TemplateConfig.load(groups.map(function (g) { return g[2]; }), [], base);
        var rows = loaded.code !== 0 ? [] : groups.map(function (g) {
            return { name: L(g[0]), prefix: g[1], bands: TemplateConfig.bands(loaded.values[g[2]]) };
        });
        if (rows.length > 0 && rows.every(function (g) { return g.bands !== null; }))
            table = new ResultTable(null, ResultTable.bandRows(rows, lowOf));
    }
    return {
        getTableResult: function () { return table ? [table.render()] : ['NONE']; },
        getVerdict: function () { return table ? table.verdict() : VERDICT_TYPE.EMPTY; }
    };
}
