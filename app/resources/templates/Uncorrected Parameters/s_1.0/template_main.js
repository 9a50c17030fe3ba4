{
    // The test's summary for the main table: its saved result table, or the limit bands of
    // its configuration while it has not run. Lower limits are the negated specifications.
    return bandTableSummary('item[' + id_template + ']/', [['Directivity', 'result_ED', 'limitED'],
                                                           ['SourceMatch', 'result_ES', 'limitES'],
                                                           ['LoadMatch', 'result_EL', 'limitEL']],
                            function (band) { return -band[2]; });
}
