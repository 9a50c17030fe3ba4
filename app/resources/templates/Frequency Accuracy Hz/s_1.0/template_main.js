{
    // The test's summary for the main table: the reading nearest to or furthest beyond its
    // limits as the test page saved it, or the test's name while it has not run.
    return savedTableSummary('item[' + id_template + ']/', function () {
        return new ResultTable(null, [{ key: 'fahz', description: L('FullName') }]);
    });
}
