// The High and Low Reflection page (high_low_reflection.js): the uncertainty tables of the
// reflection standards (versions 2 and 3).

extendObject(HighLowReflection, {
    // ---- uncertainty tables (versions 2 and 3)

    buildUncertainties: function (parent, editable) {
        var H = HighLowReflection;
        H.uncertaintyTables = [];
        var spoiler = new Spoiler(parent, L('Uncertainties'), true);
        [0, 1].forEach(function (index) {
            var box = spoiler.content.appendChild(document.createElement('div'));
            box.id = 'unc_' + H.STANDARDS[index];
            box.appendChild(createTextElement('h3', L(index === 0 ? 'LowReflectionUncertainties'
                                                                  : 'HighReflectionUncertainties')));
            var table = new UncertaintyShortTable(box, H.uncertaintyRows(index), editable ? function (rows) {
                REPORT.SetData(H.UNC_PATHS[index], JSON.stringify(rows));
                if (H.initialised) {
                    H.pushUncertainties(index, rows);
                    MODEL.update();
                }
            } : null);
            H.uncertaintyTables.push(table);
        });
    },

    // "Save Uncertainties": every cell must hold a number.
    saveUncertainties: function (index) {
        var rows = HighLowReflection.uncertaintyTables[index].read();
        if (!rows) {
            ENGINE.ShowMessage(L('Attention'), L('TableCells'), qt_Buttons.OK);
            return false;
        }
        return LOAD_FILE.SaveFileDOSF(L('ShortName') + '_lin', [L(index === 0 ? 'LowReflectionUncertainties'
                                                                               : 'HighReflectionUncertainties')],
                                      qt_FileInfo.Type_data_ODSF.UNC_SHORT, qt_FileInfo.Freq_units.MHz,
                                      qt_FileInfo.Type_freq_ODSF.FREQ_SF, qt_FileInfo.Format.MA, rows) === 0;
    },

    // "Load Uncertainties": the rows of a data-scheme file; true when taken.
    loadUncertainties: function (index) {
        if (!(LOAD_FILE.Load('odsf;', qt_FileInfo.Type_freq_ODSF.FREQ_SF, qt_FileInfo.Type_data_ODSF.UNC_SHORT) > 0))
            return false;
        var file = LOAD_FILE.GetAll(qt_FileInfo.Freq_units.MHz, qt_FileInfo.Format.MA);
        var columns = ['frequency_start', 'frequency_finish', 'S11mg_unc', 'S11ph_unc'];
        if (!file || !columns.every(function (c) { return file[c] instanceof Array; }))
            return false;
        var rows = [];
        for (var i = 0; i < file.frequency_start.length && i < KeyConfig.MAX_ROWS; ++i)
            rows.push(columns.map(function (c) { return file[c][i]; }));
        rows = UNC.check(rows, 4);
        if (!rows) {
            ENGINE.ShowMessage(L('Attention'), L('FileNotApplied'), qt_Buttons.OK);
            return false;
        }
        HighLowReflection.uncertaintyTables[index].setRows(rows, true);
        return true;
    }
});

// An uncertainty table of a reflection standard: rows [start MHz, stop MHz, magnitude
// accuracy (linear), phase accuracy (degrees)] with 2, 2, 3 and 2 decimals. With `onChange`
// the cells are editable and a change that leaves every cell a number calls onChange(rows).
function UncertaintyShortTable(parent, rows, onChange) {
    this.element = parent.appendChild(document.createElement('div'));
    this.onChange = onChange;
    this.setRows(rows, false);
}

UncertaintyShortTable.DECIMALS = [2, 2, 3, 2];

// Replaces the rows; with `notify` as an edit would.
UncertaintyShortTable.prototype.setRows = function (rows, notify) {
    this.rows = rows.map(function (row) { return row.slice(0, 4); });
    this.render();
    if (notify && this.onChange)
        this.onChange(this.rows.map(function (row) { return row.slice(); }));
};

UncertaintyShortTable.prototype.render = function () {
    var self = this;
    while (this.element.firstChild)
        this.element.removeChild(this.element.firstChild);
    var table = this.element.appendChild(document.createElement('table'));
    table.className = 'unc_table';
    table.setAttribute('print', 'table');
    var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
    ['StartFrequency', 'StopFrequency', 'MagnitudeAccuracy', 'PhaseAccuracy'].forEach(function (key) {
        head.appendChild(createTextElement('td', L(key)));
    });
    var body = table.appendChild(document.createElement('tbody'));
    this.rows.forEach(function (row) {
        var tr = body.appendChild(document.createElement('tr'));
        row.forEach(function (value, k) {
            var text = typeof value === 'number' ? value.toFixed(UncertaintyShortTable.DECIMALS[k]) : '';
            var td = tr.appendChild(document.createElement('td'));
            if (!self.onChange) {
                td.appendChild(document.createTextNode(text));
                return;
            }
            var input = td.appendChild(document.createElement('input'));
            input.value = text;
            input.onchange = function () { self.changed(); };
        });
    });
};

// The rows of the table's cells; null when a cell is empty or not a number.
UncertaintyShortTable.prototype.read = function () {
    if (!this.onChange)
        return this.rows.map(function (row) { return row.slice(); });
    var rows = [];
    var trs = this.element.querySelectorAll('tbody tr');
    for (var i = 0; i < trs.length; ++i) {
        var inputs = trs[i].querySelectorAll('input');
        var row = [];
        for (var k = 0; k < inputs.length; ++k) {
            var value = configNumber(String(inputs[k].value).replace(/^\s+|\s+$/g, ''));
            if (isNaN(value))
                return null;
            row.push(value);
        }
        if (row[0] > row[1])
            return null;
        rows.push(row);
    }
    return rows;
};

UncertaintyShortTable.prototype.changed = function () {
    var rows = this.read();
    if (!rows)
        return false;
    this.rows = rows;
    this.onChange(rows.map(function (row) { return row.slice(); }));
    return true;
};
