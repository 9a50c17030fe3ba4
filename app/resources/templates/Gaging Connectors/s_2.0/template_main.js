{
    // The test's summary for the main table: a row per port as the page saved it, or the
    // test's name while it has not run.
    return savedTableSummary('item[' + id_template + ']/', function () {
        return new ResultTable(null, [{ key: 'gc', description: L('FullName') }]);
    });
}
