{
    // The test's summary for the main table: a row per range with its stored maximum. The main
    // table's page loads the range tests' common script, not this test's page script.
    var base = 'item[' + id_template + ']/';
    return RangeTest.summary(base, RangeTest.savedList(base + 'initialization/measured_value'),
                             RangeTest.savedList(base + 'initialization/allVerdict'), 5, L('dB'));
}
