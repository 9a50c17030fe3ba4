// The uncertainty pages of a report: the tables of the verification equipment and of the
// system that other pages read through UNC (uncertainty.js). Each table is kept as JSON rows
// under the page's initialization, named as in its configuration; the configuration's tables
// are the defaults, the built-in ones of UNC where it has none.

// An editable table of band rows [start, stop, value...] (MHz first): `columns` gives the
// caption key and decimals of every column; with `onChange` (and `editable`) the cells are
// inputs, and a valid change calls onChange(rows). Options: range [min, max] the frequency
// cells are kept within, bandRule (the frequency cells follow the rule of `fixFrequency`),
// highlight (a row index shown marked).
function UncertaintyTable(parent, columns, rows, options) {
    this.element = parent.appendChild(document.createElement('div'));
    this.columns = columns;
    this.options = options || {};
    this.setRows(rows);
}

UncertaintyTable.prototype.setRows = function (rows) {
    this.rows = rows.map(function (row) { return row.slice(); });
    this.render();
};

UncertaintyTable.prototype.render = function () {
    var self = this;
    while (this.element.firstChild)
        this.element.removeChild(this.element.firstChild);
    var table = this.element.appendChild(document.createElement('table'));
    table.className = 'uncertainty_table';
    table.setAttribute('print', 'table');
    table.setAttribute('type', 'data_table');
    var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
    this.columns.forEach(function (column) { head.appendChild(createTextElement('td', L(column.key))); });
    var body = table.appendChild(document.createElement('tbody'));
    this.rows.forEach(function (row, r) {
        var tr = body.appendChild(document.createElement('tr'));
        if (self.options.highlight === r)
            tr.className = 'highlight';
        self.columns.forEach(function (column, k) {
            var text = typeof row[k] === 'number' ? row[k].toFixed(column.decimals) : '';
            var td = tr.appendChild(document.createElement('td'));
            if (!self.options.onChange) {
                td.appendChild(document.createTextNode(text));
                return;
            }
            var input = td.appendChild(document.createElement('input'));
            input.value = text;
            input.setAttribute('data-row', String(r));
            input.setAttribute('data-column', String(k));
            input.onkeydown = CheckKeyDownMinus;
            input.onchange = function () { self.setValue(r, k, input.value); };
        });
    });
    this.table = table;
};

// Sets cell k of row r from its text; a text that is no number restores the table.
UncertaintyTable.prototype.setValue = function (r, k, text) {
    var value = EntryTable.number(text);
    if (value === null) {
        this.render();
        return false;
    }
    if (k < 2 && this.options.range)
        value = Math.min(Math.max(value, this.options.range[0]), this.options.range[1]);
    if (k < 2 && this.options.bandRule)
        value = UncertaintyTable.fixFrequency(this.rows, r, k, value);
    this.rows[r][k] = value;
    this.render();
    if (this.options.onChange)
        this.options.onChange(this.rows.map(function (row) { return row.slice(); }));
    return true;
};

// The frequency cell k (0 start, 1 stop) of row r set to `value`: a stop is not below its
// start nor a start above its stop, and a value strictly inside another row's range becomes
// the largest number in the table.
UncertaintyTable.fixFrequency = function (rows, r, k, value) {
    if (k === 1 && value < rows[r][0])
        value = rows[r][0];
    if (k === 0 && value > rows[r][1])
        value = rows[r][1];
    var inside = rows.some(function (row, i) { return i !== r && value > row[0] && value < row[1]; });
    if (!inside)
        return value;
    var largest = -Infinity;
    rows.forEach(function (row) {
        row.forEach(function (cell) {
            if (typeof cell === 'number' && cell > largest)
                largest = cell;
        });
    });
    return largest;
};

var UncertaintiesPage = {
    // The residual transmission tracking of a kit, dB.
    TRANSMISSION_TRACKING: 0.04,
    RESIDUAL: 'calibration-kit-parameters-table',

    // Tables: quantity of UNC (or the residual table), caption key, column keys and decimals
    // after start and stop.
    EQUIPMENT: [
        { quantity: 'short', title: 'OffsetShort', user: true, columns: [['ShortAccuracyLin', 3], ['ShortAccuracyDeg', 2]] },
        { quantity: 'attenuator', title: 'Attenuator', user: true,
          columns: [['ReflectionMagnitudeLin', 3], ['TransmissionMagnitudeDb', 3], ['TransmissionPhaseDeg', 2]] },
        { quantity: 'freq_counter', title: 'FrequencyCounter', columns: [['AccuracyPpm', 3]] },
        { quantity: 'power_meter', title: 'PowerSensor', columns: [['AccuracyDb', 3]] },
        { quantity: 'cal_kit', title: 'CalibrationKit', columns: [['OpenDeg', 2], ['ShortDeg', 2], ['LoadLin', 4]] },
        { quantity: 'residual', title: 'ResidualParameters',
          columns: [['DirectivityDb', 2], ['SourceMatchDb', 2], ['LoadMatchDb', 2], ['ReflectionTrackingDb', 3],
                    ['TransmissionTrackingDb', 3]] }
    ],
    REFLECTION: [
        { quantity: 'sys_rep', title: 'SystemRepeatability', columns: [['ValueDb', 3]] },
        { quantity: 'con_rep_r', title: 'ConnectorRepeatability', columns: [['ValueDb', 3]] },
        { quantity: 'ambient_r', title: 'AmbientConditions', columns: [['ValueDb', 3]] }
    ],
    TRANSMISSION: [
        { quantity: 'linearity', title: 'Linearity', columns: [['ValueDb', 3]] },
        { quantity: 'isolation', title: 'Isolation', columns: [['ValueDb', 3]] },
        { quantity: 'cable', title: 'CableFlexure', columns: [['ValueDb', 3]] },
        { quantity: 'trace_noise', title: 'SystemRepeatabilityTraceNoise', columns: [['ValueDb', 3]] },
        { quantity: 'con_rep_t', title: 'ConnectorRepeatability', columns: [['ValueDb', 3]] },
        { quantity: 'ambient_t', title: 'AmbientConditions', columns: [['ValueDb', 3]] }
    ],

    config: null,
    tables: null, // quantity -> UncertaintyTable
    edit: false,

    // The residual parameters of kit rows [start, stop, open (deg), short (deg), load (lin)]:
    // [start, stop, directivity, source match, load match, reflection tracking, transmission
    // tracking], positive dB figures.
    residualRows: function (kitRows) {
        var minusDb = function (x) { return -Convert.linearToDb(x); };
        return kitRows.map(function (row) {
            var o = row[2] * Math.PI / 180;
            var s = row[3] * Math.PI / 180;
            var l = row[4];
            return [row[0], row[1], minusDb(l), minusDb(Math.sqrt(l * l + o * o / 4 + s * s / 4)), minusDb(l),
                    minusDb(1 - Math.sqrt(o * o + s * s) / 2), UncertaintiesPage.TRANSMISSION_TRACKING];
        });
    },

    // {min, max, reflection, transmission, editable, userEditable} of the configuration below
    // `base`; the range is open where a limit is missing.
    loadConfig: function (base) {
        var text = function (key) { return String(REPORT.GetData((base || '') + 'config/' + key) || ''); };
        var number = function (key, fallback) {
            var value = configNumber(text(key));
            return isNaN(value) ? fallback : value;
        };
        var flag = function (value) { return value.replace(/^\s+|\s+$/g, '').toLowerCase() === 'true'; };
        return { min: number('minimalFreq', -Infinity), max: number('maximumFreq', Infinity),
                 reflection: flag(text('reflection_enabled')), transmission: flag(text('transmission_enabled')),
                 editable: flag(text('tables_editable')),
                 userEditable: flag(String(REPORT.GetData('main/user_editable') || '')) };
    },

    // The kept rows of a table, else its defaults (the configuration's, else the built-in).
    rowsOf: function (quantity, kept) {
        if (quantity === 'residual') {
            var width = 7;
            var read = function (path) {
                return UNC.check(Convert.JSON_parse(String(REPORT.GetData(path) || '')), width);
            };
            return (kept ? read('initialization/' + UncertaintiesPage.RESIDUAL) : null)
                || read('config/' + UncertaintiesPage.RESIDUAL)
                || UncertaintiesPage.residualRows(UncertaintiesPage.rowsOf('cal_kit', kept));
        }
        var name = UNC.NAMES.accuracy_test[quantity];
        var size = UNC.width('accuracy_test', quantity);
        var own = kept ? UNC.check(Convert.JSON_parse(String(REPORT.GetData('initialization/' + name) || '')), size) : null;
        return own || UNC.check(Convert.JSON_parse(String(REPORT.GetData('config/' + name) || '')), size)
            || UNC.builtIn('accuracy_test', quantity);
    },

    nameOf: function (quantity) {
        return quantity === 'residual' ? UncertaintiesPage.RESIDUAL : UNC.NAMES.accuracy_test[quantity];
    },

    store: function (quantity, rows) {
        REPORT.SetData('initialization/' + UncertaintiesPage.nameOf(quantity), JSON.stringify(rows));
        DataPage.changed = true;
    },

    build: function () {
        var U = UncertaintiesPage;
        U.edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        var content = DataPage.layout();
        var config = U.config = U.loadConfig('');
        U.tables = {};
        if (U.edit) {
            var controls = content.appendChild(document.createElement('div'));
            controls.id = 'controls';
            var reset = controls.appendChild(createTextElement('button', L('Default')));
            reset.id = 'default_button';
            reset.onclick = function () { U.reset(); return true; };
        }
        U.environment(content);
        var equipment = new Spoiler(content, L('VerificationEquipment'), true);
        U.EQUIPMENT.filter(function (t) { return !config.userEditable || t.user; }).forEach(function (t) {
            U.addTable(equipment.content, t);
        });
        if (config.reflection) {
            var reflection = new Spoiler(content, L('ReflectionUncertainty'), true);
            U.REFLECTION.forEach(function (t) { U.addTable(reflection.content, t); });
        }
        if (config.transmission) {
            var transmission = new Spoiler(content, L('TransmissionUncertainty'), true);
            U.TRANSMISSION.forEach(function (t) { U.addTable(transmission.content, t); });
        }
        DataPage.finish();
        return true;
    },

    environment: function (content) {
        var spoiler = new Spoiler(content, L('EnvironmentalConditions'), true);
        spoiler.content.appendChild(document.createElement('div')).id = 'environment_table';
        UncertaintiesPage.showEnvironment(TemperatureTable.values());
    },

    showEnvironment: function (values) {
        TemperatureTable.show('environment_table', values, qt_ModeAppSRP === qt_VNATemplateMode.EDIT ? function (v) {
            REPORT.SetData('initialization/temperature_table', JSON.stringify(v));
        } : null);
    },

    addTable: function (parent, t) {
        var U = UncertaintiesPage;
        parent.appendChild(createTextElement('h3', L(t.title)));
        var columns = [{ key: 'StartMHz', decimals: 2 }, { key: 'StopMHz', decimals: 2 }].concat(t.columns.map(function (c) {
            return { key: c[0], decimals: c[1] };
        }));
        var editable = U.edit && U.config.editable && t.quantity !== 'residual';
        var table = new UncertaintyTable(parent, columns, U.rowsOf(t.quantity, true), {
            range: [U.config.min, U.config.max],
            bandRule: t.quantity !== 'cal_kit',
            onChange: editable ? function (rows) { U.change(t.quantity, rows); } : null
        });
        table.element.id = 'table_' + t.quantity;
        U.tables[t.quantity] = table;
    },

    change: function (quantity, rows) {
        var U = UncertaintiesPage;
        U.store(quantity, rows);
        if (quantity === 'cal_kit' && U.tables.residual) {
            var residual = U.residualRows(rows);
            U.tables.residual.setRows(residual);
            U.store('residual', residual);
        }
    },

    // "Default": every table from the configuration again, kept.
    reset: function () {
        var U = UncertaintiesPage;
        var values = TemperatureTable.DEFAULTS.slice();
        REPORT.SetData('initialization/temperature_table', JSON.stringify(values));
        U.showEnvironment(values);
        Object.keys(U.tables).forEach(function (quantity) {
            var rows = U.rowsOf(quantity, false);
            U.tables[quantity].setRows(rows);
            U.store(quantity, rows);
        });
    },

    clearTable: function () {
    }
};

// The uncertainty page of the calibration-module reports: the module's effective-parameter
// uncertainties (read only, from the configuration), and in version 2 the module's
// specification with the grade row of the report marked and the calibration kit's.
var UncertaintiesAcmPage = {
    // quantity of UNC's acm table, caption key, whether shown linear (kept in dB).
    TABLES: [
        { quantity: 'directivity', key: 'DirectivityUncLin', linear: true },
        { quantity: 'source', key: 'SourceMatchUncLin', linear: true },
        { quantity: 'reflection', key: 'ReflectionTrackingUncDb', linear: false },
        { quantity: 'transmission', key: 'TransmissionTrackingUncDb', linear: false }
    ],
    MODULE: 'module-uncertainty-table',

    version: 1,
    tables: null,

    // The rows of an acm table: kept, else the configuration's, else the built-in ones (dB).
    rowsOf: function (quantity, kept) {
        var name = UNC.NAMES.acm[quantity];
        var own = kept ? UNC.check(Convert.JSON_parse(String(REPORT.GetData('initialization/' + name) || '')), 3) : null;
        return own || UNC.check(Convert.JSON_parse(String(REPORT.GetData('config/' + name) || '')), 3)
            || UNC.builtIn('acm', quantity);
    },

    shown: function (t, rows) {
        return t.linear ? rows.map(function (row) { return [row[0], row[1], Convert.dBToLinear(row[2])]; }) : rows;
    },

    build: function (version) {
        var A = UncertaintiesAcmPage;
        A.version = version;
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        var content = DataPage.layout();
        if (edit) {
            var controls = content.appendChild(document.createElement('div'));
            controls.id = 'controls';
            var reset = controls.appendChild(createTextElement('button', L('Default')));
            reset.id = 'default_button';
            reset.onclick = function () { A.reset(); return true; };
        }
        UncertaintiesPage.environment(content);
        var equipment = new Spoiler(content, L('VerificationEquipment'), true);
        A.tables = {};
        A.TABLES.forEach(function (t) {
            equipment.content.appendChild(createTextElement('h3', L(t.key)));
            var table = new UncertaintyTable(equipment.content,
                                             [{ key: 'StartMHz', decimals: 2 }, { key: 'StopMHz', decimals: 2 },
                                              { key: t.key, decimals: t.linear ? 4 : 3 }],
                                             A.shown(t, A.rowsOf(t.quantity, true)), {});
            table.element.id = 'table_' + t.quantity;
            A.tables[t.quantity] = table;
        });
        if (version === 2)
            A.specification(content);
        DataPage.finish();
        return true;
    },

    // The module's uncertainty table with the report's grade row marked, and the kit's.
    specification: function (content) {
        var spoiler = new Spoiler(content, L('Specification'), true);
        var read = function (name) {
            return UNC.check(Convert.JSON_parse(String(REPORT.GetData('config/' + name) || '')), 7) || [];
        };
        var columns = [{ key: 'StartMHz', decimals: 2 }, { key: 'StopMHz', decimals: 2 },
                       { key: 'DirectivityDb', decimals: 2 }, { key: 'SourceMatchDb', decimals: 2 },
                       { key: 'LoadMatchDb', decimals: 2 }, { key: 'ReflectionTrackingDb', decimals: 3 },
                       { key: 'TransmissionTrackingDb', decimals: 3 }];
        var grade = configInteger(String(REPORT.GetData('item[Uncertainties]/config/gradeLineA') || ''));
        spoiler.content.appendChild(createTextElement('h3', L('ModuleUncertainty')));
        new UncertaintyTable(spoiler.content, columns, read(UncertaintiesAcmPage.MODULE),
                             { highlight: grade >= 1 ? grade - 1 : -1 }).element.id = 'table_module';
        spoiler.content.appendChild(createTextElement('h3', L('CalibrationKit')));
        new UncertaintyTable(spoiler.content, columns, read(UncertaintiesPage.RESIDUAL), {}).element.id = 'table_kit';
    },

    reset: function () {
        var A = UncertaintiesAcmPage;
        var values = TemperatureTable.DEFAULTS.slice();
        REPORT.SetData('initialization/temperature_table', JSON.stringify(values));
        UncertaintiesPage.showEnvironment(values);
        A.TABLES.forEach(function (t) {
            var rows = A.rowsOf(t.quantity, false);
            A.tables[t.quantity].setRows(A.shown(t, rows));
            REPORT.SetData('initialization/' + UNC.NAMES.acm[t.quantity], JSON.stringify(rows));
        });
        DataPage.changed = true;
    }
};
