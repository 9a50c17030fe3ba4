// The Frequency Accuracy test page: the analyzer's source sits at each test frequency at zero
// span, the operator types the frequency counter's reading in hertz, and the page judges the
// error in ppm against the specification. One table row per source port and frequency.
//
// The step functions (fa_...) come from script.js, or script_demo.js in demo mode.

var FrequencyAccuracy = {
    BAD_FREQUENCY: -7,

    config: null,   // {spec, rows: [{port, mhz}]}
    readings: null, // per row: Hz or null
    table: null,

    // {code, config} from config/specification (ppm), config/frequency (MHz list),
    // config/countPorts and config/source_ports below `base`; ports are checked against the
    // configured count and `portCount` when given.
    loadConfig: function (base, portCount) {
        var loaded = TemplateConfig.load(['specification', 'frequency', 'source_ports'], ['countPorts'], base);
        if (loaded.code !== 0)
            return { code: loaded.code };
        var v = loaded.values;
        var checked = FrequencyAccuracy.checkValues(v);
        if (checked.code !== 0)
            return checked;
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
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        JudgedPage.layout(false);

        var loaded = FrequencyAccuracy.loadConfig('', edit ? ENGINE.getPortCount() : undefined);
        if (loaded.code !== 0) {
            TemplateConfig.showError(loaded.code);
            return false;
        }
        var config = FrequencyAccuracy.config = loaded.config;
        FrequencyAccuracy.readings = config.rows.map(function () { return null; });
        var specText = '\u00b1' + Math.abs(config.spec).toFixed(1);
        FrequencyAccuracy.table = new EntryTable('table_result', config.rows.map(function (row) {
            return [String(row.port), String(row.mhz), specText];
        }), {
            headers: [L('Port'), L('FrequencyMHz'), L('SpecificationPpm'), L('ReadingHz'), L('ErrorPpm'), L('Result')],
            inputs: 1,
            computed: 1,
            editable: edit,
            onSelect: function (row) { FrequencyAccuracy.select(row); },
            onEnter: function (row, column, value) { FrequencyAccuracy.enter(row, value); }
        });
        FrequencyAccuracy.restore();
        FrequencyAccuracy.check(false);
        return true;
    },

    restore: function () {
        FrequencyAccuracy.table.restoreReadings('initialization/result', FrequencyAccuracy.readings,
                                                function (hz) { return hz > 0; });
    },

    initialization: function () {
        if (!FrequencyAccuracy.config)
            return;
        fa_Default();
        fa_DisableRipple();
        FrequencyAccuracy.select(0);
    },

    // The row's port outputs the row's frequency as a continuous signal.
    select: function (index) {
        var row = FrequencyAccuracy.config.rows[index];
        FrequencyAccuracy.table.select(index, 0);
        fa_Select(row.port, hzText(row.mhz));
    },

    enter: function (index, value) {
        FrequencyAccuracy.readings[index] = value;
        FrequencyAccuracy.check(true);
    },

    // Judges every row from all readings, shows errors, results and verdict, and (store)
    // keeps readings, errors, the error of largest magnitude and the verdicts in the report.
    check: function (store) {
        var config = FrequencyAccuracy.config;
        var limit = Math.abs(config.spec);
        var errors = [];
        var verdicts = [];
        var rows = [];
        var largest = null;
        config.rows.forEach(function (row, r) {
            var error = FrequencyAccuracy.error(FrequencyAccuracy.readings[r], row.mhz);
            var verdict = VERDICT_TYPE.EMPTY;
            if (error !== null) {
                verdict = Math.abs(error) <= limit ? VERDICT_TYPE.PASS : VERDICT_TYPE.FAIL;
                if (largest === null || Math.abs(error) > Math.abs(largest))
                    largest = error;
            }
            errors.push(error);
            verdicts.push(verdict);
            rows.push({ filled: error !== null, pass: verdict === VERDICT_TYPE.PASS });
            FrequencyAccuracy.table.setComputed(r, 0, error === null ? '' : error.toFixed(1));
            FrequencyAccuracy.table.setResult(r, verdict);
        });
        var verdict = pageVerdict(rows);
        JudgedPage.showVerdict(verdict);
        if (!store)
            return verdict;
        REPORT.SetData('initialization/result', JSON.stringify(FrequencyAccuracy.readings));
        REPORT.SetData('initialization/measured_value', JSON.stringify(errors));
        if (largest === null)
            REPORT.Clear('initialization/max_measured_value');
        else
            REPORT.SetData('initialization/max_measured_value', String(largest));
        REPORT.SetData('initialization/allVerdict', JSON.stringify(verdicts));
        REPORT.SetData('initialization/verdict', verdict);
        var unit = ' ' + L('ppm');
        var ver = verdict === VERDICT_TYPE.PASS ? true : (verdict === VERDICT_TYPE.FAIL ? false : null);
        REPORT.SetData('initialization/resultTable', new ResultTable(null, [{ key: 'fa', description: L('FullName'), cells: {
            low: (-limit).toFixed(1) + unit, res: largest === null ? '' : largest.toFixed(1) + unit,
            hi: limit.toFixed(1) + unit, ver: ver } }]).toJSON());
        return verdict;
    },

    clearTable: function () {
        if (!FrequencyAccuracy.config)
            return;
        REPORT.Clear('initialization');
        FrequencyAccuracy.table.clearReadings(FrequencyAccuracy.readings);
        FrequencyAccuracy.check(false);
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
        JudgedPage.instruction(function () {
            var loaded = FrequencyAccuracy.loadConfig('');
            if (loaded.code !== 0)
                TemplateConfig.showError(loaded.code);
        });
    }
};
