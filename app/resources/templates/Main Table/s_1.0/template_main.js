{
    // The main table summarises the other pages, not itself.
    return { getTableResult: function () { return ['NONE']; } };
}
