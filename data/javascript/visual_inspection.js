// The visual inspection page: a check list, one "YES" or "NO" per item. The inspection passes
// when every item is answered yes, fails with one "NO", and has no verdict while an item is
// unanswered. Its verdict is kept as "true" or "false".
//
// The step function vi_Default comes from script.js, or script_demo.js in demo mode.

var VisualInspection = {
    // The check texts are "Test1" ... "Test<ITEMS>" of the page's table.
    ITEMS: 17,
    BAD_ITEMS: -8,

    items: null,   // the configured item numbers
    answers: null, // per item: true, false or null
    edit: false,
    buttons: null, // per item: [yes, no] in EDIT mode

    // {code, items} from "config/check_test", a list of item numbers, each once.
    loadConfig: function (base) {
        var loaded = TemplateConfig.load(['check_test'], [], base);
        if (loaded.code !== 0)
            return { code: loaded.code };
        var list = loaded.values.check_test;
        if (!(list instanceof Array) || list.length === 0)
            return { code: VisualInspection.BAD_ITEMS };
        var items = [];
        for (var i = 0; i < list.length; ++i) {
            var n = configInteger(list[i]);
            if (!(n >= 1 && n <= VisualInspection.ITEMS) || items.indexOf(n) >= 0)
                return { code: VisualInspection.BAD_ITEMS };
            items.push(n);
        }
        return { code: 0, items: items };
    },

    // The verdict text of answers: "" while one is missing, else "true" when all are yes.
    verdictOf: function (answers) {
        if (answers.length === 0 || answers.some(function (a) { return a !== true && a !== false; }))
            return '';
        return answers.every(function (a) { return a === true; }) ? 'true' : 'false';
    },

    // The page verdict of a stored verdict text.
    pageVerdict: function (text) {
        return text === 'true' ? VERDICT_TYPE.PASS : text === 'false' ? VERDICT_TYPE.FAIL : VERDICT_TYPE.EMPTY;
    },

    // ---- the page

    build: function () {
        var V = VisualInspection;
        V.edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        JudgedPage.layout(V.edit);
        var loaded = V.loadConfig('');
        if (loaded.code !== 0) {
            TemplateConfig.showError(loaded.code);
            return false;
        }
        V.items = loaded.items;
        V.answers = V.restore();
        if (V.edit) {
            var all = document.getElementById('controls').appendChild(createTextElement('button', L('SelectAll')));
            all.id = 'select_all';
            all.onclick = function () { V.selectAll(); return true; };
        }
        V.render();
        V.show();
        return true;
    },

    restore: function () {
        var saved = Convert.JSON_parse(String(REPORT.GetData('initialization/result') || ''));
        var items = VisualInspection.items;
        if (!(saved instanceof Array) || saved.length !== items.length)
            return items.map(function () { return null; });
        return saved.map(function (a) { return a === true || a === false ? a : null; });
    },

    render: function () {
        var V = VisualInspection;
        var element = document.getElementById('table_result');
        var table = element.appendChild(document.createElement('table'));
        table.className = 'check_table';
        table.setAttribute('print', 'table');
        table.setAttribute('type', 'data_table');
        var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
        ['Number', 'Check', 'Answer', 'Result'].forEach(function (key) { head.appendChild(createTextElement('td', L(key))); });
        var body = table.appendChild(document.createElement('tbody'));
        V.buttons = [];
        V.answerCells = [];
        V.items.forEach(function (n, i) {
            var tr = body.appendChild(document.createElement('tr'));
            tr.appendChild(createTextElement('td', String(i + 1)));
            tr.appendChild(createTextElement('td', L('Test' + n)));
            var cell = tr.appendChild(document.createElement('td'));
            V.answerCells.push(cell);
            if (V.edit) {
                var pair = [true, false].map(function (answer) {
                    var button = cell.appendChild(createTextElement('button', L(answer ? 'Yes' : 'No'), 'answer'));
                    button.setAttribute('data-item', String(i));
                    button.setAttribute('data-answer', answer ? 'yes' : 'no');
                    button.onclick = function () { V.answer(i, answer, button); return true; };
                    return button;
                });
                V.buttons.push(pair);
            }
            if (i === 0) {
                var result = tr.appendChild(createTextElement('td', ''));
                result.id = 'inspection_result';
                result.rowSpan = V.items.length;
            }
        });
    },

    // Shows the answers (selected buttons, or texts outside EDIT mode) and the verdict.
    show: function () {
        var V = VisualInspection;
        V.items.forEach(function (n, i) {
            var a = V.answers[i];
            if (V.edit) {
                V.buttons[i][0].className = 'answer' + (a === true ? ' selected' : '');
                V.buttons[i][1].className = 'answer' + (a === false ? ' selected' : '');
            } else {
                V.answerCells[i].textContent = a === true ? L('Yes') : a === false ? L('No') : '';
            }
        });
        var verdict = V.pageVerdict(V.verdictOf(V.answers));
        setVerdict(document.getElementById('inspection_result'), verdict);
        JudgedPage.showVerdict(verdict);
    },

    initialization: function () {
        if (VisualInspection.items)
            vi_Default();
    },

    answer: function (i, yes, button) {
        var V = VisualInspection;
        V.answers[i] = yes;
        vi_Default();
        if (button && button.focus)
            button.focus();
        V.store();
        V.show();
    },

    selectAll: function () {
        var V = VisualInspection;
        V.answers = V.items.map(function () { return true; });
        vi_Default();
        V.store();
        V.show();
    },

    store: function () {
        if (!VisualInspection.edit)
            return;
        REPORT.SetData('initialization/result', JSON.stringify(VisualInspection.answers));
        REPORT.SetData('initialization/verdict', VisualInspection.verdictOf(VisualInspection.answers));
    },

    clearTable: function () {
        var V = VisualInspection;
        if (!V.items)
            return;
        REPORT.Clear('initialization/verdict');
        REPORT.Clear('initialization/result');
        V.answers = V.items.map(function () { return null; });
        V.show();
    },

    instruction: function () {
        JudgedPage.instruction(function () {
            var loaded = VisualInspection.loadConfig('');
            if (loaded.code !== 0)
                TemplateConfig.showError(loaded.code);
        });
    }
};
