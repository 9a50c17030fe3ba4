{
    // The test's summary for the main table: the error of largest magnitude against the
    // specification as the test page saved it, or an empty row while the test has not run.
    return savedTableSummary('item[' + id_template + ']/', function () {
        return new ResultTable(null, [{ key: 'fa', description: L('FrequencyAccuracy') }]);
    });
}
