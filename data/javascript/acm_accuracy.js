// The Measurement Accuracy Acm test page: the analyzer calibrates each port pair several times
// with the automatic calibration module and once by hand with a calibration kit; the page
// reads every calibration's ten error terms and hands them to the module test model, which
// works out the stabilities and effective-parameter uncertainties of the module, grades it
// and publishes plots, the result table and the grade table. Version 2 can also measure a
// device under test against its Touchstone file.
//
// One family script for both versions and every page mode; the step functions (ama_...) come
// from the version's script.js, or script_demo.js in demo mode.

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
    // Measured data: kept in the report and pushed to the model
    // ---------------------------------------------------------------------------------------

    // Report keys below "initialization/result/".
    calibrationKey: function (pair, number) {
        return number === 0 ? 'manual_calibration_' + pair[0] : 'calibration_' + pair[0] + '_' + number;
    },

    // A saved record: an object whose named entries are lists of numbers; null otherwise.
    savedRecord: function (key, names) {
        var record = Convert.JSON_parse(String(REPORT.GetData('initialization/result/' + key) || ''));
        if (!record || typeof record !== 'object' || record instanceof Array)
            return null;
        for (var i = 0; i < names.length; ++i) {
            var list = record[names[i]];
            if (!(list instanceof Array) || list.some(function (v) { return typeof v !== 'number'; }))
                return null;
        }
        return record;
    },

    termNames: function () {
        return AcmAccuracy.TERMS.map(function (t) { return t[3]; }).concat(['frequency']);
    },

    dutNames: function () {
        return ['S11amp', 'S21amp', 'S12amp', 'S22amp', 'frequency'];
    },

    pushCalibration: function (pair, number, record) {
        MODEL.setCalibration(pair[0] - 1, pair[1] - 1, number, record);
    },

    // Every saved step pushed again, without traffic; the wizard continues after the last
    // stored step of the first pair.
    restore: function () {
        var config = AcmAccuracy.config;
        config.pairs.forEach(function (pair) {
            for (var n = 1; n <= config.countMeas; ++n) {
                var record = AcmAccuracy.savedRecord(AcmAccuracy.calibrationKey(pair, n), AcmAccuracy.termNames());
                if (record)
                    AcmAccuracy.pushCalibration(pair, n, record);
            }
            var manual = AcmAccuracy.savedRecord(AcmAccuracy.calibrationKey(pair, 0), AcmAccuracy.termNames());
            if (manual)
                AcmAccuracy.pushCalibration(pair, 0, manual);
            if (!config.flagMeasDut)
                return;
            var reference = AcmAccuracy.savedRecord('dut_reference_file_' + pair[0], AcmAccuracy.dutNames());
            var measured = AcmAccuracy.savedRecord('dut_measurement_' + pair[0], AcmAccuracy.dutNames());
            if (reference && measured) {
                MODEL.setReferenceDutLinParameters(pair[0] - 1, pair[1] - 1, reference);
                MODEL.setMeasurementedDutLinParameters(pair[0] - 1, pair[1] - 1, measured);
                MODEL.calculateDutAcmParameters();
            }
        });
    },

    // ---------------------------------------------------------------------------------------
    // Operator controls
    // ---------------------------------------------------------------------------------------

    ROMAN: [[1000, 'M'], [900, 'CM'], [500, 'D'], [400, 'CD'], [100, 'C'], [90, 'XC'], [50, 'L'], [40, 'XL'],
            [10, 'X'], [9, 'IX'], [5, 'V'], [4, 'IV'], [1, 'I']],

    roman: function (n) {
        var text = '';
        AcmAccuracy.ROMAN.forEach(function (entry) {
            while (n >= entry[0]) {
                text += entry[1];
                n -= entry[0];
            }
        });
        return text;
    },

    buildControls: function (config) {
        if (config.countMeas < 2) {
            document.getElementById('controls').appendChild(createTextElement('p', L('NoCalibrationSteps')));
            return;
        }
        if (config.pairs.length > 1) {
            new Combobox('controls', L('Ports'), config.pairs.map(function (pair) { return pair[0] + ' & ' + pair[1]; }),
                         function (index) {
                             AcmAccuracy.pair = index;
                             AcmAccuracy.wizard.reset();
                         });
        }
        AcmAccuracy.wizard = new Wizard('controls', AcmAccuracy.wizardSteps(config));
    },

    // The text before module calibration n: the first connects the module; later ones
    // alternate between reconnecting and rotating it.
    autoStepText: function (n) {
        if (n === 1)
            return L('ConnectModuleText');
        return L(n % 2 === 0 ? 'ReconnectModuleText' : 'RotateModuleText');
    },

    wizardSteps: function (config) {
        var steps = [];
        for (var n = 1; n <= config.countMeas; ++n) {
            (function (number) {
                var title = LS('AutoCalibrationButton', AcmAccuracy.roman(number));
                steps.push({ title: title, button: title, text: AcmAccuracy.autoStepText(number), run: function () {
                    return AcmAccuracy.autoCalibration(number);
                } });
            })(n);
        }
        steps.push({ title: L('ManualCalibrationButton'), text: L('ManualCalibrationText'),
                     run: AcmAccuracy.manualCalibration });
        if (config.flagMeasDut)
            steps.push({ title: L('DutButton'), text: L('DutText'), run: AcmAccuracy.measureDut });
        return steps;
    },

    currentPair: function () {
        return AcmAccuracy.config.pairs[AcmAccuracy.pair];
    },

    // Runs `step` with the message window showing `text`; the step's result, or null when it
    // was cancelled (message closed either way).
    runStep: function (text, buttons, step) {
        qt_JSCanceled = false;
        ENGINE.ShowMessage(L('Information'), text, buttons);
        var result = step() || { cancel: true };
        ENGINE.signalCloseMessage();
        qt_JSCanceled = false;
        return result.cancel ? null : result;
    },

    // Stores and pushes calibration `number` of the current pair; `result` holds the terms
    // and the frequencies in Hz.
    storeCalibration: function (number, result) {
        var pair = AcmAccuracy.currentPair();
        var record = { frequency: Convert.ArrayHzToMHz(result.frequency) };
        AcmAccuracy.TERMS.forEach(function (t) { record[t[3]] = result[t[3]]; });
        REPORT.SetData('initialization/result/' + AcmAccuracy.calibrationKey(pair, number), JSON.stringify(record));
        AcmAccuracy.pushCalibration(pair, number, record);
        MODEL.update();
    },

    autoCalibration: function (number) {
        var pair = AcmAccuracy.currentPair();
        var config = AcmAccuracy.config;
        var result = AcmAccuracy.runStep(L('AutoCalibrationMessage'), qt_Buttons.NONE, function () {
            return ama_GetCalibrationSOLT2(pair[0], pair[1], config.segments.list, config.segments.points);
        });
        if (!result)
            return false;
        if (result.error) {
            ENGINE.ShowMessage(L('Attention'), L('ModuleError'), qt_Buttons.OK);
            return false;
        }
        AcmAccuracy.storeCalibration(number, result);
        return true;
    },

    manualCalibration: function () {
        var pair = AcmAccuracy.currentPair();
        var config = AcmAccuracy.config;
        var result = AcmAccuracy.runStep(L('ManualCalibrationMessage'), qt_Buttons.CANCEL, function () {
            return ama_GetManualCalibrationSOLT2(pair[0], pair[1], config.segments.list, config.segments.points);
        });
        if (!result)
            return false;
        if (result.error) {
            ENGINE.ShowMessage(L('Attention'), L('MeasurementZeros'), qt_Buttons.OK);
            return false;
        }
        AcmAccuracy.storeCalibration(0, result);
        if (AcmAccuracy.selectedGrade < 0)
            AcmAccuracy.selectGrade(0, true);
        return true;
    },

    // The device's Touchstone file as the reference (frequencies in Hz, linear magnitudes),
    // then its four S-parameters measured with the module's calibration.
    measureDut: function () {
        var pair = AcmAccuracy.currentPair();
        var config = AcmAccuracy.config;
        LOAD_FILE.SetSourceFreq(config.frequency);
        if (LOAD_FILE.Load('s2p;') < 0)
            return false;
        var file = LOAD_FILE.GetAll(qt_FileInfo.Freq_units.Hz, qt_FileInfo.Format.MA);
        var reference = { frequency: file && file.frequency instanceof Array ? Convert.ArrayHzToMHz(file.frequency) : [] };
        AcmAccuracy.DUT_TRACES.forEach(function (t) {
            reference[t[0] + 'amp'] = file && file[t[0] + 'amp'] instanceof Array ? file[t[0] + 'amp'] : [];
        });
        var measured = AcmAccuracy.runStep(L('MeasurementMessage'), qt_Buttons.CANCEL, function () {
            return ama_DutMeasurement(pair[0], pair[1], config.segments.points);
        });
        if (!measured)
            return false;
        var record = { frequency: Convert.ArrayHzToMHz(measured.frequency) };
        AcmAccuracy.DUT_TRACES.forEach(function (t) { record[t[0] + 'amp'] = measured[t[0] + 'amp']; });
        MODEL.setReferenceDutLinParameters(pair[0] - 1, pair[1] - 1, reference);
        MODEL.setMeasurementedDutLinParameters(pair[0] - 1, pair[1] - 1, record);
        if (!MODEL.calculateDutAcmParameters()) {
            ENGINE.ShowMessage(L('Attention'), L('DutError'), qt_Buttons.OK);
            return false;
        }
        REPORT.SetData('initialization/result/dut_reference_file_' + pair[0], JSON.stringify(reference));
        REPORT.SetData('initialization/result/dut_measurement_' + pair[0], JSON.stringify(record));
        MODEL.update();
        return true;
    },

    initialization: function () {
        var config = AcmAccuracy.config;
        if (!config)
            return;
        ama_Default();
        ama_Initialization(config.segments.list);
    },

    clearTable: function () {
        if (!AcmAccuracy.config)
            return;
        if (AcmAccuracy.wizard)
            AcmAccuracy.wizard.reset();
        REPORT.Clear('initialization');
        MODEL.clear();
        AcmAccuracy.selectedGrade = -1;
        AcmAccuracy.gradeData = null;
        grade_table.fill(null);
        AcmAccuracy.applyGradeLimits(0);
        MODEL.update();
        AcmAccuracy.tableVerdict = VERDICT_TYPE.EMPTY;
        AcmAccuracy.showVerdict(false);
    },

    // ---------------------------------------------------------------------------------------
    // The analyzer sequences of the steps (script.js wraps them)
    // ---------------------------------------------------------------------------------------

    analyzer: {
        preset: function () {
            ENGINE.send('SYSTem:PRESet\n');
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
        },

        setSegments: function (segments) {
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
            ENGINE.send('SENSe1:SEGMent:DATA ' + segments + '\n');
        },

        // The ten terms of the finished two-port calibration of ports a and b and the
        // frequencies (Hz): `cancel` when an answer could not be read, `error` when a term
        // holds zeros.
        readTerms: function (a, b, points) {
            var ports = [a, b];
            var result = {};
            var zeros = Analyzer.readTerms(result, AcmAccuracy.TERMS.map(function (t) {
                return [t[0], ports[t[1]], ports[t[2]], t[3]];
            }), points);
            if (zeros === null)
                return { cancel: true };
            result.frequency = Analyzer.frequencies(points);
            if (result.frequency === null)
                return { cancel: true };
            if (zeros)
                result.error = true;
            return result;
        },

        // True when the correction is on with a two-port calibration of exactly ports a, b.
        calibrated: function (a, b) {
            if (ENGINE.sendAndRead('SENSe1:CORRection:STATe?\n') !== '1')
                return false;
            var type = ENGINE.sendAndRead('SENSe1:CORRection:TYPE1?\n').split(',').map(function (s) {
                return s.replace(/^\s+|\s+$/g, '');
            });
            return type.length === 3 && type[0] === 'SOLT2' && type[1] === String(a) && type[2] === String(b);
        },

        // A full two-port calibration of ports a and b by the module; `error` (the correction
        // switched off) when the module did not calibrate exactly these ports.
        auto: function (a, b, segments, points) {
            AcmAccuracy.analyzer.setSegments(segments);
            ENGINE.send('SENSe1:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:CORRection:COLLect:ECAL:SOLT2 ' + a + ',' + b + '\n');
            if (!AcmAccuracy.analyzer.calibrated(a, b)) {
                ENGINE.send('SENSe1:CORRection:STATe 0\n');
                return { error: true };
            }
            var result = AcmAccuracy.analyzer.readTerms(a, b, points);
            if (result.error)
                ENGINE.send('SENSe1:CORRection:STATe 0\n');
            return result;
        },

        // The operator's full two-port calibration of ports a and b.
        manual: function (a, b, segments, points) {
            AcmAccuracy.analyzer.setSegments(segments);
            ENGINE.send('SENSe1:CORRection:CLEar\n');
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:CORRection:COLLect:METHod:SOLT2 ' + a + ',' + b + '\n');
            if (!Analyzer.waitCalibration('SOLT2'))
                return { cancel: true };
            return AcmAccuracy.analyzer.readTerms(a, b, points);
        },

        // S11, S21, S12 and S22 of ports a and b as linear magnitudes after one bus-triggered
        // sweep; the trace format found before is set again afterwards.
        dut: function (a, b, points) {
            var ports = [a, b];
            var previous = ENGINE.sendAndRead('CALCulate1:SELected:FORMat?\n');
            if (!/^[A-Z]+$/.test(previous))
                previous = 'MLOG';
            ENGINE.send('CALCulate1:PARameter:COUNt 4\n');
            Analyzer.defineTraces(AcmAccuracy.DUT_TRACES.map(function (t) {
                return ['S' + ports[t[1]] + ports[t[2]], 'MLINear'];
            }));
            var result = { cancel: true };
            if (Analyzer.singleSweep()) {
                result = { frequency: Analyzer.frequencies(points) };
                for (var i = 0; i < AcmAccuracy.DUT_TRACES.length && !result.cancel; ++i) {
                    var data = Analyzer.traceData(i + 1, points);
                    if (data === null || result.frequency === null)
                        result = { cancel: true };
                    else
                        result[AcmAccuracy.DUT_TRACES[i][0] + 'amp'] = data.filter(function (v, k) { return k % 2 === 0; });
                }
            }
            for (var k = 1; k <= AcmAccuracy.DUT_TRACES.length; ++k) {
                ENGINE.send('CALCulate1:PARameter' + k + ':SELect\n');
                ENGINE.send('CALCulate1:SELected:FORMat ' + previous + '\n');
            }
            ENGINE.send('CALCulate1:PARameter1:SELect\n');
            return result;
        }
    },

    // Canned data of the demo steps (script_demo.js): nothing is sent.
    demo: {
        count: 0,

        // A calibration whose terms are smooth made-up curves with a small difference per
        // calibration, on the configured grid (Hz).
        calibration: function (points) {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var config = AcmAccuracy.config;
            var frequency = Convert.MHzToHz(config.frequency).slice(0, points);
            var last = config.maxFreq * 1e6;
            var spread = 1 + 0.02 * (++AcmAccuracy.demo.count % 5);
            var result = { frequency: frequency };
            var levels = { ED: 0.004, ES: 0.01, ER: 0.998, EL: 0.012, ET: 0.997 };
            AcmAccuracy.TERMS.forEach(function (t, i) {
                var values = [];
                frequency.forEach(function (f) {
                    var level = levels[t[0]] * (t[0] === 'ER' || t[0] === 'ET' ? 1 : spread * (1 + f / last));
                    values.push(level * Math.cos(i + f / last), level * Math.sin(i + f / last));
                });
                result[t[3]] = values;
            });
            return result;
        },

        dut: function (points) {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var frequency = Convert.MHzToHz(AcmAccuracy.config.frequency).slice(0, points);
            var result = { frequency: frequency };
            AcmAccuracy.DUT_TRACES.forEach(function (t) {
                result[t[0] + 'amp'] = frequency.map(function () { return t[1] === t[2] ? 0.05 : 0.5; });
            });
            return result;
        }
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

// The grade table of the page (page object "grade_table"): a row per grade with its limits
// and whether the module meets it. A grade the model could not judge yet shows as such,
// never as passed or failed. In EDIT mode each row has a button that chooses the grade.
function AcmGradeTable(elementId, grades, selectable) {
    this.element = document.getElementById(elementId);
    this.grades = grades;
    this.selectable = selectable;
    this.data = null;
}

AcmGradeTable.prototype.Update = function (name) {
    this.fill(MODEL.GetNewData(name));
};

AcmGradeTable.prototype.fill = function (data) {
    this.data = data && typeof data === 'object' && !isEmptyObject(data) ? data : null;
    AcmAccuracy.gradeData = this.data;
    document.getElementById('grade_block').style.display = this.data ? '' : 'none';
    this.render();
    AcmAccuracy.showVerdict(this.selectable);
};

AcmGradeTable.resultText = function (grade) {
    if (!grade || typeof grade.result !== 'boolean')
        return '';
    if (grade.judged === false)
        return L('NotJudged');
    return grade.result ? L('Pass') : L('Fail');
};

AcmGradeTable.prototype.render = function () {
    while (this.element.firstChild)
        this.element.removeChild(this.element.firstChild);
    if (!this.data)
        return;
    var table = this.element.appendChild(document.createElement('table'));
    table.className = 'result_table';
    table.setAttribute('print', 'table');
    table.setAttribute('type', 'result_table');
    var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
    [L('Grade'), L('Directivity'), L('SourceMatch'), L('ReflectionTracking'), L('TransmissionTracking'),
     L('Result')].forEach(function (text) { head.appendChild(createTextElement('td', text)); });
    if (this.selectable)
        head.appendChild(createTextElement('td', ''));
    var body = table.appendChild(document.createElement('tbody'));
    var self = this;
    this.grades.forEach(function (grade, index) {
        var cells = self.data[String(index)] || {};
        var tr = body.appendChild(document.createElement('tr'));
        tr.className = index === AcmAccuracy.selectedGrade ? 'selected' : '';
        tr.appendChild(createTextElement('td', grade.name));
        ['directivity', 'source', 'reflection', 'transmission'].forEach(function (key) {
            var value = cells[key];
            tr.appendChild(createTextElement('td', typeof value === 'number' && isFinite(value)
                                                       ? value.toFixed(2) + ' ' + L('dB') : ''));
        });
        var result = tr.appendChild(createTextElement('td', AcmGradeTable.resultText(cells)));
        result.className = cells.judged === false ? 'not_judged' : cells.result === true ? 'pass'
                                                                 : cells.result === false ? 'fail' : '';
        if (self.selectable) {
            var button = tr.appendChild(document.createElement('td')).appendChild(document.createElement('button'));
            button.className = 'grade_button';
            button.textContent = L('SelectGrade');
            button.onclick = function () { AcmAccuracy.selectGrade(index, true); };
        }
    });
};

// The result table of the module model (page object "table_result"): rows keyed as the
// model's rows, each with lower limit, measured value, upper limit, uncertainty and result.
function AcmResultTable(elementId, rows) {
    this.element = document.getElementById(elementId);
    this.rows = rows.map(function (row) {
        return { key: row.key || '', description: row.description, caption: !!row.caption, linear: !!row.linear,
                 cells: null };
    });
    this.onUpdate = null;
    this.render();
}

AcmResultTable.prototype.Update = function (name) {
    var data = MODEL.GetNewData(name);
    var rows = data && data.data && typeof data.data === 'object' ? data.data : {};
    this.rows.forEach(function (row) {
        if (row.key && rows[row.key] && typeof rows[row.key] === 'object')
            row.cells = rows[row.key];
    });
    this.render();
    if (this.onUpdate)
        this.onUpdate(this);
};

// The text of a cell {value, key (state)}: a value only for the state VALUE.
AcmResultTable.prototype.cellText = function (cell, linear) {
    if (!cell || cell.key !== RESPARAM.VALUE)
        return cell && cell.key === RESPARAM.NON_REGULATED ? L('NonRegulated') : '';
    if (typeof cell.value === 'number')
        return isFinite(cell.value) ? (linear ? cell.value.toFixed(4) : cell.value.toFixed(2) + ' ' + L('dB')) : '';
    return typeof cell.value === 'string' ? cell.value : '';
};

AcmResultTable.verdictOf = function (cells) {
    var ver = cells && cells.ver;
    if (!ver || ver.key !== RESPARAM.VALUE)
        return null;
    return ver.value === 'pass' ? true : ver.value === 'fail' ? false : null;
};

AcmResultTable.prototype.render = function () {
    while (this.element.firstChild)
        this.element.removeChild(this.element.firstChild);
    var table = this.element.appendChild(document.createElement('table'));
    table.className = 'result_table';
    table.setAttribute('print', 'table');
    table.setAttribute('type', 'result_table');
    var head = table.appendChild(document.createElement('thead')).appendChild(document.createElement('tr'));
    [L('Description'), L('LowerLimit'), L('MeasuredValue'), L('UpperLimit'), L('Uncertainty'), L('Result')]
        .forEach(function (text) { head.appendChild(createTextElement('td', text)); });
    var body = table.appendChild(document.createElement('tbody'));
    var self = this;
    this.rows.forEach(function (row) {
        var tr = body.appendChild(document.createElement('tr'));
        if (row.caption) {
            tr.className = 'caption';
            tr.appendChild(createTextElement('td', row.description)).colSpan = 6;
            return;
        }
        tr.setAttribute('data-key', row.key);
        var cells = row.cells || {};
        tr.appendChild(createTextElement('td', row.description));
        ['loLim', 'res', 'hiLim', 'mu'].forEach(function (name) {
            tr.appendChild(createTextElement('td', self.cellText(cells[name], row.linear)));
        });
        var ver = AcmResultTable.verdictOf(cells);
        var result = tr.appendChild(createTextElement('td', ResultTable.resultText(ver)));
        result.className = ver === true ? 'pass' : ver === false ? 'fail' : '';
    });
};

// The rows as a table of the main-table form (lower limit, value, upper limit, verdict).
AcmResultTable.prototype.toResultTable = function () {
    var self = this;
    return new ResultTable(null, this.rows.map(function (row) {
        if (row.caption)
            return { caption: true, description: row.description };
        var cells = row.cells || {};
        var number = function (cell) { return cell && cell.key === RESPARAM.VALUE && typeof cell.value === 'number'
                                                  ? cell.value : null; };
        return { key: row.key, description: row.description,
                 cells: { low: number(cells.loLim), res: number(cells.res), hi: number(cells.hiLim),
                          ver: AcmResultTable.verdictOf(cells) } };
    }), { decimals: 2 });
};
