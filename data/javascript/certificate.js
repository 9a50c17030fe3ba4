// Certificate pages: what a printed certificate needs beyond the measurements. Every text of
// the report or the settings reaches the page as text (input values, textContent), never as
// markup; signatures and stamps are pictures made by svgImage, so nothing in them runs.

// The heading of a data page: model, serial number and date, and the title.
var DataPage = {
    header: function () {
        var body = document.body;
        var header = body.appendChild(document.createElement('table'));
        header.id = 'header';
        header.className = 'header';
        var row = header.appendChild(document.createElement('tr'));
        [['Model', 'header_model'], ['SerialNumber', 'header_serial'], ['Date', 'header_date']].forEach(function (c) {
            row.appendChild(createTextElement('td', L(c[0])));
            row.appendChild(document.createElement('td')).id = c[1];
        });
        PageHeader.title(body);
        PageHeader.fill();
    },

    finishPrint: function (roles) {
        PrintLayout.arrange(object_concat({ header_title: 'main_header' }, roles), 'header');
        REPORT.setPrintReady();
    },

    isEdit: function () {
        return qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
    },

    text: function (path) {
        var value = REPORT.GetData(path);
        return value === null || value === undefined ? '' : String(value);
    },

    // The device description as the report names it, localised where the texts know it.
    description: function () {
        var text = DataPage.text('main/device_info/description');
        var key = text.replace(/\s+/g, '');
        var localised = L(key);
        return localised === key ? text : localised;
    },

    // The four address lines `prefix` 1 to 4 of the localisation table.
    addressLines: function (prefix) {
        return [1, 2, 3, 4].map(function (n) { return L(prefix + n); });
    }
};

// A page of certificate fields in a two-column table "cert_fields": caption and value.
// A field: {id, kind, path, fixed, defaultValue, keep, after}.
//   kind: 'text', 'textarea', 'date' (editable), 'fixed' (shown only: fixed() gives its text
//   or its lines), 'picture' (fixed() gives an SVG text, shown through svgImage).
//   path: where the value is kept besides "initialization/input_data/<id>"; read from there.
//   defaultValue(): stored when the page is opened for the first time.
//   keep: the value is also kept between reports (the engine's certificate data) and taken
//   from there when the page is opened for the first time.
//   after(value): runs once an edit is stored.
function CertificatePage(fields) {
    this.fields = fields;
    this.inputs = {};
    this.cells = {};
    this.recalcNeeded = false;
}

CertificatePage.INPUT = 'initialization/input_data/';

CertificatePage.prototype.field = function (id) {
    for (var i = 0; i < this.fields.length; ++i) {
        if (this.fields[i].id === id)
            return this.fields[i];
    }
    return null;
};

CertificatePage.prototype.value = function (field) {
    return DataPage.text(field.path || CertificatePage.INPUT + field.id);
};

// Every edit goes into the report at once.
CertificatePage.prototype.store = function (field, value) {
    REPORT.SetData(CertificatePage.INPUT + field.id, value);
    if (field.path)
        REPORT.SetData(field.path, value);
    if (field.keep)
        ENGINE.saveCertificateData(field.id, value);
    if (field.after)
        field.after(value);
};

// The first opening of a live page: the defaults and the kept entries go into the report.
CertificatePage.prototype.launch = function () {
    if (!DataPage.isEdit() || DataPage.text('initialization/launched') === 'true')
        return;
    var self = this;
    this.fields.forEach(function (field) {
        if (field.kind === 'fixed' || field.kind === 'picture' || self.value(field) !== '')
            return;
        var value = field.keep ? String(ENGINE.getCertificateData(field.id) || '') : '';
        if (value === '' && field.defaultValue)
            value = String(field.defaultValue() || '');
        if (value === '')
            return;
        REPORT.SetData(CertificatePage.INPUT + field.id, value);
        if (field.path)
            REPORT.SetData(field.path, value);
    });
    REPORT.SetData('initialization/launched', 'true');
};

CertificatePage.prototype.build = function () {
    this.launch();
    DataPage.header();
    var table = document.body.appendChild(document.createElement('table'));
    table.id = 'cert_fields';
    var body = table.appendChild(document.createElement('tbody'));
    var self = this;
    var edit = DataPage.isEdit();
    this.fields.forEach(function (field) {
        if (field.shown && !field.shown())
            return;
        var row = body.appendChild(document.createElement('tr'));
        row.id = 'row_' + field.id;
        row.appendChild(createTextElement('td', L(field.id), 'caption'));
        var cell = row.appendChild(document.createElement('td'));
        cell.id = field.id;
        self.cells[field.id] = cell;
        if (field.kind === 'fixed' || field.kind === 'picture' || !edit) {
            self.showFixed(field);
            return;
        }
        if (field.kind === 'date') {
            self.inputs[field.id] = new DateInput(cell, 'input_' + field.id, self.value(field), function (value) {
                self.store(field, value);
            });
            return;
        }
        var input = cell.appendChild(document.createElement(field.kind === 'textarea' ? 'textarea' : 'input'));
        input.id = 'input_' + field.id;
        input.value = self.value(field);
        input.oninput = function () { self.store(field, input.value); };
        self.inputs[field.id] = input;
    });
};

// A field's cell shows its text (lines one under the other) or its picture.
CertificatePage.prototype.showFixed = function (field) {
    var cell = this.cells[field.id];
    if (!cell)
        return;
    while (cell.firstChild)
        cell.removeChild(cell.firstChild);
    if (field.kind === 'picture') {
        cell.appendChild(svgImage(field.fixed()));
        return;
    }
    var text = field.fixed ? field.fixed() : this.value(field);
    (text instanceof Array ? text : [text]).forEach(function (line, i) {
        if (i > 0)
            cell.appendChild(document.createElement('br'));
        cell.appendChild(document.createTextNode(line === null || line === undefined ? '' : String(line)));
    });
};

// The shown texts again from the report and the settings (the engine asks every page after
// a change of the calibration data).
CertificatePage.prototype.refresh = function () {
    PageHeader.fill();
    var self = this;
    var edit = DataPage.isEdit();
    this.fields.forEach(function (field) {
        var input = self.inputs[field.id];
        if (!input || !edit) {
            self.showFixed(field);
            return;
        }
        // The field the operator is typing in keeps the text as typed.
        if (field.kind === 'date' && document.activeElement !== input.input)
            input.setValue(self.value(field));
        else if (field.kind !== 'date' && document.activeElement !== input)
            input.value = self.value(field);
    });
};

// Leaving the page: every page shows the calibration data again; after a change of the
// signatory every page is recomputed.
CertificatePage.prototype.exitTest = function () {
    ENGINE.UpdateCalibrationData();
    if (this.recalcNeeded) {
        this.recalcNeeded = false;
        ENGINE.RecalcTests();
    }
};

// Clearing: the fields, the certificate number, the date and the signatory are emptied; the
// page counts as opened (no defaults come back).
CertificatePage.prototype.clearTable = function () {
    var self = this;
    this.fields.forEach(function (field) {
        if (field.path)
            REPORT.Clear(field.path);
    });
    REPORT.Clear('initialization');
    REPORT.SetData('initialization/launched', 'true');
    this.fields.forEach(function (field) {
        var input = self.inputs[field.id];
        if (input && field.kind === 'date')
            input.setValue('');
        else if (input)
            input.value = '';
    });
    this.refresh();
};

// ---- the families

// The fields the certificates share, named by the family's prefix of the element identifiers
// ("CC_CertificateNumber"): those of `names` in that order.
CertificatePage.shared = function (prefix, names) {
    var make = {
        CertificateNumber: { kind: 'text', path: 'main/info/num_cert' },
        Description: { kind: 'fixed', fixed: DataPage.description },
        Model: { kind: 'fixed', fixed: function () { return String(ENGINE.getDisplayedModel() || ''); } },
        SerialNumber: { kind: 'fixed', fixed: function () { return DataPage.text('main/device_info/serial_number'); } },
        // A new date: every page shows the new calibration data.
        CalibrationDate: { kind: 'date', path: 'main/info/date', after: function () { ENGINE.UpdateCalibrationData(); } },
        NextCalibration: { kind: 'fixed', fixed: function () {
            var next = nextCalibrationDate(DataPage.text('main/info/date'));
            return next === '' ? '' : LS('NextCalibration', next); } },
        Temperature: { kind: 'fixed', fixed: function () { return TemperatureTable.text(TemperatureTable.values(), 0); } },
        Humidity: { kind: 'fixed', fixed: function () { return TemperatureTable.text(TemperatureTable.values(), 1); } }
    };
    return names.map(function (name) { return object_concat(make[name], { id: prefix + '_' + name }); });
};

// A certificate family's page object: `fields()` gives its fields when the page is built.
function certificateFamily(fields) {
    var family = {
        page: null,
        build: function () {
            family.page = new CertificatePage(fields());
            family.page.build();
        },
        finishPrint: function () {
            DataPage.finishPrint({ cert_fields: 'main_header' });
        }
    };
    return family;
}

// The signatory is edited: every page is recomputed when the page is left.
function markRecalc(family) {
    return function () { family.page.recalcNeeded = true; };
}

// The calibration certificate of the laboratory (also the certificate of a system).
var CalibrationCertificate = certificateFamily(function () {
    // With the laboratory's own configuration the signatory is the authorised one.
    var unlocked = function () { return ENGINE.isLocationUnlocked() === true; };
    var signatory = function (getter) {
        return function () { return unlocked() ? SETTINGS[getter]() : ''; };
    };
    var shared = CertificatePage.shared;
    return shared('CC', ['CertificateNumber', 'Description']).concat([
        { id: 'CC_Manufacturer', kind: 'fixed', fixed: function () {
            return DataPage.text('main/device_info/manufacturer') || L('ManufacturerName'); } }
    ], shared('CC', ['Model', 'SerialNumber']), [
        { id: 'CC_CustomerData', kind: 'textarea' },
        { id: 'CC_ReceiptDate', kind: 'date', path: CertificatePage.INPUT + 'receipt_date' }
    ], shared('CC', ['CalibrationDate', 'NextCalibration']), [
        { id: 'CC_Procedure', kind: 'text', defaultValue: function () { return CalibrationCertificate.PROCEDURE; } },
        { id: 'CC_ISO_Value', kind: 'text' },
        { id: 'CC_Condition', kind: 'text' },
        { id: 'CC_Action', kind: 'text' },
        { id: 'CC_ShippedCondition', kind: 'text' },
        { id: 'CC_NoSumplPlanValue', kind: 'text' }
    ], shared('CC', ['Temperature', 'Humidity']), [
        { id: 'CC_CalibrationLocation', kind: 'fixed', fixed: function () {
            var second = unlocked() && Number(SETTINGS.getCalibrationLocation()) === 1;
            return DataPage.addressLines(second ? 'SecondSiteLine' : 'FirstSiteLine'); } },
        { id: 'CC_Signature', kind: 'text', path: 'calibration/user/name',
          defaultValue: signatory('getAuthorizedByName'), after: markRecalc(CalibrationCertificate) },
        { id: 'CC_UserFunction', kind: 'text', path: 'calibration/user/function',
          defaultValue: signatory('getAuthorizedByFunction'), after: markRecalc(CalibrationCertificate) },
        { id: 'CC_SignatureImage', kind: 'picture', shown: unlocked,
          fixed: function () { return ENGINE.getAuthorizedBySignatureSvg(); } }
    ]);
});
CalibrationCertificate.PROCEDURE = 'QMS.CAL.01';

// The factory's own (unaccredited) certificate: the calibrated-by and approved-by signatories
// of the settings with their signatures and the factory's stamp.
var FactoryCertificate = certificateFamily(function () {
    var signature = function (getter) { return function () { return ENGINE[getter](); }; };
    var setting = function (getter) { return function () { return String(SETTINGS[getter]() || ''); }; };
    return CertificatePage.shared('FC', ['CertificateNumber', 'Description', 'Model', 'SerialNumber', 'CalibrationDate',
                                         'NextCalibration', 'Temperature', 'Humidity']).concat([
        { id: 'FC_Location', kind: 'fixed', fixed: function () {
            var second = Number(SETTINGS.getFactoryLocation()) === 1;
            return DataPage.addressLines(second ? 'SecondFactoryLine' : 'FirstFactoryLine'); } },
        { id: 'FC_CalibratedByName', kind: 'fixed', fixed: setting('getCalibratedByName') },
        { id: 'FC_CalibratedByTitle', kind: 'fixed', fixed: setting('getCalibratedByTitle') },
        { id: 'FC_CalibratedBySignature', kind: 'picture', fixed: signature('getCalibratedBySignatureSvg') },
        { id: 'FC_ApprovedByName', kind: 'fixed', fixed: setting('getApprovedByName') },
        { id: 'FC_ApprovedByTitle', kind: 'fixed', fixed: setting('getApprovedByTitle') },
        { id: 'FC_ApprovedBySignature', kind: 'picture', fixed: signature('getApprovedBySignatureSvg') },
        { id: 'FC_Stamp', kind: 'picture', fixed: signature('getLocationStampSvg') }
    ]);
});

// The certificate after a repair: its entries are kept between reports, so the next report's
// page starts with them.
var RepairCertificate = certificateFamily(function () {
    return CertificatePage.shared('RP', ['CertificateNumber', 'Description', 'Model', 'SerialNumber', 'CalibrationDate',
                                         'NextCalibration']).concat([
        { id: 'RP_CustomerData', kind: 'textarea', keep: true },
        { id: 'RP_RepairOrganisation', kind: 'textarea', keep: true },
        { id: 'RP_Procedure', kind: 'text', keep: true },
        { id: 'RP_Signature', kind: 'text', keep: true, path: 'calibration/user/name',
          after: markRecalc(RepairCertificate) },
        { id: 'RP_UserFunction', kind: 'text', keep: true, path: 'calibration/user/function',
          after: markRecalc(RepairCertificate) }
    ]);
});
