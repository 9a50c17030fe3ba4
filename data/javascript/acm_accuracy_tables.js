// The Measurement Accuracy Acm page (acm_accuracy.js): the grade table and the result table.

// The grade table of the page (page object "grade_table"): a row per grade with its limits
// and whether the module meets it. A grade the model could not judge yet shows as such,
// never as passed or failed. In EDIT mode each row has a button that chooses the grade.
function AcmGradeTable(elementId, grades, selectable) {
    this.element = document.getElementById(elementId);
    this.grades = grades;
    this.selectable = selectable;
    this.data = null;
}

AcmGradeTable.prototype.Update = function (name) {
    this.fill(MODEL.GetNewData(name));
};

AcmGradeTable.prototype.fill = function (data) {
    this.data = data && typeof data === 'object' && !isEmptyObject(data) ? data : null;
    AcmAccuracy.gradeData = this.data;
    document.getElementById('grade_block').style.display = this.data ? '' : 'none';
    this.render();
    AcmAccuracy.showVerdict(this.selectable);
};

AcmGradeTable.resultText = function (grade) {
    if (!grade || typeof grade.result !== 'boolean')
        return '';
    if (grade.judged === false)
        return L('NotJudged');
    return grade.result ? L('Pass') : L('Fail');
};

AcmGradeTable.prototype.render = function () {
    while (this.element.firstChild)
        this.element.removeChild(this.element.firstChild);
    if (!this.data)
        return;
    var table = this.element.appendChild(document.createElement('table'));
    table.className = 'result_table';
    table.setAttribute('print', 'table');
    table.setAttribute('type', 'result_table');
    var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
    [L('Grade'), L('Directivity'), L('SourceMatch'), L('ReflectionTracking'), L('TransmissionTracking'),
     L('Result')].forEach(function (text) { head.appendChild(createTextElement('td', text)); });
    if (this.selectable)
        head.appendChild(createTextElement('td', ''));
    var body = table.appendChild(document.createElement('tbody'));
    var self = this;
    this.grades.forEach(function (grade, index) {
        var cells = self.data[String(index)] || {};
        var tr = body.appendChild(document.createElement('tr'));
        tr.className = index === AcmAccuracy.selectedGrade ? 'selected' : '';
        tr.appendChild(createTextElement('td', grade.name));
        ['directivity', 'source', 'reflection', 'transmission'].forEach(function (key) {
            var value = cells[key];
            tr.appendChild(createTextElement('td', typeof value === 'number' && isFinite(value)
                                                       ? value.toFixed(2) + ' ' + L('dB') : ''));
        });
        var result = tr.appendChild(createTextElement('td', AcmGradeTable.resultText(cells)));
        result.className = cells.judged === false ? 'not_judged' : cells.result === true ? 'pass'
                                                                 : cells.result === false ? 'fail' : '';
        if (self.selectable) {
            var button = tr.appendChild(document.createElement('td')).appendChild(document.createElement('button'));
            button.className = 'grade_button';
            button.textContent = L('SelectGrade');
            button.onclick = function () { AcmAccuracy.selectGrade(index, true); };
        }
    });
};

// The result table of the module model (page object "table_result"): rows keyed as the
// model's rows, each with lower limit, measured value, upper limit, uncertainty and result.
function AcmResultTable(elementId, rows) {
    this.element = document.getElementById(elementId);
    this.rows = rows.map(function (row) {
        return { key: row.key || '', description: row.description, caption: !!row.caption, linear: !!row.linear,
                 cells: null };
    });
    this.onUpdate = null;
    this.render();
}

AcmResultTable.prototype.Update = function (name) {
    var data = MODEL.GetNewData(name);
    var rows = data && data.data && typeof data.data === 'object' ? data.data : {};
    this.rows.forEach(function (row) {
        if (row.key && rows[row.key] && typeof rows[row.key] === 'object')
            row.cells = rows[row.key];
    });
    this.render();
    if (this.onUpdate)
        this.onUpdate(this);
};

// The text of a cell {value, key (state)}: a value only for the state VALUE.
AcmResultTable.prototype.cellText = function (cell, linear) {
    if (!cell || cell.key !== RESPARAM.VALUE)
        return cell && cell.key === RESPARAM.NON_REGULATED ? L('NonRegulated') : '';
    if (typeof cell.value === 'number')
        return isFinite(cell.value) ? (linear ? cell.value.toFixed(4) : cell.value.toFixed(2) + ' ' + L('dB')) : '';
    return typeof cell.value === 'string' ? cell.value : '';
};

AcmResultTable.verdictOf = function (cells) {
    var ver = cells && cells.ver;
    if (!ver || ver.key !== RESPARAM.VALUE)
        return null;
    return ver.value === 'pass' ? true : ver.value === 'fail' ? false : null;
};

AcmResultTable.prototype.render = function () {
    while (this.element.firstChild)
        this.element.removeChild(this.element.firstChild);
    var table = this.element.appendChild(document.createElement('table'));
    table.className = 'result_table';
    table.setAttribute('print', 'table');
    table.setAttribute('type', 'result_table');
    var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
    [L('Description'), L('LowerLimit'), L('MeasuredValue'), L('UpperLimit'), L('Uncertainty'), L('Result')]
        .forEach(function (text) { head.appendChild(createTextElement('td', text)); });
    var body = table.appendChild(document.createElement('tbody'));
    var self = this;
    this.rows.forEach(function (row) {
        var tr = body.appendChild(document.createElement('tr'));
        if (row.caption) {
            tr.className = 'caption';
            tr.appendChild(createTextElement('td', row.description)).colSpan = 6;
            return;
        }
        tr.setAttribute('data-key', row.key);
        var cells = row.cells || {};
        tr.appendChild(createTextElement('td', row.description));
        ['loLim', 'res', 'hiLim', 'mu'].forEach(function (name) {
            tr.appendChild(createTextElement('td', self.cellText(cells[name], row.linear)));
        });
        var ver = AcmResultTable.verdictOf(cells);
        var result = tr.appendChild(createTextElement('td', ResultTable.resultText(ver)));
        result.className = ver === true ? 'pass' : ver === false ? 'fail' : '';
    });
};

// The rows as a table of the main-table form (lower limit, value, upper limit, verdict).
AcmResultTable.prototype.toResultTable = function () {
    var self = this;
    return new ResultTable(null, this.rows.map(function (row) {
        if (row.caption)
            return { caption: true, description: row.description };
        var cells = row.cells || {};
        var number = function (cell) { return cell && cell.key === RESPARAM.VALUE && typeof cell.value === 'number'
                                                  ? cell.value : null; };
        return { key: row.key, description: row.description,
                 cells: { low: number(cells.loLim), res: number(cells.res), hi: number(cells.hiLim),
                          ver: AcmResultTable.verdictOf(cells) } };
    }), { decimals: 2 });
};
