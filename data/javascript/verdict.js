// Verdicts of pages and tests.
var VERDICT_TYPE = { PASS: 'pass', FAIL: 'fail', EMPTY: '', NON_REGULATED: 'non_regulated' };

// The verdict of a test judged in two parts: empty while either part is, fail when either
// failed, else pass.
function combineVerdicts(a, b) {
    if (a === VERDICT_TYPE.EMPTY || b === VERDICT_TYPE.EMPTY)
        return VERDICT_TYPE.EMPTY;
    if (a === VERDICT_TYPE.FAIL || b === VERDICT_TYPE.FAIL)
        return VERDICT_TYPE.FAIL;
    return VERDICT_TYPE.PASS;
}

// Shows a verdict in `element` as text with the verdict's class.
function setVerdict(element, verdict) {
    if (!element)
        return;
    var texts = {};
    texts[VERDICT_TYPE.PASS] = L('Pass');
    texts[VERDICT_TYPE.FAIL] = L('Fail');
    texts[VERDICT_TYPE.NON_REGULATED] = L('NonRegulated');
    element.textContent = Object.prototype.hasOwnProperty.call(texts, verdict) ? texts[verdict] : '';
    element.className = 'verdict ' + (verdict || 'empty');
}

// The verdict object of a page: notified with the result table's data name, it takes the
// verdict of `table` (a ResultTable filled from the same data) and shows it in the elements
// given by id.
function Verdict(table, elementIds) {
    this.table = table;
    this.elementIds = elementIds;
    this.value = VERDICT_TYPE.EMPTY;
    this.onUpdate = null;
}

Verdict.prototype.Update = function (name) {
    this.table.fill(MODEL.GetNewData(name));
    this.show(this.table.verdict());
    if (this.onUpdate)
        this.onUpdate(this);
};

Verdict.prototype.show = function (verdict) {
    this.value = verdict;
    this.elementIds.forEach(function (id) { setVerdict(document.getElementById(id), verdict); });
};
