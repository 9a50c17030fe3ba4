{
    // The test's summary for the main table: the result table its page saved, and the verdict.
    var base = 'item[' + id_template + ']/';
    var table = ResultTable.fromJSON(REPORT.GetData(base + 'initialization/resultTable'), null, { decimals: 2 });
    var verdict = String(REPORT.GetData(base + 'initialization/verdict') || '');
    return {
        getTableResult: function () { return table ? [table.render()] : ['NONE']; },
        getVerdict: function () {
            return verdict === VERDICT_TYPE.PASS || verdict === VERDICT_TYPE.FAIL ? verdict : VERDICT_TYPE.EMPTY;
        }
    };
}
