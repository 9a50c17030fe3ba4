// The Frequency Accuracy test page: the analyzer's source sits at each test frequency at zero
// span, the operator types the frequency counter's reading in hertz, and the page judges the
// error in ppm against the specification. One table row per source port and frequency.
//
// The step functions (fa_...) come from script.js, or script_demo.js in demo mode.
//
// The page methods reach the page through `this`, so that a page built on this one
// (FrequencyAccuracy.variant) runs them on its own state.

var FrequencyAccuracy = {
    BAD_FREQUENCY: -7,

    config: null,   // {spec, rows: [{port, mhz}]}
    readings: null, // per row: Hz or null
    table: null,
    edit: false,

    // {code, config} from config/specification (ppm), config/frequency (MHz list),
    // config/countPorts and config/source_ports below `base`; ports are checked against the
    // configured count and `portCount` when given.
    loadConfig: function (base, portCount) {
        var checked = FrequencyAccuracy.loadValues(['specification', 'frequency', 'source_ports'], ['countPorts'], base);
        if (checked.code !== 0)
            return checked;
        var v = checked.values;
        var spec = checked.spec;
        var frequencies = checked.frequencies;
        var count = v.countPorts === undefined ? undefined : configInteger(v.countPorts);
        if (count !== undefined && !(count >= 1))
            return { code: TemplateConfig.BAD_COUNT };
        var limit = count === undefined ? portCount : (portCount === undefined ? count : Math.min(count, portCount));
        var ports = TemplateConfig.ports(v.source_ports, limit);
        if (!ports)
            return { code: TemplateConfig.BAD_PORTS };
        var rows = [];
        ports.forEach(function (port) {
            frequencies.forEach(function (mhz) { rows.push({ port: port, mhz: mhz }); });
        });
        return { code: 0, config: { spec: spec, rows: rows } };
    },

    // {code, values, spec, frequencies}: the configuration values below `base` (the keys
    // `required` and `optional`) with specification and frequency checked by checkValues.
    loadValues: function (required, optional, base) {
        var loaded = TemplateConfig.load(required, optional, base);
        if (loaded.code !== 0)
            return { code: loaded.code };
        var checked = FrequencyAccuracy.checkValues(loaded.values);
        if (checked.code === 0)
            checked.values = loaded.values;
        return checked;
    },

    // {code, spec, frequencies} from the configuration values specification (ppm) and
    // frequency (a list of MHz above 0).
    checkValues: function (v) {
        var spec = configNumber(v.specification);
        if (isNaN(spec))
            return { code: TemplateConfig.BAD_LIMITS };
        if (!(v.frequency instanceof Array) || v.frequency.length === 0)
            return { code: FrequencyAccuracy.BAD_FREQUENCY };
        var frequencies = v.frequency.map(configNumber);
        if (frequencies.some(function (mhz) { return !(mhz > 0); }))
            return { code: FrequencyAccuracy.BAD_FREQUENCY };
        return { code: 0, spec: spec, frequencies: frequencies };
    },

    // The error of a reading in ppm, relative to the reading; null without a usable reading.
    error: function (readingHz, nominalMHz) {
        if (readingHz === null || !(readingHz > 0))
            return null;
        return (readingHz - nominalMHz * 1e6) * 1e6 / readingHz;
    },

    // ---- the page

    build: function () {
        var P = this;
        P.edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        JudgedPage.layout(false);
        var loaded = P.loadConfig('', P.edit ? ENGINE.getPortCount() : undefined);
        if (loaded.code !== 0) {
            TemplateConfig.showError(loaded.code);
            return false;
        }
        var config = P.config = loaded.config;
        P.readings = config.rows.map(function () { return null; });
        var columns = P.columns();
        P.table = new EntryTable('table_result', config.rows.map(columns.cells), {
            headers: columns.headers,
            inputs: 1,
            computed: columns.computed,
            editable: P.edit,
            onSelect: function (row) { P.select(row); },
            onEnter: function (row, column, value) { P.enter(row, value); }
        });
        P.restore();
        P.check(false);
        return true;
    },

    // The table's columns: headers, the fixed cells of a row (cells(row)) and how many
    // computed columns follow the reading.
    columns: function () {
        var specText = '\u00b1' + Math.abs(this.config.spec).toFixed(1);
        return {
            headers: [L('Port'), L('FrequencyMHz'), L('SpecificationPpm'), L('ReadingHz'), L('ErrorPpm'), L('Result')],
            cells: function (row) { return [String(row.port), String(row.mhz), specText]; },
            computed: 1
        };
    },

    restore: function () {
        this.table.restoreReadings('initialization/result', this.readings, function (hz) { return hz > 0; });
    },

    initialization: function () {
        if (!this.config)
            return;
        this.presetSteps();
        this.select(0);
    },

    // The analyzer's preset; its automatic ripple correction would move the source frequency.
    presetSteps: function () {
        fa_Default();
        fa_DisableRipple();
    },

    // The row's port outputs the row's frequency as a continuous signal.
    select: function (index) {
        this.table.select(index, 0);
        this.selectStep(this.config.rows[index]);
    },

    selectStep: function (row) {
        fa_Select(row.port, hzText(row.mhz));
    },

    enter: function (index, value) {
        this.readings[index] = value;
        this.check(true);
    },

    // Judges every row with judgeRow(row, reading, index) (a verdict, EMPTY without a reading),
    // shows the results and the page verdict: {verdict, verdicts}.
    judge: function (judgeRow) {
        var P = this;
        var verdicts = [];
        var rows = [];
        P.config.rows.forEach(function (row, r) {
            var verdict = judgeRow(row, P.readings[r], r);
            verdicts.push(verdict);
            rows.push({ filled: verdict !== VERDICT_TYPE.EMPTY, pass: verdict === VERDICT_TYPE.PASS });
            P.table.setResult(r, verdict);
        });
        var verdict = pageVerdict(rows);
        JudgedPage.showVerdict(verdict);
        return { verdict: verdict, verdicts: verdicts };
    },

    // Judges every row from all readings, shows errors, results and verdict, and (store)
    // keeps readings, errors, the error of largest magnitude and the verdicts in the report.
    check: function (store) {
        var P = this;
        var limit = Math.abs(P.config.spec);
        var errors = [];
        var largest = null;
        var judged = P.judge(function (row, reading, r) {
            var error = FrequencyAccuracy.error(reading, row.mhz);
            var verdict = VERDICT_TYPE.EMPTY;
            if (error !== null) {
                verdict = Math.abs(error) <= limit ? VERDICT_TYPE.PASS : VERDICT_TYPE.FAIL;
                if (largest === null || Math.abs(error) > Math.abs(largest))
                    largest = error;
            }
            errors.push(error);
            P.table.setComputed(r, 0, error === null ? '' : error.toFixed(1));
            return verdict;
        });
        if (!store)
            return judged.verdict;
        REPORT.SetData('initialization/result', JSON.stringify(P.readings));
        REPORT.SetData('initialization/measured_value', JSON.stringify(errors));
        if (largest === null)
            REPORT.Clear('initialization/max_measured_value');
        else
            REPORT.SetData('initialization/max_measured_value', String(largest));
        REPORT.SetData('initialization/allVerdict', JSON.stringify(judged.verdicts));
        REPORT.SetData('initialization/verdict', judged.verdict);
        var unit = ' ' + L('ppm');
        P.storeResultTable('fa', (-limit).toFixed(1) + unit, largest === null ? '' : largest.toFixed(1) + unit,
                           limit.toFixed(1) + unit, judged.verdict);
        return judged.verdict;
    },

    // The page's one-row result table in the report: the texts of the limits and the result,
    // and the page verdict.
    storeResultTable: function (key, low, res, hi, verdict) {
        var ver = verdict === VERDICT_TYPE.PASS ? true : (verdict === VERDICT_TYPE.FAIL ? false : null);
        REPORT.SetData('initialization/resultTable', new ResultTable(null, [{ key: key, description: L('FullName'),
            cells: { low: low, res: res, hi: hi, ver: ver } }]).toJSON());
    },

    clearTable: function () {
        if (!this.config)
            return;
        REPORT.Clear('initialization');
        this.table.clearReadings(this.readings);
        this.check(false);
    },

    // ---- analyzer steps (script.js)

    analyzer: {
        preset: function () {
            ENGINE.send('ABORt\n');
            ENGINE.send('SYSTem:PRESet\n');
        },

        disableRipple: function () {
            ENGINE.send('SYStem:ARIPple:STATe 0\n');
        },

        // A continuous signal: one bus trigger of a continuous sweep at zero span.
        select: function (port, hz) {
            Analyzer.zeroSpan(port, hz);
            ENGINE.send('INITiate:CONTinuous 1\n');
            ENGINE.send('TRIGger:SEQuence:SOURce BUS\n');
            ENGINE.send('TRIGger:SEQuence:SINGle\n');
        }
    },

    // ---- instruction view

    instruction: function () {
        var P = this;
        JudgedPage.instruction(function () {
            var loaded = P.loadConfig('');
            if (loaded.code !== 0)
                TemplateConfig.showError(loaded.code);
        });
    }
};

// A page built on this one: what `fields` brings, and every other member from
// FrequencyAccuracy.
FrequencyAccuracy.variant = function (fields) {
    var page = Object.create(FrequencyAccuracy);
    for (var key in fields) {
        if (Object.prototype.hasOwnProperty.call(fields, key))
            page[key] = fields[key];
    }
    return page;
};
