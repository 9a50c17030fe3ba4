// The reference calibration kit's data on a page: per band the kit's residual directivity,
// source match, load match, reflection tracking and transmission tracking (positive dB
// figures). The general model combines them with the analyzer's residual limits: they go to
// it as the correction bands c_lim_residual_* ([start, stop, value] rows).

var CalibrationKit = {
    // Where a page keeps the rows the operator set.
    SAVED: 'initialization/calibration_kit_data',

    COLUMNS: [
        { name: 'Directivity', data: 'c_lim_residual_directivity' },
        { name: 'SourceMatch', data: 'c_lim_residual_source_match' },
        { name: 'LoadMatch', data: 'c_lim_residual_load_match' },
        { name: 'ReflectionTracking', data: 'c_lim_residual_reflection_tracking' },
        { name: 'TransmissionTracking', data: 'c_lim_residual_transmission_tracking' }
    ],

    // Rows [start, stop, ed, es, el, er, et] of finite numbers with start <= stop and no
    // negative figure; null when `rows` is anything else.
    check: function (rows) {
        if (!(rows instanceof Array))
            return null;
        var checked = [];
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i];
            if (!(row instanceof Array) || row.length !== 7)
                return null;
            var numbers = row.map(configNumber);
            for (var k = 0; k < 7; ++k) {
                if (isNaN(numbers[k]) || (k >= 2 && numbers[k] < 0))
                    return null;
            }
            if (numbers[0] > numbers[1])
                return null;
            checked.push(numbers);
        }
        return checked;
    }
};

// The kit rows of the page: those kept in the report, else the reference kit's data file.
function GetBaseCalibrationKitData() {
    var saved = CalibrationKit.check(Convert.JSON_parse(String(REPORT.GetData(CalibrationKit.SAVED) || '')));
    if (saved)
        return saved;
    var base = typeof REFERENCE_CALIBRATION_KIT_DATA === 'undefined' ? null : REFERENCE_CALIBRATION_KIT_DATA.bands;
    return CalibrationKit.check(base) || [];
}

// The kit rows as the accuracy computations read them: five flat [start, stop, value] lists
// (directivity, source match, load match, reflection and transmission tracking).
CalibrationKit.lists = function (rows) {
    var lists = [[], [], [], [], []];
    rows.forEach(function (row) {
        for (var k = 0; k < 5; ++k)
            lists[k].push(row[0], row[1], row[2 + k]);
    });
    return lists;
};

// The five correction-band lists of `rows` to the model, stored without recalculation.
function LoadBaseCalibrationKitData(rows) {
    CalibrationKit.COLUMNS.forEach(function (column, k) {
        MODEL.SetData(column.data, rows.map(function (row) { return [row[0], row[1], row[2 + k]]; }), false);
    });
}

// The kit rows as a table in the element `elementId`; with `onChange` the figures are
// editable, and a valid change calls onChange(rows) with all rows.
function CalibrationKitDataTable(elementId, rows, onChange) {
    this.element = document.getElementById(elementId);
    this.onChange = onChange || null;
    this.setRows(rows);
}

CalibrationKitDataTable.prototype.setRows = function (rows) {
    this.rows = rows.map(function (row) { return row.slice(); });
    this.render();
};

CalibrationKitDataTable.prototype.render = function () {
    if (!this.element)
        return;
    while (this.element.firstChild)
        this.element.removeChild(this.element.firstChild);
    var table = this.element.appendChild(document.createElement('table'));
    table.className = 'calibration_kit_table';
    table.setAttribute('print', 'table');
    table.setAttribute('type', 'data_table');
    var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
    head.appendChild(createTextElement('td', L('MHz')));
    CalibrationKit.COLUMNS.forEach(function (column) {
        head.appendChild(createTextElement('td', L(column.name) + ', ' + L('dB')));
    });
    var body = table.appendChild(document.createElement('tbody'));
    var self = this;
    this.rows.forEach(function (row, r) {
        var tr = body.appendChild(document.createElement('tr'));
        tr.appendChild(createTextElement('td', createStrBand(row[0], row[1])));
        for (var k = 2; k < 7; ++k)
            tr.appendChild(self.cell(r, k));
    });
};

CalibrationKitDataTable.prototype.cell = function (r, k) {
    var td = document.createElement('td');
    var value = this.rows[r][k];
    if (!this.onChange) {
        td.appendChild(document.createTextNode(String(value)));
        return td;
    }
    var input = td.appendChild(document.createElement('input'));
    input.value = String(value);
    var self = this;
    input.onchange = function () { self.setValue(r, k, input.value); };
    return td;
};

// Sets figure k of row r from its text; a text that is no figure restores the cell.
CalibrationKitDataTable.prototype.setValue = function (r, k, text) {
    var value = configNumber(String(text).replace(/^\s+|\s+$/g, ''));
    if (isNaN(value) || value < 0) {
        this.render();
        return false;
    }
    this.rows[r][k] = value;
    if (this.onChange)
        this.onChange(this.rows.map(function (row) { return row.slice(); }));
    return true;
};

// The user's calibration kit: the report's "Calibration Kit" page keeps its rows (as
// CalibrationKit.check takes them) under USER in its item.
CalibrationKit.USER = 'initialization/CalibrationKitDataTable';
CalibrationKit.USER_ITEM = 'item[CalibrationKit]/';

// The rows of the user's kit: those the report's calibration-kit page keeps, else the rows of
// GetBaseCalibrationKitData.
function GetUserCalibrationKitData() {
    var kept = CalibrationKit.check(Convert.JSON_parse(
        String(REPORT.GetData(CalibrationKit.USER_ITEM + CalibrationKit.USER) || '')));
    return kept && kept.length > 0 ? kept : GetBaseCalibrationKitData();
}

// The rows of `rows` that overlap [min, max] (MHz), cut to it.
CalibrationKit.within = function (rows, min, max) {
    return rows.filter(function (row) { return row[1] > min && row[0] < max; }).map(function (row) {
        var cut = row.slice();
        cut[0] = Math.max(row[0], min);
        cut[1] = Math.min(row[1], max);
        return cut;
    });
};

// The views of the data pages (calibration kit, uncertainties): the header, the content and,
// when they change data other pages read, the recalculation of every page on leaving.
var DataPage = {
    changed: false,

    layout: function () {
        var body = document.body;
        PageHeader.create(body);
        PageHeader.fill();
        var content = body.appendChild(document.createElement('div'));
        content.id = 'content';
        return content;
    },

    // Print and instruction views are laid out for the print job; every view tells it that
    // the page is complete.
    finish: function () {
        if (qt_ModeAppSRP === qt_VNATemplateMode.PRINT || qt_ModeAppSRP === qt_VNATemplateMode.INSTR)
            PrintLayout.arrange({ header_title: 'main_header', config_error: 'main_header' }, 'header');
        REPORT.setPrintReady();
    },

    // Leaving a page whose data changed: every page computes again with them.
    exitTest: function () {
        if (!DataPage.changed)
            return;
        DataPage.changed = false;
        ENGINE.ShowMessage(L('Information'), L('Recalc'));
        ENGINE.RecalcTests();
        ENGINE.signalCloseMessage();
    }
};

// The Calibration Kit page: the user's kit as the page library's calibration-kit table, within
// the configured frequency range, kept in the report.
var CalibrationKitPage = {
    MISSING_MIN: -1,
    MISSING_MAX: -2,

    config: null, // {min, max}
    rows: null,
    table: null,

    // {code, min, max} from config/frequency/min and config/frequency/max (MHz).
    loadConfig: function (base) {
        var read = function (key) {
            return configNumber(String(REPORT.GetData((base || '') + 'config/frequency/' + key) || ''));
        };
        var min = read('min');
        if (isNaN(min))
            return { code: CalibrationKitPage.MISSING_MIN };
        var max = read('max');
        if (isNaN(max))
            return { code: CalibrationKitPage.MISSING_MAX };
        return { code: 0, min: Math.min(min, max), max: Math.max(min, max) };
    },

    // The rows the page starts from: its kept rows, else the reference kit's, within range.
    startRows: function (config, kept) {
        var rows = kept ? CalibrationKit.check(Convert.JSON_parse(String(REPORT.GetData(CalibrationKit.USER) || '')))
                        : null;
        return CalibrationKit.within(rows && rows.length > 0 ? rows : GetBaseCalibrationKitData(), config.min, config.max);
    },

    build: function () {
        var P = CalibrationKitPage;
        var content = DataPage.layout();
        var loaded = P.loadConfig('');
        if (loaded.code !== 0) {
            TemplateConfig.showError(loaded.code);
            DataPage.finish();
            return false;
        }
        P.config = loaded;
        P.rows = P.startRows(loaded, true);
        var holder = content.appendChild(document.createElement('div'));
        holder.id = 'kit_table';
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        P.table = new CalibrationKitDataTable('kit_table', P.rows, edit ? P.change : null);
        DataPage.finish();
        return true;
    },

    change: function (rows) {
        CalibrationKitPage.rows = rows;
        REPORT.SetData(CalibrationKit.USER, JSON.stringify(rows));
        DataPage.changed = true;
    },

    clearTable: function () {
        var P = CalibrationKitPage;
        if (!P.config)
            return;
        REPORT.Clear('initialization');
        P.rows = P.startRows(P.config, false);
        P.table.setRows(P.rows);
        DataPage.changed = true;
    }
};
