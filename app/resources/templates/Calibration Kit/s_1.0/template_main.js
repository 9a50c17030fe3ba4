{
    // Not a test: nothing for the main table.
    return { getTableResult: function () { return ['NONE']; } };
}
