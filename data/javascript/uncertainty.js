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
            // ppm of the reading
            freq_counter: [[0, 26500, 1]],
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

    // The report's uncertainty page (item "Uncertainties", or "UncertaintiesAcm" in a module
    // report) keeps each table as JSON rows under its initialization, named as in its
    // configuration, where the defaults of the tables are.
    SAVED: 'item[Uncertainties]/initialization/',
    CONFIG: 'item[Uncertainties]/config/',
    NAMES: {
        accuracy_test: {
            cal_kit: 'calibration-kit-table', attenuator: 'attenuator-table', freq_counter: 'frequency-counter-table',
            power_meter: 'power-meter-table', short: 'short-table', isolation: 'isolation-table',
            ambient_r: 'ambient-conditions-reflection-table', ambient_t: 'ambient-conditions-transmission-table',
            sys_rep: 'system-repeatability-table', con_rep_r: 'connector-repeatability-reflection-table',
            con_rep_t: 'connector-repeatability-transmission-table', linearity: 'linearity-table',
            cable: 'cable-flexure-table', trace_noise: 'trace-noise-table'
        },
        acm: {
            directivity: 'acm-directivity-table', source: 'acm-source-match-table',
            reflection: 'acm-reflection-tracking-table', transmission: 'acm-transmission-tracking-table'
        }
    },

    // The width of the rows of a table: that of its built-in rows, 3 when it has none.
    width: function (table, quantity) {
        var rows = UNC.builtIn(table, quantity);
        return rows.length > 0 ? rows[0].length : 3;
    },

    // A copy of the built-in rows; an empty list for an unknown name.
    builtIn: function (table, quantity) {
        var tables = UNC.TABLES;
        if (!Object.prototype.hasOwnProperty.call(tables, table)
            || !Object.prototype.hasOwnProperty.call(tables[table], quantity))
            return [];
        return tables[table][quantity].map(function (row) { return row.slice(); });
    },

    // The valid rows of the table kept below `path` ("…/initialization/" or "…/config/"), or
    // null.
    reportRows: function (path, table, quantity) {
        var names = UNC.NAMES[table];
        if (!names || !Object.prototype.hasOwnProperty.call(names, quantity))
            return null;
        return UNC.check(Convert.JSON_parse(String(REPORT.GetData(path + names[quantity]) || '')),
                         UNC.width(table, quantity));
    },

    // A copy of the rows of `quantity` in table `table`: as the report's uncertainty page keeps
    // them, else as its configuration gives them, else the built-in ones; an empty list for an
    // unknown name.
    getData: function (table, quantity) {
        return UNC.reportRows(UNC.SAVED, table, quantity) || UNC.defaults(table, quantity);
    },

    // The rows the uncertainty page starts from: its configuration's, else the built-in ones.
    defaults: function (table, quantity) {
        return UNC.reportRows(UNC.CONFIG, table, quantity) || UNC.builtIn(table, quantity);
    },

    // The value of the one-value table `quantity` at `mhz` (first matching band), or null.
    valueAt: function (quantity, mhz) {
        var rows = UNC.getData('accuracy_test', quantity);
        for (var i = 0; i < rows.length; ++i) {
            if (Math.InBand(mhz, rows[i][0], rows[i][1], i === 0))
                return rows[i][2];
        }
        return null;
    },

    // The frequency counter's uncertainty at `mhz`, in Hz; null where no row holds it.
    Frequency: function (mhz) {
        var ppm = UNC.valueAt('freq_counter', mhz);
        return ppm === null ? null : Math.abs(ppm) * mhz;
    },

    // The power sensor's uncertainty at `mhz`, in dB; null where no row holds it.
    PowerMeter: function (mhz) {
        return UNC.valueAt('power_meter', mhz);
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

    // The accuracy test's table `key` for the item below `base` ("" for the page's own): the
    // rows the report's uncertainty page keeps, else its rows under "config/uncertainty/<key>"
    // when they are a valid table, else the defaults; flat, as the computation reads it.
    accuracyTestTable: function (key, base) {
        var width = UNC.width('accuracy_test', key);
        var text = REPORT.GetData((base || '') + 'config/uncertainty/' + key);
        var rows = UNC.reportRows(UNC.SAVED, 'accuracy_test', key)
                   || UNC.check(Convert.JSON_parse(String(text || '')), width) || UNC.defaults('accuracy_test', key);
        var flat = [];
        rows.forEach(function (row) { flat.push.apply(flat, row); });
        return flat;
    }
};
