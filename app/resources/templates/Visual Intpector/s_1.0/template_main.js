{
    // The test's summary for the main table (whose page loads only the common scripts): pass for
    // a stored "true", fail for "false", nothing while the inspection is incomplete.
    var text = String(REPORT.GetData('item[' + id_template + ']/initialization/verdict') || '');
    var ver = text === 'true' ? true : (text === 'false' ? false : null);
    var table = new ResultTable(null, [{ key: 'vi', description: L('FullName'),
                                         cells: { low: null, res: null, hi: null, ver: ver } }]);
    return {
        getTableResult: function () { return [table.render()]; },
        getVerdict: function () {
            return ver === true ? VERDICT_TYPE.PASS : (ver === false ? VERDICT_TYPE.FAIL : VERDICT_TYPE.EMPTY);
        }
    };
}
