// Uncertainty tables of the verification equipment that pages read: band rows [start MHz,
// stop MHz, value...], looked up by table and quantity.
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
        },
        // The contributions of the accuracy test's set-up that the accuracy-test computation's
        // budgets read, the laboratory's defaults. Rows: "cal_kit" and "attenuator" [start,
        // stop, a, b, c], "short" [start, stop, magnitude, phase], the others [start, stop,
        // value].
        accuracy_test: {
            cal_kit: [[0, 3000, 0.004, 0.006, 0.3], [3000, 26500, 0.006, 0.008, 0.5]],
            attenuator: [[0, 3000, 0.005, 0.02, 0.15], [3000, 26500, 0.008, 0.04, 0.3]],
            freq_counter: [[0, 26500, 1e-6]],
            power_meter: [[0, 26500, 0.05]],
            short: [[0, 3000, 0.01, 0.5], [3000, 26500, 0.02, 1]],
            isolation: [[0, 3000, -110], [3000, 26500, -100]],
            ambient_r: [[0, 26500, 0.002]],
            ambient_t: [[0, 26500, 0.01]],
            sys_rep: [[0, 3000, 0.002], [3000, 26500, 0.004]],
            con_rep_r: [[0, 3000, -60], [3000, 26500, -50]],
            con_rep_t: [[0, 3000, 0.005], [3000, 26500, 0.01]],
            linearity: [[0, 26500, 0.02]],
            cable: [[0, 3000, 0.01], [3000, 26500, 0.02]],
            trace_noise: [[0, 3000, 0.001], [3000, 26500, 0.002]]
        }
    },

    // The accuracy test's tables in the order the computation takes them.
    ACCURACY_TEST_KEYS: ['cal_kit', 'attenuator', 'freq_counter', 'power_meter', 'short', 'isolation', 'ambient_r',
                         'ambient_t', 'sys_rep', 'con_rep_r', 'con_rep_t', 'linearity', 'cable', 'trace_noise'],

    // A copy of the rows of `quantity` in table `table`; an empty list for an unknown name.
    getData: function (table, quantity) {
        var tables = UNC.TABLES;
        if (!Object.prototype.hasOwnProperty.call(tables, table)
            || !Object.prototype.hasOwnProperty.call(tables[table], quantity))
            return [];
        return tables[table][quantity].map(function (row) { return row.slice(); });
    },

    // Rows of `width` finite numbers with start <= stop; null otherwise.
    check: function (rows, width) {
        if (!(rows instanceof Array) || rows.length === 0)
            return null;
        var checked = [];
        for (var i = 0; i < rows.length; ++i) {
            if (!(rows[i] instanceof Array) || rows[i].length !== width)
                return null;
            var row = rows[i].map(configNumber);
            for (var k = 0; k < width; ++k) {
                if (isNaN(row[k]))
                    return null;
            }
            if (row[0] > row[1])
                return null;
            checked.push(row);
        }
        return checked;
    },

    // The accuracy test's table `key` for the item below `base` ("" for the page's own): its
    // rows under "config/uncertainty/<key>" when they are a valid table, else the defaults;
    // flat, as the computation reads it.
    accuracyTestTable: function (key, base) {
        var defaults = UNC.getData('accuracy_test', key);
        var width = defaults.length > 0 ? defaults[0].length : 3;
        var text = REPORT.GetData((base || '') + 'config/uncertainty/' + key);
        var rows = UNC.check(Convert.JSON_parse(String(text || '')), width) || defaults;
        var flat = [];
        rows.forEach(function (row) { flat.push.apply(flat, row); });
        return flat;
    }
};
