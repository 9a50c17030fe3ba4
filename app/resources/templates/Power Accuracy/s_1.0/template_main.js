{
    // The test's summary for the main table: the saved row of the largest excess, if it ran.
    var table = ResultTable.fromJSON(REPORT.GetData('item[' + id_template + ']/initialization/resultTable'), null,
                                     { decimals: 2, unit: L('dBm') });
    return {
        getTableResult: function () { return table ? [table.render()] : ['NONE']; },
        getVerdict: function () { return table ? table.verdict() : VERDICT_TYPE.EMPTY; }
    };
}
