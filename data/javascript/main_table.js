// The Main Table page, the first page of every report: the report's general data, the
// operator's name and function, and one summary of every other page of the report, each taken
// from that page's template_main.js block, with buttons that jump to the test.
//
// Every text of the report reaches the page as text (textContent, input values), never as
// markup; the tests' tables are the elements their blocks built from the saved JSON.

var MainTable = {
    // A composite device whose partial serial numbers the operator enters reports this serial.
    COMPOSITE_SERIAL: '00000000',

    tests: [],      // [{index, tables: [element], verdict}]
    serialField: null,

    // Column widths of the summary (percent) in the print layout `layout` ("short" for the
    // short factory certificate, "certificate" for the laboratory and factory certificates,
    // anything else for the rest): description, lower limit, measured value, upper limit,
    // [uncertainty,] result.
    columnWidths: function (layout, uncertainty) {
        if (layout === 'short')
            return [35, 11.7];
        var value = uncertainty ? 13 : 16.25;
        var certificate = layout === 'certificate';
        var limits = certificate ? value + 2 : value;
        var last = certificate ? value - 3 : value;
        return uncertainty ? [35, limits, limits, limits, last, last] : [35, limits, limits, limits, last];
    },

    // The print layout of the page ("short", "certificate" or "").
    layout: function () {
        if (qt_ModeAppSRP !== qt_VNATemplateMode.PRINT)
            return '';
        if (qt_PrintMode === qt_VNAPrintMode.FACTORY_CERT_SHORT_PRINT)
            return 'short';
        if (qt_PrintMode === qt_VNAPrintMode.HALVERN_CERT_PRINT || qt_PrintMode === qt_VNAPrintMode.FACTORY_CERT_PRINT)
            return 'certificate';
        return '';
    },

    // ---- header

    description: function () {
        var text = String(REPORT.GetData('main/device_info/description') || '').replace(/\s+/g, '');
        var parts = [L(text)];
        if (REPORT.GetData('main/device_info/waveguide_device') !== null)
            parts.push(L('WaveguideStr'));
        parts.push(String(ENGINE.getDisplayedModel() || ''));
        return parts.filter(function (part) { return part.length > 0; }).join(' ');
    },

    buildHeader: function (edit) {
        var body = document.body;
        var block = body.appendChild(document.createElement('div'));
        block.id = 'main_header';
        block.setAttribute('print', 'main_header');
        var title = block.appendChild(createTextElement('h1', L('FullName')));
        title.id = 'header_title';
        var table = block.appendChild(document.createElement('table'));
        table.id = 'general';
        var tbody = table.appendChild(document.createElement('tbody'));
        var row = function (caption, id) {
            var tr = tbody.appendChild(document.createElement('tr'));
            tr.appendChild(createTextElement('td', L(caption)));
            var cell = tr.appendChild(document.createElement('td'));
            cell.id = id;
            return cell;
        };
        row('Description', 'general_description').textContent = MainTable.description();
        MainTable.serialCell(row('SerialNumber', 'general_serial'), edit);
        row('Date', 'general_date').textContent = String(REPORT.GetData('main/info/date') || '');
        MainTable.userField(row('UserName', 'general_name'), 'name', edit);
        MainTable.userField(row('UserFunction', 'general_function'), 'function', edit);
        var verdict = row('Verdict', 'header_verdict');
        verdict.className = 'verdict';
    },

    serialCell: function (cell, edit) {
        var serial = String(REPORT.GetData('main/device_info/serial_number') || '');
        if (!(edit && serial === MainTable.COMPOSITE_SERIAL)) {
            cell.textContent = serial;
            return;
        }
        var numbers = ENGINE.getSerialNumbers() || {};
        cell.appendChild(document.createTextNode(String(numbers.vna === undefined ? serial : numbers.vna) + ' '));
        var field = cell.appendChild(document.createElement('input'));
        field.id = 'complex_serial';
        var parts = [];
        var complex = numbers.complex && numbers.complex.serial_numbers;
        for (var port in complex) {
            if (Object.prototype.hasOwnProperty.call(complex, port) && complex[port])
                parts.push(String(complex[port]));
        }
        field.value = parts.join('-');
        MainTable.serialField = field;
    },

    // The name and function of the operator, kept in the report at every key stroke.
    userField: function (cell, key, edit) {
        var path = 'main/user/' + key;
        if (!edit) {
            cell.textContent = String(REPORT.GetData(path) || '');
            return;
        }
        var input = cell.appendChild(document.createElement('input'));
        input.id = 'user_' + key;
        input.value = String(REPORT.GetData(path) || '');
        input.oninput = function () { REPORT.SetData(path, input.value); };
    },

    reloadUser: function () {
        ['name', 'function'].forEach(function (key) {
            var input = document.getElementById('user_' + key);
            if (input)
                input.value = String(REPORT.GetData('main/user/' + key) || '');
        });
    },

    // The partial serial numbers to the engine: blanks read as separators, empty parts dropped.
    exitTest: function () {
        var field = MainTable.serialField;
        if (!field)
            return;
        var parts = field.value.replace(/\s/g, '-').split('-').filter(function (part) { return part.length > 0; });
        ENGINE.setComplexSerialNumbers(parts);
    },

    // ---- summary

    // The summaries of pages 1 to count - 1, each block evaluated as a function body with
    // id_template set to its page. Every page is kept, also one without rows: a test not run
    // yet shows nothing in the summary but still holds the report's verdict open. A page
    // whose block gives no getVerdict is not judged by design (certificates, equipment, kit,
    // uncertainties); a block that cannot be evaluated leaves its test's verdict open.
    collect: function () {
        var tests = [];
        var broken = [];
        var count = ENGINE.getCountTemplate();
        for (var index = 1; index < count; ++index) {
            var tables = [];
            var verdict = VERDICT_TYPE.NON_REGULATED;
            // The block reads its own page's texts.
            qt_LocalizationPage = index;
            try {
                var block = ENGINE.GetStrMainJSTemplate(index);
                if (!block)
                    throw new Error('no summary block');
                window.id_template = index;
                var result = (new Function(block))();
                tables = result && typeof result.getTableResult === 'function' ? result.getTableResult() : ['NONE'];
                if (result && typeof result.getVerdict === 'function')
                    verdict = result.getVerdict();
            } catch (e) {
                Logger.warning('MainTable: summary of page ' + index + ': ' + e);
                tables = [];
                verdict = VERDICT_TYPE.EMPTY;
                broken.push({ index: index, name: MainTable.testName(index) });
            }
            qt_LocalizationPage = null;
            tables = (tables instanceof Array ? tables : []).filter(function (table) {
                return table && typeof table === 'object' && table.nodeType === 1;
            });
            tests.push({ index: index, tables: tables, verdict: verdict });
        }
        MainTable.tests = tests;
        MainTable.tellBroken(broken);
        return tests;
    },

    // The name of the test on page `index` from its own texts, else its page number.
    testName: function (index) {
        var own = typeof qt_LOCALIZATION === 'object' && qt_LOCALIZATION ? qt_LOCALIZATION[String(index)] : null;
        return own && typeof own === 'object' && own.FullName ? String(own.FullName) : L('Page') + ' ' + index;
    },

    // Tests whose summary could not be made ([{index, name}]), each told to the operator once
    // while the page lives (the summary is collected again at every visit). A print view has
    // nobody to tell: there the log and the open verdict say it.
    told: [],
    tellBroken: function (pages) {
        var fresh = pages.filter(function (page) { return MainTable.told.indexOf(page.index) < 0; });
        if (fresh.length === 0 || qt_ModeAppSRP === qt_VNATemplateMode.PRINT)
            return;
        MainTable.told = MainTable.told.concat(fresh.map(function (page) { return page.index; }));
        var names = fresh.map(function (page) { return page.name; }).join(', ');
        ENGINE.ShowMessage(L('Attention'), LS('SummaryFailed', names), qt_Buttons.OK);
    },

    // The report's verdict from the tests': empty while one is empty (not run, not judged,
    // or its summary failed), else fail when one failed, else pass when at least one was
    // judged. Tests not regulated by design take no part; with none judged it stays empty.
    verdict: function (tests) {
        var failed = false;
        var judged = false;
        for (var i = 0; i < tests.length; ++i) {
            var v = tests[i].verdict;
            if (v === VERDICT_TYPE.NON_REGULATED)
                continue;
            if (v === VERDICT_TYPE.FAIL)
                failed = true;
            else if (v !== VERDICT_TYPE.PASS)
                return VERDICT_TYPE.EMPTY;
            judged = true;
        }
        return failed ? VERDICT_TYPE.FAIL : judged ? VERDICT_TYPE.PASS : VERDICT_TYPE.EMPTY;
    },

    // The rows of a test's tables: [{cells: [texts], element}] of the body rows.
    testRows: function (test) {
        var rows = [];
        test.tables.forEach(function (table) {
            var body = table.tBodies && table.tBodies.length > 0 ? table.tBodies[0] : table;
            Array.prototype.forEach.call(body.rows, function (tr) {
                rows.push(Array.prototype.map.call(tr.cells, function (td) { return td.textContent; }));
            });
        });
        return rows;
    },

    // The short factory layout: one row per test with its description and common result.
    shortRows: function (test) {
        var rows = MainTable.testRows(test);
        if (rows.length === 0)
            return [];
        var first = rows[0][0] || '';
        if (first.indexOf('Uncorrected parameters stabilities:') >= 0 || first.indexOf('Compression:') >= 0
            || (first.indexOf('Uncorrected parameters') >= 0 && first.indexOf(':') < 0))
            return [];
        var results = rows.filter(function (row) { return row.length > 1; }).map(function (row) {
            return row[row.length - 1];
        });
        var common = results.length > 0 && results.every(function (r) { return r === results[0]; }) ? results[0] : '-';
        return [[first.replace(/:/g, ''), common || '-']];
    },

    render: function () {
        var target = document.getElementById('summary');
        while (target.firstChild)
            target.removeChild(target.firstChild);
        var layout = MainTable.layout();
        var short = layout === 'short';
        var uncertainty = !short && qt_Column_MU_Enabled === true;
        var widths = MainTable.columnWidths(layout, uncertainty);
        var captions = short ? [L('Description'), L('Result')]
                             : [L('Description'), L('LowerLimit'), L('MeasuredValue'), L('UpperLimit')]
                                   .concat(uncertainty ? [L('Uncertainty')] : []).concat([L('Result')]);
        var table = target.appendChild(document.createElement('table'));
        table.id = 'main_table';
        table.setAttribute('type', 'main_table');
        table.setAttribute('print', 'table');
        if (short)
            table.style.tableLayout = 'fixed';
        var headCell = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'))
            .appendChild(document.createElement('td'));
        var head = MainTable.part(headCell, widths);
        var headRow = head.appendChild(document.createElement('tr'));
        captions.forEach(function (text) { headRow.appendChild(createTextElement('td', text)); });

        var body = table.appendChild(document.createElement('tbody'));
        MainTable.tests.forEach(function (test) {
            var rows = short ? MainTable.shortRows(test) : MainTable.testRows(test);
            if (rows.length === 0)
                return;
            var part = MainTable.part(body.appendChild(document.createElement('tr')).appendChild(document.createElement('td')),
                                      widths);
            rows.forEach(function (cells) {
                var tr = part.appendChild(document.createElement('tr'));
                var button = tr.appendChild(document.createElement('td')).appendChild(
                    createTextElement('button', cells[0], 'test_button'));
                button.setAttribute('data-test', String(test.index));
                button.onmouseover = function () { MainTable.mark(test.index, true); };
                button.onmouseout = function () { MainTable.mark(test.index, false); };
                // The main window counts pages from the main table's 0, as the engine does.
                button.onclick = function () { CORE.GoTo(String(test.index)); };
                var rest = cells.slice(1);
                if (!short && rest.length === 1 && cells.length === 1)
                    button.parentNode.colSpan = captions.length;
                if (!short && uncertainty && rest.length === 4)
                    rest.splice(3, 0, '');
                rest.forEach(function (text) { tr.appendChild(createTextElement('td', text)); });
            });
        });
        if (qt_ModeAppSRP === qt_VNATemplateMode.PRINT)
            setVerdict(document.getElementById('header_verdict'), MainTable.verdict(MainTable.tests));
    },

    // A table of the given column widths inside `cell`; returns its body.
    part: function (cell, widths) {
        var table = cell.appendChild(document.createElement('table'));
        table.className = 'main_part';
        table.style.width = '100%';
        var group = table.appendChild(document.createElement('colgroup'));
        widths.forEach(function (width) {
            group.appendChild(document.createElement('col')).style.width = width + '%';
        });
        return table.appendChild(document.createElement('tbody'));
    },

    mark: function (index, on) {
        Array.prototype.forEach.call(document.querySelectorAll('button[data-test="' + index + '"]'), function (button) {
            button.className = on ? 'test_button marked' : 'test_button';
        });
    },

    refresh: function () {
        MainTable.collect();
        MainTable.render();
    },

    build: function () {
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        MainTable.buildHeader(edit);
        document.body.appendChild(document.createElement('div')).id = 'summary';
        MainTable.refresh();
    },

    // The print view: a numbered page header above the general data and the summary.
    finishPrint: function () {
        var header = document.createElement('table');
        header.id = 'page_header_table';
        header.className = 'header';
        var cells = header.appendChild(document.createElement('tr'));
        cells.appendChild(createTextElement('td', String(ENGINE.getDisplayedModel() || '')));
        cells.appendChild(createTextElement('td', String(REPORT.GetData('main/device_info/serial_number') || '')));
        document.body.insertBefore(header, document.body.firstChild);
        PrintLayout.arrange({}, 'page_header_table');
        REPORT.setPrintReady();
    }
};
