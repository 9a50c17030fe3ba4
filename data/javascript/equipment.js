// Equipment pages: the measuring equipment used for the report, one row per key of the
// item's "config/key_dev_list", its fields kept under "initialization/table/<key>/<field>"
// (the engine fills them from the device's equipment list when the report starts).

// The fields of an equipment row, in the order of the equipment lists.
var EQUIP_FIELDS = ['type', 'model', 'desc', 'serial', 'sertNum', 'calDue', 'traceVal'];

// The equipment table in the element `elementId`. rows: [{key, values: {field: text}}].
// options: editable (every row is a row of inputs, the due date a date field), onChange(row,
// field, value) after an edit. Read only, rows whose fields are all empty are left out.
// Every text goes in as text.
function EquipTable(elementId, rows, options) {
    this.element = document.getElementById(elementId);
    this.options = options || {};
    this.rows = rows;
    this.inputs = [];
    var editable = !!this.options.editable;
    var table = document.createElement('table');
    table.className = 'equip_table';
    table.setAttribute('print', 'table');
    table.setAttribute('type', 'data_table');
    var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
    head.appendChild(createTextElement('td', L('eq_number')));
    EQUIP_FIELDS.forEach(function (field) { head.appendChild(createTextElement('td', L('eq_' + field))); });
    var body = table.appendChild(document.createElement('tbody'));
    var self = this;
    var shown = 0;
    rows.forEach(function (row, r) {
        if (!editable && !EquipTable.hasData(row))
            return;
        var tr = body.appendChild(document.createElement('tr'));
        tr.setAttribute('data-key', row.key);
        tr.appendChild(createTextElement('td', String(++shown)));
        var line = {};
        EQUIP_FIELDS.forEach(function (field) {
            var td = tr.appendChild(document.createElement('td'));
            var value = row.values[field] || '';
            if (!editable) {
                td.textContent = value;
                return;
            }
            if (field === 'calDue') {
                line[field] = new DateInput(td, 'eq_' + r + '_' + field, value, function (text) {
                    self.edited(r, field, text);
                });
                return;
            }
            var input = td.appendChild(document.createElement('input'));
            input.type = 'text';
            input.value = value;
            input.oninput = function () { self.edited(r, field, input.value); };
            line[field] = input;
        });
        self.inputs.push(line);
    });
    this.shownRows = shown;
    while (this.element.firstChild)
        this.element.removeChild(this.element.firstChild);
    this.element.appendChild(table);
    this.table = table;
}

EquipTable.hasData = function (row) {
    for (var i = 0; i < EQUIP_FIELDS.length; ++i) {
        if (String(row.values[EQUIP_FIELDS[i]] || '').replace(/\s+/g, '') !== '')
            return true;
    }
    return false;
};

EquipTable.prototype.edited = function (r, field, value) {
    this.rows[r].values[field] = value;
    if (this.options.onChange)
        this.options.onChange(this.rows[r], field, value);
};

var EquipmentPage = {
    table: null,
    changed: false,

    // The keys of the item's list: comma-separated, blanks trimmed, empty ones dropped. A key
    // becomes an element name of the report, so one that is none is left out.
    keys: function () {
        var keys = [];
        String(REPORT.GetData('config/key_dev_list') || '').split(',').forEach(function (part) {
            var key = part.replace(/^\s+|\s+$/g, '');
            if (key === '')
                return;
            if (!/^[A-Za-z_][A-Za-z0-9_.\-]*$/.test(key)) {
                Logger.warning('EquipmentPage: the equipment key "' + key + '" is no element name; left out');
                return;
            }
            if (keys.indexOf(key) < 0)
                keys.push(key);
        });
        return keys;
    },

    path: function (key, field) {
        return 'initialization/table/' + key + '/' + field;
    },

    rows: function () {
        return EquipmentPage.keys().map(function (key) {
            var values = {};
            EQUIP_FIELDS.forEach(function (field) {
                values[field] = DataPage.text(EquipmentPage.path(key, field));
            });
            return { key: key, values: values };
        });
    },

    // An edit marks the table changed and goes into the report at once.
    edited: function (row, field, value) {
        EquipmentPage.changed = true;
        REPORT.SetData(EquipmentPage.path(row.key, field), value);
    },

    build: function () {
        DataPage.header();
        var body = document.body;
        var heading = body.appendChild(createTextElement('h2', L('EquipmentList')));
        heading.id = 'equip_header';
        body.appendChild(document.createElement('div')).id = 'equip_table';
        var edit = DataPage.isEdit();
        EquipmentPage.table = new EquipTable('equip_table', EquipmentPage.rows(),
                                             { editable: edit, onChange: edit ? EquipmentPage.edited : null });
        var compliance = body.appendChild(createTextElement('p', L('Compliance')));
        compliance.id = 'equip_compliance';
        // A factory certificate makes no statement of compliance.
        if (qt_ModeAppSRP === qt_VNATemplateMode.PRINT && ENGINE.isFactoryCertificatePrint() === true)
            compliance.style.display = 'none';
    },

    // Leaving a changed table: every row's fields into the report, and the rows to the engine,
    // which writes the device's equipment list.
    exitTest: function () {
        if (!EquipmentPage.changed)
            return;
        var rows = EquipmentPage.table.rows;
        rows.forEach(function (row) {
            EQUIP_FIELDS.forEach(function (field) {
                REPORT.SetData(EquipmentPage.path(row.key, field), row.values[field] || '');
            });
        });
        ENGINE.SaveDevices(rows.map(function (row) {
            var v = row.values;
            return [row.key, v.type || '', v.model || '', v.serial || '', v.sertNum || '', v.calDue || '',
                    v.traceVal || ''];
        }));
        EquipmentPage.changed = false;
    },

    isPrinted: function () {
        return EquipmentPage.table !== null && EquipmentPage.table.shownRows > 0;
    },

    finishPrint: function () {
        DataPage.finishPrint({ equip_header: 'header', equip_compliance: 'main_header' });
    }
};
