// The Measurement Accuracy Acm test page: the analyzer calibrates each port pair several times
// with the automatic calibration module and once by hand with a calibration kit; the page
// reads every calibration's ten error terms and hands them to the module test model, which
// works out the stabilities and effective-parameter uncertainties of the module, grades it
// and publishes plots, the result table and the grade table. Version 2 can also measure a
// device under test against its Touchstone file.
//
// One family script for both versions and every page mode; the step functions (ama_...) come
// from the version's script.js, or script_demo.js in demo mode.
//
// The object is written in several files, loaded in this order: acm_accuracy.js (constants,
// configuration, limits, the page, print and instruction views), acm_accuracy_steps.js
// (measured data kept and pushed, operator controls and steps), acm_accuracy_analyzer.js
// (analyzer sequences and demo data) and acm_accuracy_tables.js (the grade and result tables).

var AcmAccuracy = {
    // Configuration errors beyond those of the configuration mask.
    BAD_GRADES: -7,
    BAD_FREQUENCY: -8,
    // A level that stands for no uncertainty in a dB table.
    NO_LEVEL_DB: -200,

    // Plots the model draws: page object = data name, the quantity of the selected grade whose
    // limit it shows, whether the limit is narrowed by the stability or the effective decrease
    // values, and whether its values are linear.
    PLOTS: [
        { name: 'stability_directivity', title: 'StabilityDirectivity', quantity: 'directivity', decrease: 'stabilities' },
        { name: 'stability_reflection', title: 'StabilityReflection', quantity: 'reflection', decrease: 'stabilities' },
        { name: 'stability_transmission', title: 'StabilityTransmission', quantity: 'transmission',
          decrease: 'stabilities' },
        { name: 'uncertainty_directivity', title: 'UncertaintyDirectivity', quantity: 'directivity', decrease: 'effective' },
        { name: 'uncertainty_directivity_lin', title: 'UncertaintyDirectivityLin', quantity: 'directivity',
          decrease: 'effective', linear: true },
        { name: 'uncertainty_source', title: 'UncertaintySource', quantity: 'source_match', decrease: 'effective' },
        { name: 'uncertainty_source_lin', title: 'UncertaintySourceLin', quantity: 'source_match', decrease: 'effective',
          linear: true },
        { name: 'uncertainty_reflection', title: 'UncertaintyReflection', quantity: 'reflection', decrease: 'effective' },
        { name: 'uncertainty_transmission', title: 'UncertaintyTransmission', quantity: 'transmission',
          decrease: 'effective' }
    ],
    // Device-under-test plots (version 2 with its steps), limited by the selected grade.
    DUT_PLOTS: [
        { name: 'dut_reflection', title: 'DutReflection', quantity: 'directivity' },
        { name: 'dut_transmission', title: 'DutTransmission', quantity: 'transmission' }
    ],
    // Information plots: drawn without limits.
    INFO_PLOTS: [
        { name: 'info_reflection', title: 'InfoReflection' },
        { name: 'info_transmission', title: 'InfoTransmission' },
        { name: 'info_load', title: 'InfoLoad' }
    ],
    INFO_COMP_PLOTS: [
        { name: 'info_directivity_comp', title: 'InfoDirectivityComp' },
        { name: 'info_reflection_comp', title: 'InfoReflectionComp' }
    ],
    // The graded quantities: rows of three cells (upper limit) or four (lower, upper).
    QUANTITIES: { directivity: 3, source_match: 3, reflection: 4, transmission: 4 },
    // The module's uncertainty tables the model takes, in dB, and their linear forms.
    UNCERTAINTIES: ['directivity', 'source', 'reflection', 'transmission'],
    LINEAR_UNCERTAINTIES: ['directivity', 'source'],
    // The ten terms of a two-port calibration in the order the analyzer is asked for them:
    // [term, receiver index, source index (0: first port, 1: second), model key].
    TERMS: [['ED', 0, 0, 'edf'], ['ES', 0, 0, 'esf'], ['ER', 0, 0, 'erf'], ['EL', 1, 0, 'elf'], ['ET', 1, 0, 'etf'],
            ['ED', 1, 1, 'edr'], ['ES', 1, 1, 'esr'], ['ER', 1, 1, 'err'], ['EL', 0, 1, 'elr'], ['ET', 0, 1, 'etr']],
    DUT_TRACES: [['S11', 0, 0], ['S21', 1, 0], ['S12', 0, 1], ['S22', 1, 1]],

    config: null,
    wizard: null,
    pair: 0,
    selectedGrade: -1,
    gradeData: null,
    tableVerdict: VERDICT_TYPE.EMPTY,

    // ---------------------------------------------------------------------------------------
    // Configuration
    // ---------------------------------------------------------------------------------------

    // The checked configuration: {code, errors, config}. The values come typed from the
    // engine's check against config_mask.xml; a non-empty error list of that check refuses
    // the configuration as it stands. Ports are checked against `portCount` when given.
    loadConfig: function (version, portCount) {
        // The page's own item, by its number: the engine's active page is another one while
        // the pages of a report are built.
        var answer = typeof qt_id === 'number' ? ENGINE.GetConfig(qt_id) : ENGINE.GetConfig();
        if (!answer || typeof answer !== 'object' || !answer.config)
            return { code: TemplateConfig.MISSING, errors: [] };
        var errors = answer.errors instanceof Array ? answer.errors.map(String) : [];
        if (errors.length > 0)
            return { code: TemplateConfig.MISSING, errors: errors };
        var values = answer.config;
        var config = { version: version };
        var integer = function (key, min) {
            var value = configInteger(values[key]);
            return value >= min ? value : NaN;
        };
        config.countPorts = integer('count_ports', 2);
        config.countMeas = integer('count_meas', 0);
        if (isNaN(config.countPorts) || isNaN(config.countMeas))
            return { code: TemplateConfig.BAD_COUNT, errors: [] };
        if (portCount !== undefined && config.countPorts > portCount)
            return { code: TemplateConfig.BAD_PORTS, errors: [] };
        config.pairs = [];
        for (var p = 1; p < config.countPorts; p += 2)
            config.pairs.push([p, p + 1]);
        if (config.countPorts % 2 === 1)
            config.pairs.push([config.countPorts - 1, config.countPorts]);

        config.minFreq = configNumber(values.min_freq);
        config.maxFreq = configNumber(values.max_freq);
        config.flagMeasDut = version === 2 && values.flagMeasDut === true;
        config.accountError = values.accountOfTheVerificationError !== false;
        config.infoComp = values.info_comp === true;
        config.keyDevList = typeof values.key_dev_list === 'string' ? values.key_dev_list : '';

        var segments = values.calibration instanceof Array ? values.calibration.map(function (s) {
            var mhz = s && s.Mhz instanceof Array ? s.Mhz : [];
            return [mhz[0], mhz[1], s ? s.count_points : NaN, s ? s.ifbw : NaN, s ? s.power : NaN];
        }) : null;
        config.segments = Segments.build(segments);
        if (!config.segments)
            return { code: TemplateConfig.BAD_SEGMENTS, errors: [] };
        config.rows = segments.map(function (row) { return row.map(Number); });
        var outside = config.rows.some(function (row) {
            return !(row[0] >= config.minFreq) || !(row[1] <= config.maxFreq);
        });
        if (isNaN(config.minFreq) || isNaN(config.maxFreq) || outside)
            return { code: AcmAccuracy.BAD_FREQUENCY, errors: [] };
        config.frequency = AcmAccuracy.segmentFrequencies(config.rows);

        config.decrease = {};
        var decreaseOk = ['stabilities', 'effective'].every(function (name) {
            var block = values[name] || {};
            var low = configNumber(block.lowLevelDecreaseValue === undefined ? 0 : block.lowLevelDecreaseValue);
            var hi = configNumber(block.hiLevelDecreaseValue === undefined ? 0 : block.hiLevelDecreaseValue);
            config.decrease[name] = { low: low, hi: hi };
            return low >= 0 && hi >= 0;
        });
        if (!decreaseOk)
            return { code: TemplateConfig.BAD_LIMITS, errors: [] };

        config.grades = AcmAccuracy.checkGrades(values.grades);
        if (!config.grades)
            return { code: AcmAccuracy.BAD_GRADES, errors: [] };
        return { code: 0, errors: [], config: config };
    },

    // The enabled grades with their limit tables as lists of number rows, every grade with
    // as many bands per quantity as the first; null when that does not hold.
    checkGrades: function (list) {
        if (!(list instanceof Array))
            return null;
        var grades = [];
        for (var i = 0; i < list.length; ++i) {
            var entry = list[i];
            if (!entry || typeof entry !== 'object')
                return null;
            if (entry.enable === false)
                continue;
            var grade = { name: typeof entry.name === 'string' ? entry.name : String(i + 1), limits: {} };
            for (var quantity in AcmAccuracy.QUANTITIES) {
                var rows = AcmAccuracy.numberRows(entry[quantity], AcmAccuracy.QUANTITIES[quantity]);
                if (!rows || (grades.length > 0 && rows.length !== grades[0].limits[quantity].length))
                    return null;
                grade.limits[quantity] = rows;
            }
            grades.push(grade);
        }
        return grades.length > 0 ? grades : null;
    },

    // Rows of exactly `width` numbers with start <= stop; null otherwise.
    numberRows: function (rows, width) {
        if (!(rows instanceof Array) || rows.length === 0)
            return null;
        var result = [];
        for (var i = 0; i < rows.length; ++i) {
            if (!(rows[i] instanceof Array) || rows[i].length !== width)
                return null;
            var row = rows[i].map(configNumber);
            if (row.some(isNaN) || row[0] > row[1])
                return null;
            result.push(row);
        }
        return result;
    },

    // The frequency grid of the segment rows [start MHz, stop MHz, points, ...], in MHz.
    segmentFrequencies: function (rows) {
        var frequency = [];
        rows.forEach(function (row) {
            var step = row[2] > 1 ? (row[1] - row[0]) / (row[2] - 1) : 0;
            for (var k = 0; k < row[2]; ++k)
                frequency.push(row[0] + step * k);
        });
        return frequency;
    },

    // ---------------------------------------------------------------------------------------
    // Limits
    // ---------------------------------------------------------------------------------------

    flatten: function (rows) {
        var flat = [];
        rows.forEach(function (row) { flat = flat.concat(row); });
        return flat;
    },

    // A grade's rows narrowed by a decrease: an upper limit lowered by `low` dB, a two-sided
    // limit brought closer to 0 by `hi` dB on both sides (never across it).
    narrowed: function (rows, decrease) {
        return rows.map(function (row) {
            if (row.length === 3)
                return [row[0], row[1], row[2] - decrease.low];
            return [row[0], row[1], Math.min(row[2] + decrease.hi, 0), Math.max(row[3] - decrease.hi, 0)];
        });
    },

    linear: function (rows) {
        return rows.map(function (row) { return [row[0], row[1], Convert.dBToLinear(row[2])]; });
    },

    // The limits of every plot from grade `index`.
    applyGradeLimits: function (index) {
        var config = AcmAccuracy.config;
        var grade = config.grades[index] || config.grades[0];
        AcmAccuracy.PLOTS.forEach(function (plot) {
            var rows = AcmAccuracy.narrowed(grade.limits[plot.quantity], config.decrease[plot.decrease]);
            MODEL.setLimit(plot.name, AcmAccuracy.flatten(plot.linear ? AcmAccuracy.linear(rows) : rows));
        });
        if (config.flagMeasDut) {
            AcmAccuracy.DUT_PLOTS.forEach(function (plot) {
                MODEL.setLimit(plot.name, AcmAccuracy.flatten(grade.limits[plot.quantity]));
            });
        }
    },

    // The grade list as the model takes it.
    gradeLimits: function () {
        return AcmAccuracy.config.grades.map(function (grade) { return grade.limits; });
    },

    // The module's uncertainty tables in dB, and the linear forms of directivity and source
    // match; tables of zeros over the test's range when the verification error is not
    // accounted for.
    pushUncertainties: function () {
        var config = AcmAccuracy.config;
        var table = function (quantity) {
            if (config.accountError)
                return UNC.getData('acm', quantity);
            return [[config.minFreq, config.maxFreq, quantity === 'reflection' || quantity === 'transmission' ? 0 : AcmAccuracy.NO_LEVEL_DB]];
        };
        AcmAccuracy.UNCERTAINTIES.forEach(function (quantity) {
            MODEL.setUncertaintiesData(quantity, AcmAccuracy.flatten(table(quantity)));
        });
        AcmAccuracy.LINEAR_UNCERTAINTIES.forEach(function (quantity) {
            MODEL.setUncertaintiesData(quantity + '_lin', AcmAccuracy.flatten(AcmAccuracy.linear(table(quantity))));
        });
    },

    // The result table's rows: one per band of each limited plot.
    rowKeys: function () {
        var grade = AcmAccuracy.config.grades[0];
        var keys = [];
        AcmAccuracy.PLOTS.forEach(function (plot) {
            for (var i = 0; i < grade.limits[plot.quantity].length; ++i)
                keys.push('result_' + plot.name + '_' + i);
        });
        return keys;
    },

    plotsShown: function () {
        var config = AcmAccuracy.config;
        var plots = AcmAccuracy.PLOTS.concat(config.flagMeasDut ? AcmAccuracy.DUT_PLOTS : [], AcmAccuracy.INFO_PLOTS,
                                             config.infoComp ? AcmAccuracy.INFO_COMP_PLOTS : []);
        return plots;
    },

    // ---------------------------------------------------------------------------------------
    // The page
    // ---------------------------------------------------------------------------------------

    layout: function (parts) {
        buildPageLayout(parts, function (add) {
            if (!parts.results)
                return;
            add('div', 'grade_block').appendChild(createTextElement('h2', L('Grades')));
            document.getElementById('grade_block').style.display = 'none';
            add('div', 'grade_table');
            document.getElementById('grade_block').appendChild(document.getElementById('grade_table'));
            add('div', 'plots');
            add('div', 'table_result');
            addVerdictLine(document.body);
        });
    },

    // Builds the page of the current mode; false when the configuration is refused.
    build: function (version) {
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        AcmAccuracy.layout({ controls: edit, instruction: edit, results: true });
        var loaded = AcmAccuracy.loadConfig(version, edit ? ENGINE.getPortCount() : undefined);
        if (loaded.code !== 0) {
            AcmAccuracy.showConfigError(loaded);
            return false;
        }
        var config = AcmAccuracy.config = loaded.config;
        var saved = configInteger(Convert.JSON_parse(String(REPORT.GetData('initialization/result/grade') || '')));
        AcmAccuracy.selectedGrade = saved >= 0 && saved < config.grades.length ? saved : -1;
        if (edit) {
            fillInstruction();
            AcmAccuracy.buildControls(config);
        }
        AcmAccuracy.buildViews(config, edit);

        MODEL.init(config.countPorts, config.countMeas, config.frequency, config.flagMeasDut);
        AcmAccuracy.pushUncertainties();
        AcmAccuracy.plotsShown().forEach(function (plot) { MODEL.regObserver(plot.name, plot.name); });
        MODEL.regObserverGradeTable('grade_table');
        MODEL.regObserver('table_result', 'table_result', { string_res: AcmAccuracy.rowKeys() });
        MODEL.regObserver('verdict', 'table_result');
        MODEL.setGrades(AcmAccuracy.gradeLimits());
        MODEL.setMainGradeIndexFromLimits(0);
        AcmAccuracy.applyGradeLimits(Math.max(AcmAccuracy.selectedGrade, 0));
        AcmAccuracy.restore();
        MODEL.update();
        return true;
    },

    showConfigError: function (loaded) {
        TemplateConfig.showError(loaded.code);
        var element = document.getElementById('config_error');
        (loaded.errors || []).forEach(function (error) {
            InsertBR(element);
            element.appendChild(document.createTextNode(error));
        });
    },

    buildViews: function (config, edit) {
        var plots = document.getElementById('plots');
        AcmAccuracy.plotsShown().forEach(function (plot) {
            var element = plots.appendChild(document.createElement('div'));
            element.id = plot.name;
            element.className = 'plot';
            window[plot.name] = new Plot(plot.name, {
                title: L(plot.title), yName: plot.linear ? L('Lin') : L('dB'),
                seriesName: function (index) { return LS('PortN', index + 1); }
            });
        });
        window.grade_table = new AcmGradeTable('grade_table', config.grades, edit);
        window.table_result = new AcmResultTable('table_result', AcmAccuracy.resultRows(config));
        window.verdict = {
            Update: function (name) {
                var data = MODEL.GetNewData(name);
                AcmAccuracy.tableVerdict = data && typeof data.verdict === 'string' ? data.verdict : '';
                AcmAccuracy.showVerdict(edit);
            }
        };
        if (edit) {
            table_result.onUpdate = function (table) {
                REPORT.SetData('initialization/resultTable', table.toResultTable().toJSON());
            };
        }
        AcmAccuracy.showVerdict(false);
    },

    resultRows: function (config) {
        var grade = config.grades[0];
        var rows = [];
        AcmAccuracy.PLOTS.forEach(function (plot) {
            var bands = grade.limits[plot.quantity];
            rows.push({ caption: true, description: L(plot.title) });
            bands.forEach(function (band, i) {
                rows.push({ key: 'result_' + plot.name + '_' + i, description: createStrBand(band[0], band[1]),
                            linear: !!plot.linear });
            });
        });
        return rows;
    },

    // The page's verdict: the selected grade's, combined with the result table's; empty while
    // either is undetermined.
    verdict: function () {
        var grade = AcmAccuracy.gradeVerdict();
        var table = AcmAccuracy.tableVerdict;
        if (grade === VERDICT_TYPE.FAIL || table === VERDICT_TYPE.FAIL || table === 'fail_intermediate')
            return VERDICT_TYPE.FAIL;
        if (grade === VERDICT_TYPE.PASS && table === VERDICT_TYPE.PASS)
            return VERDICT_TYPE.PASS;
        return VERDICT_TYPE.EMPTY;
    },

    gradeVerdict: function () {
        var data = AcmAccuracy.gradeData;
        var index = AcmAccuracy.selectedGrade;
        if (!data || index < 0 || !data[String(index)])
            return VERDICT_TYPE.EMPTY;
        var grade = data[String(index)];
        if (grade.judged === false || typeof grade.result !== 'boolean')
            return VERDICT_TYPE.EMPTY;
        return grade.result ? VERDICT_TYPE.PASS : VERDICT_TYPE.FAIL;
    },

    showVerdict: function (store) {
        var value = AcmAccuracy.verdict();
        ['verdict_result', 'header_verdict'].forEach(function (id) { setVerdict(document.getElementById(id), value); });
        if (store)
            REPORT.SetData('initialization/verdict', value);
    },

    // Chooses grade `index`: its limits go to the plots and rows, and the report keeps it.
    selectGrade: function (index, edit) {
        var config = AcmAccuracy.config;
        if (!(index >= 0 && index < config.grades.length))
            return;
        AcmAccuracy.selectedGrade = index;
        if (edit)
            REPORT.SetData('initialization/result/grade', String(index));
        AcmAccuracy.applyGradeLimits(index);
        MODEL.update();
        grade_table.render();
        AcmAccuracy.showVerdict(edit);
    },

    // ---------------------------------------------------------------------------------------
    // Print and instruction views
    // ---------------------------------------------------------------------------------------

    finishPrint: function () {
        var roles = { header_title: 'main_header', config_error: 'main_header', verdict_line: 'main_header' };
        if (AcmAccuracy.config)
            AcmAccuracy.plotsShown().forEach(function (plot) { roles[plot.name] = 'plot'; });
        PrintLayout.arrange(roles, 'header');
        REPORT.setPrintReady();
    },

    instruction: function (version) {
        AcmAccuracy.layout({ instruction: true });
        showInstructionView(function () {
            var loaded = AcmAccuracy.loadConfig(version);
            if (loaded.code !== 0)
                AcmAccuracy.showConfigError(loaded);
        });
    }
};
