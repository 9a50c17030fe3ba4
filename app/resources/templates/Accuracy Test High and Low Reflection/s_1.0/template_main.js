{
    // The test's summary for the main table: the result table its page saved, or nothing
    // while it has not run.
    return savedTableSummary('item[' + id_template + ']/', null);
}
