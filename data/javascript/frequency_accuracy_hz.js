// The Frequency Accuracy Hz page: the analyzer steps of the Frequency Accuracy test (the source
// at each test frequency at zero span), the counter reading judged in hertz against the limits
// f·(1 ± s·1e-6), f the frequency in Hz and s the specification in ppm. One table row per
// source port and frequency.
//
// The step functions (fahz_...) come from script.js, or script_demo.js in demo mode. The page
// is built on the Frequency Accuracy page (frequency_accuracy.js, loaded first): what it does
// not bring here, it takes from there.

var FrequencyAccuracyHz = FrequencyAccuracy.variant({
    config: null,   // {spec, rows: [{port, mhz, low, high}]}
    readings: null, // per row: Hz or null
    table: null,
    edit: false,
    uncertaintyColumn: false,

    // The source ports without `source_ports`: one or two ports give port 1, four give 1 and 3.
    PORTS_BY_COUNT: { 1: [1], 2: [1], 4: [1, 3] },

    // {code, config} from config/specification (ppm), config/frequency (MHz list) and
    // config/source_ports, or without them config/countPorts; ports are checked against
    // `portCount` when given.
    loadConfig: function (base, portCount) {
        var checked = FrequencyAccuracy.loadValues(['specification', 'frequency'], ['source_ports', 'countPorts'], base);
        if (checked.code !== 0)
            return checked;
        var v = checked.values;
        var list = v.source_ports;
        if (list === undefined) {
            var count = configInteger(v.countPorts);
            if (!Object.prototype.hasOwnProperty.call(FrequencyAccuracyHz.PORTS_BY_COUNT, String(count)))
                return { code: TemplateConfig.BAD_COUNT };
            list = FrequencyAccuracyHz.PORTS_BY_COUNT[String(count)];
        }
        var ports = TemplateConfig.ports(list, portCount);
        if (!ports)
            return { code: TemplateConfig.BAD_PORTS };
        var spec = Math.abs(checked.spec);
        var rows = [];
        ports.forEach(function (port) {
            checked.frequencies.forEach(function (mhz) {
                var limits = FrequencyAccuracyHz.limits(mhz, spec);
                rows.push({ port: port, mhz: mhz, low: limits[0], high: limits[1] });
            });
        });
        return { code: 0, config: { spec: spec, rows: rows } };
    },

    // [lower, upper] in Hz of `mhz` with `ppm`, to the millihertz shown.
    limits: function (mhz, ppm) {
        var hz = mhz * 1e6;
        return [FrequencyAccuracyHz.round(hz * (1 - ppm * 1e-6)), FrequencyAccuracyHz.round(hz * (1 + ppm * 1e-6))];
    },

    round: function (hz) {
        return Number(hz.toFixed(3));
    },

    // A frequency in Hz as shown: to the millihertz, without trailing zeros.
    text: function (hz) {
        return String(FrequencyAccuracyHz.round(hz));
    },

    // ---- the page

    build: function () {
        var F = FrequencyAccuracyHz;
        if (!FrequencyAccuracy.build.call(F))
            return false;
        if (F.edit)
            F.frequencyButtons();
        F.slotUpdate();
        return true;
    },

    // The limits in Hz beside the port and the frequency; the uncertainty column when
    // uncertainties are shown.
    columns: function () {
        var F = FrequencyAccuracyHz;
        F.uncertaintyColumn = typeof qt_Column_MU_Enabled !== 'undefined' && qt_Column_MU_Enabled === true;
        var headers = [L('Port'), L('FrequencyMHz'), L('LowerLimitHz'), L('UpperLimitHz'), L('ReadingHz')];
        if (F.uncertaintyColumn)
            headers.push(L('Uncertainty'));
        headers.push(L('Result'));
        return {
            headers: headers,
            cells: function (row) { return [String(row.port), String(row.mhz), F.text(row.low), F.text(row.high)]; },
            computed: F.uncertaintyColumn ? 1 : 0
        };
    },

    // The frequency cell of every row becomes the button that selects the row.
    frequencyButtons: function () {
        var body = FrequencyAccuracyHz.table.table.tBodies[0];
        FrequencyAccuracyHz.config.rows.forEach(function (row, r) {
            var cell = body.rows[r].cells[1];
            cell.textContent = '';
            var button = cell.appendChild(createTextElement('button', String(row.mhz), 'frequency_button'));
            button.setAttribute('data-row', String(r));
            button.onclick = function () { FrequencyAccuracyHz.select(r); return true; };
        });
    },

    presetSteps: function () {
        fahz_Default();
        fahz_DisableRipple();
    },

    selectStep: function (row) {
        fahz_Select(constructSParameter(row.port, row.port), row.mhz);
    },

    enter: function (index, value) {
        FrequencyAccuracyHz.readings[index] = value !== null && value > 0 ? value : null;
        FrequencyAccuracyHz.check(true);
    },

    // Judges every row, shows results and verdict, and (store) keeps readings, verdicts,
    // limits, the verdict and the result table in the report.
    check: function (store) {
        var F = FrequencyAccuracyHz;
        var worst = null; // the reading furthest beyond or nearest to a limit, as a result row
        var judged = F.judge(function (row, reading) {
            if (reading === null)
                return VERDICT_TYPE.EMPTY;
            var verdict = reading >= row.low && reading <= row.high ? VERDICT_TYPE.PASS : VERDICT_TYPE.FAIL;
            var margin = Math.max(row.low - reading, reading - row.high);
            if (worst === null || margin > worst.margin)
                worst = { margin: margin, row: row, reading: reading, pass: verdict === VERDICT_TYPE.PASS };
            return verdict;
        });
        if (!store || !F.edit)
            return judged.verdict;
        REPORT.SetData('initialization/result', JSON.stringify(F.readings));
        REPORT.SetData('initialization/allVerdict', JSON.stringify(judged.verdicts));
        REPORT.SetData('initialization/allLoLim', JSON.stringify(F.config.rows.map(function (row) { return row.low; })));
        REPORT.SetData('initialization/allUpLim', JSON.stringify(F.config.rows.map(function (row) { return row.high; })));
        REPORT.SetData('initialization/verdict', judged.verdict);
        var unit = ' ' + L('Hz');
        F.storeResultTable('fahz', worst ? F.text(worst.row.low) + unit : '', worst ? F.text(worst.reading) + unit : '',
                           worst ? F.text(worst.row.high) + unit : '', judged.verdict);
        return judged.verdict;
    },

    // The uncertainty column: "±" and the frequency uncertainty of the page library at the
    // row's frequency, or "—" where it has none, when uncertainties are switched on.
    slotUpdate: function () {
        var F = FrequencyAccuracyHz;
        if (!F.config || !F.uncertaintyColumn)
            return;
        var on = typeof qt_MU_Enabled !== 'undefined' && qt_MU_Enabled === true;
        F.config.rows.forEach(function (row, r) {
            var u = on ? UNC.Frequency(row.mhz) : null;
            F.table.setComputed(r, 0, !on ? '' : (u === null ? '\u2014' : '\u00b1' + F.text(u)));
        });
    },

    // ---- analyzer steps (script.js): those of the Frequency Accuracy test

    analyzer: {
        // `parameter` is the trace of the port ("S11"); the page builds it from a checked port.
        select: function (parameter, mhz) {
            if (!/^S[0-9]+\.?[0-9]+$/.test(String(parameter)) || !(mhz > 0))
                return;
            FrequencyAccuracy.analyzer.select(String(parameter), hzText(mhz));
        }
    }
});
