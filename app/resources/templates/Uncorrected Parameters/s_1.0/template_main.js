{
    // The test's summary for the main table: the result table the test page saved, or, for a
    // test not run yet, the limit bands of its configuration.
    var base = 'item[' + id_template + ']/';
    var table = ResultTable.fromJSON(REPORT.GetData(base + 'initialization/resultTable'));
    if (!table) {
        var loaded = TemplateConfig.load(['limitED', 'limitES', 'limitEL'], [], base);
        var groups = loaded.code !== 0 ? [] : [['Directivity', 'result_ED', 'limitED'],
                                               ['SourceMatch', 'result_ES', 'limitES'],
                                               ['LoadMatch', 'result_EL', 'limitEL']].map(function (g) {
            return { name: L(g[0]), prefix: g[1], bands: TemplateConfig.bands(loaded.values[g[2]]) };
        });
        if (groups.length > 0 && groups.every(function (g) { return g.bands !== null; }))
            table = new ResultTable(null, ResultTable.bandRows(groups, function (band) { return -band[2]; }));
    }
    return {
        getTableResult: function () { return table ? [table.render()] : ['NONE']; },
        getVerdict: function () { return table ? table.verdict() : VERDICT_TYPE.EMPTY; }
    };
}
