// The Measurement Accuracy Acm page (acm_accuracy.js): the measured data kept in the report and
// pushed to the model, the operator's controls and the wizard steps.

extendObject(AcmAccuracy, {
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
    }
});
