{
    // The test's summary for the main table: a row per range with its stored maximum.
    return Spurious.summary('item[' + id_template + ']/');
}
