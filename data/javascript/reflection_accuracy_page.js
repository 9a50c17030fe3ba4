// The reflection accuracy page (reflection_accuracy.js): the page's layout, its line-data and
// record tables, and the replies of the measurement checked against them.

extendObject(ReflectionAccuracy, {
    // ---- the page

    format: function (value, decimals) {
        return typeof value === 'number' && isFinite(value) ? value.toFixed(decimals) : '';
    },

    // A data table of the heads `heads` (texts) in place of the content of element `id`, as
    // printed; its body, or null when the page has no such element.
    newDataTable: function (id, className, heads) {
        var element = document.getElementById(id);
        if (!element)
            return null;
        while (element.firstChild)
            element.removeChild(element.firstChild);
        var table = element.appendChild(document.createElement('table'));
        table.className = className;
        table.setAttribute('print', 'table');
        table.setAttribute('type', 'data_table');
        var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
        heads.forEach(function (text) { head.appendChild(createTextElement('td', text)); });
        return table.appendChild(document.createElement('tbody'));
    },

    // The records of a pair as a table below its buttons.
    showRecords: function (index, records) {
        var R = ReflectionAccuracy;
        var body = R.newDataTable('records_' + index, 'records_table',
                                  ['Parameter', 'FrequencyMHz', 'Measured', 'Conventional', 'Error', 'Specification']
                                      .map(function (key) { return L(key); }));
        if (!body)
            return;
        [['mg', 4, ''], ['ph', 2, ' ' + L('deg')]].forEach(function (kind) {
            records[kind[0]].forEach(function (record) {
                var tr = body.appendChild(document.createElement('tr'));
                tr.className = 'record_' + kind[0];
                tr.appendChild(createTextElement('td', record.param + (kind[0] === 'mg' ? ' |Γ|' : ' φ')));
                tr.appendChild(createTextElement('td', R.format(record.freq, 3)));
                [record.meas, record.conv, record.err].forEach(function (v) {
                    tr.appendChild(createTextElement('td', R.format(v, kind[1])));
                });
                var spec = kind[0] === 'ph' && !record.regulated ? '\u2014' : R.format(record.spec, kind[1]);
                tr.appendChild(createTextElement('td', spec));
            });
        });
    },

    // The two line-data tables; editable in EDIT mode. Frequencies with `freqDecimals`.
    renderLineTables: function (freqDecimals) {
        var R = ReflectionAccuracy;
        var state = R.state;
        var heads = function (unitKey) {
            var list = [L('FrequencyMHz')];
            ['S11', 'S22'].slice(0, R.config.oneParam ? 1 : 2).forEach(function (s) {
                list.push(s + ' ' + L('Actual' + unitKey), s + ' ' + L('Uncertainty' + unitKey));
            });
            return list;
        };
        var render = function (id, rows, magnitude) {
            var body = R.newDataTable(id, 'line_table', heads(magnitude ? 'Linear' : 'Degrees'));
            if (!body)
                return;
            rows.forEach(function (row, r) {
                var tr = body.appendChild(document.createElement('tr'));
                row.forEach(function (value, c) {
                    var decimals = c === 0 ? freqDecimals : (magnitude ? 4 : 2);
                    var text = R.format(value, decimals);
                    var td = tr.appendChild(document.createElement('td'));
                    if (!state.edit || (!magnitude && c === 0)) {
                        td.appendChild(document.createTextNode(text));
                        return;
                    }
                    var input = td.appendChild(document.createElement('input'));
                    input.type = 'text';
                    input.value = text;
                    input.setAttribute('data-row', String(r));
                    input.setAttribute('data-column', String(c));
                    input.onkeydown = CheckKeyDownMinus;
                    input.onchange = function () {
                        if (magnitude)
                            R.takeMagnitude();
                        else
                            R.takePhase();
                    };
                });
            });
        };
        render('line_mg', state.mg, true);
        render('line_ph', state.ph, false);
        var count = document.getElementById('line_count');
        if (count)
            count.value = String(state.mg.length);
    },

    // The cells of a line table as the operator left them (checked against the limits).
    readTable: function (id, magnitude) {
        var R = ReflectionAccuracy;
        var rows = [];
        Array.prototype.forEach.call(document.querySelectorAll('#' + id + ' tbody tr'), function (tr, r) {
            var row = [];
            Array.prototype.forEach.call(tr.children, function (td, c) {
                var input = td.querySelector('input');
                var value = input ? EntryTable.number(input.value) : (R.state[magnitude ? 'mg' : 'ph'][r] || [])[c];
                var checked = R.cellValue(value === undefined ? null : value, c, magnitude);
                if (input)
                    input.className = checked === null && input.value.replace(/\s+/g, '') !== '' ? 'invalid' : '';
                row.push(checked);
            });
            rows.push(row);
        });
        return rows;
    },

    // A change of the magnitude table: the phase table follows its frequencies.
    takeMagnitude: function () {
        var R = ReflectionAccuracy;
        R.state.mg = R.readTable('line_mg', true);
        R.state.ph = R.phaseRowsFor(R.state.mg, R.state.ph);
        R.renderLineTables(3);
        R.apply();
    },

    takePhase: function () {
        var R = ReflectionAccuracy;
        R.state.ph = R.phaseRowsFor(R.state.mg, R.readTable('line_ph', false));
        R.apply();
    },

    // A new number of line-data rows: rows are added empty or removed from the end.
    setRowCount: function (count) {
        var R = ReflectionAccuracy;
        var n = configInteger(count);
        if (!(n >= 1 && n <= R.MAX_ROWS))
            return false;
        var mg = R.state.mg.slice(0, n);
        while (mg.length < n) {
            var empty = [];
            for (var c = 0; c < R.columns(); ++c)
                empty.push(null);
            mg.push(empty);
        }
        R.state.mg = mg;
        R.state.ph = R.phaseRowsFor(mg, R.state.ph);
        R.renderLineTables(0);
        R.apply();
        return true;
    },

    // Both tables to the report and to every port pair.
    apply: function () {
        var R = ReflectionAccuracy;
        if (R.state.edit) {
            REPORT.SetData(R.RESULT + 'verDataMG', JSON.stringify(R.state.mg));
            REPORT.SetData(R.RESULT + 'verDataPH', JSON.stringify(R.state.ph));
        }
        R.recompute();
    },

    // Rows given by a script or a test: takes them as the operator's.
    setLineData: function (mg, ph) {
        var R = ReflectionAccuracy;
        R.state.mg = R.cleanRows(mg, true);
        R.state.ph = R.phaseRowsFor(R.state.mg, R.cleanRows(ph, false));
        R.renderLineTables(3);
        R.apply();
    },

    // The saved replies: one object per port pair, each list one number (or null) per row.
    savedReply: function (index) {
        var R = ReflectionAccuracy;
        return R.checkReply(R.config.pairs[index], Convert.JSON_parse(String(REPORT.GetData(R.RESULT + 'mead_data_' + (index + 1)) || '')), null);
    },

    // The reply of a measurement when it holds, for every parameter of the pair, `rows`
    // numbers as magnitude and as phase (rows: the line-data count, any when null); else null.
    checkReply: function (pair, reply, rows) {
        if (!reply || typeof reply !== 'object')
            return null;
        var clean = {};
        for (var k = 0; k < pair.params.length; ++k) {
            var names = [pair.params[k] + 'mg', pair.params[k] + 'ph'];
            for (var n = 0; n < names.length; ++n) {
                var list = reply[names[n]];
                if (!(list instanceof Array) || (rows !== null && list.length !== rows))
                    return null;
                if (list.some(function (v) { return v !== null && (typeof v !== 'number' || !isFinite(v)); }))
                    return null;
                clean[names[n]] = list.slice();
            }
        }
        return clean;
    },

    layout: function (edit) {
        var body = document.body;
        PageHeader.create(body);
        PageHeader.fill();
        var add = function (parent, tag, id, text) {
            var element = parent.appendChild(text === undefined ? document.createElement(tag) : createTextElement(tag, text));
            if (id)
                element.id = id;
            return element;
        };
        var controls = add(body, 'div', edit ? 'controls' : 'line_data');
        add(controls, 'h2', 'line_heading', L('LineData'));
        if (edit) {
            var count = add(controls, 'p', 'count_line');
            count.appendChild(document.createTextNode(L('RowCount') + ' '));
            var input = add(count, 'input', 'line_count');
            input.type = 'number';
            input.min = '1';
            input.max = String(ReflectionAccuracy.MAX_ROWS);
            input.onchange = function () { ReflectionAccuracy.setRowCount(input.value); };
        }
        add(controls, 'h3', 'line_mg_heading', L('MagnitudeTable'));
        add(controls, 'div', 'line_mg');
        add(controls, 'h3', 'line_ph_heading', L('PhaseTable'));
        add(controls, 'div', 'line_ph');
        if (edit) {
            var buttons = add(controls, 'p', 'line_buttons');
            add(buttons, 'button', 'recall_button', L('RecallLineData')).onclick = function () {
                return ReflectionAccuracy.recallLineData();
            };
            add(buttons, 'button', 'save_button', L('SaveLineData')).onclick = function () {
                return ReflectionAccuracy.saveLineData();
            };
        }
        var pairs = add(body, 'div', 'pairs');
        ReflectionAccuracy.config.pairs.forEach(function (pair, index) {
            var box = add(pairs, 'div', 'pair_' + index);
            add(box, 'h2', null, LS('PortPair', pair.ports[0], pair.ports[1]));
            if (edit) {
                add(box, 'button', 'calibration_' + index, L('Calibration')).onclick = function () {
                    return ReflectionAccuracy.calibrate(index);
                };
                add(box, 'button', 'measurement_' + index, L('Measurement')).onclick = function () {
                    return ReflectionAccuracy.measure(index);
                };
            }
            add(box, 'div', 'records_' + index);
        });
        add(body, 'h2', 'table_heading', L('Results'));
        add(body, 'div', 'table_result');
        addVerdictLine(body);
    },

    // Builds the page of the current mode; false when the configuration is refused (the
    // error is shown, nothing else is built and nothing is sent).
    build: function () {
        var R = ReflectionAccuracy;
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        var loaded = R.loadConfig(edit ? ENGINE.getPortCount() : undefined);
        R.config = loaded.code === 0 ? loaded.config : null;
        if (!R.config) {
            PageHeader.create(document.body);
            PageHeader.fill();
            TemplateConfig.showError(loaded.code);
            return false;
        }
        R.state = { edit: edit, mg: [], ph: [], replies: {} };
        R.layout(edit);
        R.state.mg = R.cleanRows(Convert.JSON_parse(String(REPORT.GetData(R.RESULT + 'verDataMG') || '')), true);
        R.state.ph = R.phaseRowsFor(R.state.mg,
                                    R.cleanRows(Convert.JSON_parse(String(REPORT.GetData(R.RESULT + 'verDataPH') || '')), false));
        if (R.state.mg.length === 0 && edit) {
            R.state.mg = R.cleanRows([[]], true);
            R.state.ph = R.phaseRowsFor(R.state.mg, []);
        }
        R.config.pairs.forEach(function (pair, index) {
            var reply = R.savedReply(index);
            if (reply && R.checkReply(pair, reply, R.state.mg.length))
                R.state.replies[index] = reply;
        });
        R.renderLineTables(3);
        R.recompute();
        return true;
    }
});
