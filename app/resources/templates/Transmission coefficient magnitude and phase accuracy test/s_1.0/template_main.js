{
    // The test's summary for the main table: its saved result table, if it has run.
    var table = ResultTable.fromJSON(REPORT.GetData('item[' + id_template + ']/initialization/resultTable'), null,
                                     { decimals: 2 });
    return {
        getTableResult: function () { return table ? [table.render()] : ['NONE']; },
        getVerdict: function () { return table ? table.verdict() : VERDICT_TYPE.EMPTY; }
    };
}
