{
    // The test's summary for the main table: the maximum per range against its specification as
    // the test page saved it, or an empty row while the test has not run.
    return savedTableSummary('item[' + id_template + ']/', function () {
        return new ResultTable(null, [{ key: 'rnf', description: L('ReceiverNoiseFloor') }]);
    });
}
