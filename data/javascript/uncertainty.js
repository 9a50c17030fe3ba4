// Uncertainty tables of the verification equipment that pages read: band rows [start MHz,
// stop MHz, value], looked up by table and quantity.
//
// To add a table: add it to UNC.TABLES under its name, one list of band rows per quantity.
var UNC = {
    TABLES: {
        // The automatic calibration module's effective-parameter uncertainties, in dB.
        acm: {
            directivity: [[0, 3000, -46], [3000, 9000, -42], [9000, 20000, -40]],
            source: [[0, 3000, -40], [3000, 9000, -38], [9000, 20000, -36]],
            reflection: [[0, 3000, 0.05], [3000, 9000, 0.07], [9000, 20000, 0.1]],
            transmission: [[0, 3000, 0.04], [3000, 9000, 0.06], [9000, 20000, 0.08]]
        }
    },

    // A copy of the rows of `quantity` in table `table`; an empty list for an unknown name.
    getData: function (table, quantity) {
        var tables = UNC.TABLES;
        if (!Object.prototype.hasOwnProperty.call(tables, table)
            || !Object.prototype.hasOwnProperty.call(tables[table], quantity))
            return [];
        return tables[table][quantity].map(function (row) { return row.slice(); });
    }
};
