// A table of values the operator types in (or a measurement fills), one row per test point:
// a few fixed cells describing the point, one entry cell per input column, and the row's
// result. Pages judge the rows themselves; the table only shows and collects the values.
//
// options: headers (all column captions), inputs (number of entry columns), editable (entry
// cells are inputs; otherwise texts), onSelect(row, column) when an entry cell gets the focus,
// onEnter(row, column, value) when its text changes (value: the number, or null when the
// text is empty or no number), computed (number of cells the page fills after the entry
// cells, 0 when missing), format(value) (the text an entered number is shown as once the
// entry is left; as typed when missing). rows: [[fixed cell texts]].
function EntryTable(elementId, rows, options) {
    this.element = document.getElementById(elementId);
    this.options = options;
    this.rows = rows;
    this.cells = [];
    this.computed = [];
    this.results = [];
    var table = document.createElement('table');
    table.className = 'entry_table';
    table.setAttribute('print', 'table');
    table.setAttribute('type', 'data_table');
    var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
    options.headers.forEach(function (text) { head.appendChild(createTextElement('td', text)); });
    var body = table.appendChild(document.createElement('tbody'));
    var self = this;
    rows.forEach(function (fixed, r) {
        var tr = body.appendChild(document.createElement('tr'));
        fixed.forEach(function (text) { tr.appendChild(createTextElement('td', text)); });
        var line = [];
        for (var c = 0; c < options.inputs; ++c)
            line.push(self.entryCell(tr.appendChild(document.createElement('td')), r, c));
        self.cells.push(line);
        var computed = [];
        for (var k = 0; k < (options.computed || 0); ++k)
            computed.push(tr.appendChild(createTextElement('td', '')));
        self.computed.push(computed);
        self.results.push(tr.appendChild(createTextElement('td', '')));
    });
    while (this.element.firstChild)
        this.element.removeChild(this.element.firstChild);
    this.element.appendChild(table);
    this.table = table;
}

EntryTable.prototype.entryCell = function (td, row, column) {
    if (!this.options.editable)
        return td;
    var input = td.appendChild(document.createElement('input'));
    input.type = 'text';
    input.setAttribute('data-row', String(row));
    input.setAttribute('data-column', String(column));
    input.onkeydown = CheckKeyDownMinus;
    var self = this;
    input.onfocus = function () {
        if (self.options.onSelect)
            self.options.onSelect(row, column);
    };
    input.oninput = function () {
        var value = EntryTable.number(input.value);
        input.className = value === null && input.value.replace(/\s+/g, '') !== '' ? 'invalid' : '';
        if (self.options.onEnter)
            self.options.onEnter(row, column, value);
    };
    input.onchange = function () {
        var value = EntryTable.number(input.value);
        if (value !== null && self.options.format)
            input.value = self.options.format(value);
    };
    return input;
};

// The number a typed text holds: a decimal number with an optional sign and exponent, with
// a comma taken as the decimal point; null for anything else.
EntryTable.number = function (text) {
    var trimmed = String(text === null || text === undefined ? '' : text).replace(/^\s+|\s+$/g, '').replace(',', '.');
    var value = configNumber(trimmed);
    return isNaN(value) ? null : value;
};

// Shows `text` in an entry cell (the value a measurement or the saved report gives).
EntryTable.prototype.show = function (row, column, text) {
    var cell = this.cells[row][column];
    if (this.options.editable) {
        cell.value = text;
        cell.className = '';
    } else {
        cell.textContent = text;
    }
};

// Takes the readings kept as a JSON list at `path` (one per row, the first entry column) that
// are numbers `accept` takes into `readings` and shows them, each as format(value) (as it is
// when missing); a list that does not fit the table is left alone.
EntryTable.prototype.restoreReadings = function (path, readings, accept, format) {
    var saved = Convert.JSON_parse(String(REPORT.GetData(path) || ''));
    if (!(saved instanceof Array) || saved.length !== readings.length)
        return;
    var self = this;
    saved.forEach(function (value, r) {
        if (typeof value === 'number' && isFinite(value) && accept(value)) {
            readings[r] = value;
            self.show(r, 0, format ? format(value) : String(value));
        }
    });
};

// Empties every reading and its entry cell.
EntryTable.prototype.clearReadings = function (readings) {
    var self = this;
    readings.forEach(function (value, r) {
        readings[r] = null;
        self.show(r, 0, '');
    });
};

// Shows `text` in computed cell `index` of `row`.
EntryTable.prototype.setComputed = function (row, index, text) {
    this.computed[row][index].textContent = text;
};

EntryTable.prototype.setResult = function (row, verdict) {
    var cell = this.results[row];
    cell.textContent = verdict === VERDICT_TYPE.PASS ? L('Pass') : (verdict === VERDICT_TYPE.FAIL ? L('Fail') : '');
    cell.className = verdict || '';
};

// Marks the selected entry cell.
EntryTable.prototype.select = function (row, column) {
    this.cells.forEach(function (line, r) {
        line.forEach(function (cell, c) {
            var selected = r === row && c === column;
            cell.parentNode.className = selected ? 'selected' : '';
        });
    });
};

// Input filters of entry cells: digits, one sign, the decimal point or comma, the exponent and
// the editing keys pass.
function CheckKeyDownMinus(event) {
    var key = event.key || '';
    if (key.length !== 1 || event.ctrlKey || event.metaKey)
        return true;
    if (/[0-9.,eE+\-]/.test(key))
        return true;
    if (event.preventDefault)
        event.preventDefault();
    return false;
}
