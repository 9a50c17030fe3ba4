{
    // The test's summary for the main table: the verdict its page saved, or nothing while it
    // has not run.
    return bandTableSummary('item[' + id_template + ']/', [], null);
}
