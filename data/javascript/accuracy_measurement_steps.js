// The Accuracy Measurement pages (accuracy_measurement.js): the data for the model (settings and
// calibrations, kept in the report and pushed again) and the wizard steps.

extendObject(AccuracyMeasurement, {
    // ---- data for the model

    // The configuration's arrays, stored without recalculation.
    pushSettings: function () {
        var config = AccuracyMeasurement.config;
        var set = function (name, values) { MODEL.SetData(name, values, false); };
        var ranges = function (bands) { return bands.map(function (b) { return [b.start, b.stop]; }); };
        var limit = function (bands, valueOf) {
            var points = [];
            bands.forEach(function (b) { points.push([b.start, valueOf(b)], [b.stop, valueOf(b)]); });
            return points;
        };
        var tracking = function (specification) { return -Convert.linearToDb(1 - specification); };

        set('bands_reflection', ranges(config.reflection));
        set('lim_residual_directivity', limit(config.reflection, function (b) { return Convert.linearToDb(b.directivity); }));
        set('lim_residual_source_match', limit(config.reflection, function (b) { return Convert.linearToDb(b.source_match); }));
        if (!config.pavo)
            set('lim_residual_load_match', limit(config.reflection, function (b) { return Convert.linearToDb(b.load_match); }));
        set('lim_residual_reflection_tracking', limit(config.reflection, function (b) { return tracking(b.reflection_tracking); }));
        config.reflection.forEach(function (b, i) {
            var band = 'band_' + i;
            set(band + '_k_reflection_Ed', [b.directivity]);
            set(band + '_k_reflection_Es', [b.source_match]);
            set(band + '_k_reflection_Er', [b.reflection_tracking]);
            set(band + '_reflection_S11_linear', b.linear);
            set(band + '_reflection_S11_log', b.log);
        });
        set('reflection_count_bands', [config.reflection.length]);
        // The one-port family calibrates port 1 only: the model judges that port.
        set('count_ports', [config.pavo ? 1 : config.countPorts]);

        if (!config.pavo) {
            set('bands_transmission', ranges(config.transmission));
            set('lim_residual_transmission_tracking', limit(config.transmission, function (b) {
                return tracking(b.transmission_tracking);
            }));
            config.transmission.forEach(function (b, i) {
                var band = 'band_' + i;
                set(band + '_k_transmission_Et', [b.transmission_tracking]);
                set(band + '_transmission_S21_log', b.log);
                set(band + '_transmission_ifbw', [b.ifbw]);
                set(band + '_phase_transmission', [b.phase]);
                if (b.noiseBand >= 0) {
                    var noise = config.noise.bands[b.noiseBand];
                    set(band + '_k_transmission_Ex', [noise.specification]);
                    set(band + '_noise_floor_power', [noise.power]);
                    set(band + '_noise_floor_ifbw', [noise.ifbw]);
                }
            });
            var power = [];
            config.calibration.forEach(function (b) { power.push(b.start, b.stop, b.power); });
            set('calibration_power_bands', power);
            set('transmission_count_bands', [config.transmission.length]);
        }
        if (config.uncorrected)
            UncorrectedParametersBlock.pushSettings(config);
        LoadBaseCalibrationKitData(AccuracyMeasurement.kitRows);
    },

    // The report keys of a pair's calibrations.
    savedCalibration: function (pair, reference) {
        if (AccuracyMeasurement.pavo) {
            return 'initialization/UncorrectedParametersTest/' + (reference ? 'data_reference_1_2' : 'data_base_1_2');
        }
        return 'initialization/ResidualParametersTest/data_calibration_' + (pair === 1 ? '1_2' : '3_4');
    },

    // The model's set of a calibration: the reference kit's is the base (1, or 3 for ports 3
    // and 4), the user's the compared one (2, 4).
    setOf: function (pair, reference) {
        return 2 * pair - (reference ? 1 : 0);
    },

    // A saved list of numbers, or null.
    numbers: function (values, even) {
        if (!(values instanceof Array) || values.length === 0 || (even && values.length % 2 !== 0))
            return null;
        for (var i = 0; i < values.length; ++i) {
            if (typeof values[i] !== 'number' || !isFinite(values[i]))
                return null;
        }
        return values;
    },

    // The terms of a calibration (name without set -> complex list) to the model.
    pushCalibration: function (pair, reference, terms) {
        var A = AccuracyMeasurement;
        var set = A.setOf(pair, reference);
        Object.keys(terms).forEach(function (name) { MODEL.SetData(name + set, terms[name], false); });
        if (reference && A.config.uncorrected)
            UncorrectedParametersBlock.pushReference(terms, pair);
        if (reference && pair === 1)
            MODEL.SetData('fReference', [true], false);
        if (!A.done[pair])
            A.done[pair] = {};
        A.done[pair][reference ? 'reference' : 'user'] = true;
    },

    // Keeps a calibration's terms in the report.
    saveCalibration: function (pair, reference, terms) {
        var A = AccuracyMeasurement;
        var key = A.savedCalibration(pair, reference);
        if (A.pavo) {
            REPORT.SetData(key, JSON.stringify(terms));
            return;
        }
        var saved = Convert.JSON_parse(String(REPORT.GetData(key) || ''));
        if (saved === null || typeof saved !== 'object' || saved instanceof Array)
            saved = {};
        var set = A.setOf(pair, reference);
        Object.keys(terms).forEach(function (name) { saved[name + set] = terms[name]; });
        REPORT.SetData(key, JSON.stringify(saved));
    },

    // The saved calibrations of a pair, pushed again: {reference: terms, user: terms}, each
    // null when not saved. Saved text is only parsed; names and values are checked.
    restoreCalibrations: function (pair) {
        var A = AccuracyMeasurement;
        var names = (A.pavo ? A.SOLT1_TERMS : A.SOLT2_TERMS).map(function (t) { return t[3]; });
        var read = function (key, suffix) {
            var saved = Convert.JSON_parse(String(REPORT.GetData(key) || ''));
            if (saved === null || typeof saved !== 'object')
                return null;
            var terms = {};
            var count = 0;
            names.forEach(function (name) {
                var values = A.numbers(saved[name + suffix], true);
                if (values) {
                    terms[name] = values;
                    ++count;
                }
            });
            return count === names.length ? terms : null;
        };
        [true, false].forEach(function (reference) {
            var suffix = A.pavo ? '' : String(A.setOf(pair, reference));
            var terms = read(A.savedCalibration(pair, reference), suffix);
            if (terms)
                A.pushCalibration(pair, reference, terms);
        });
    },

    restore: function () {
        var A = AccuracyMeasurement;
        var frequency = A.numbers(Convert.JSON_parse(String(REPORT.GetData('initialization/frequency') || '')));
        if (frequency) {
            A.frequency = frequency;
            MODEL.SetData('frequency', frequency, false);
        }
        for (var pair = 1; pair <= A.pairCount(); ++pair)
            A.restoreCalibrations(pair);
        if (A.noise) {
            A.noise.set(Convert.JSON_parse(String(REPORT.GetData('initialization/noise_floor_measurement') || '')));
            A.pushNoise();
            A.noise.fill(table_result);
        }
    },

    pairCount: function () {
        var config = AccuracyMeasurement.config;
        return config.pavo ? 1 : Math.max(1, Math.floor(config.countPorts / 2));
    },

    // The measured noise floor of every transmission band's noise band, per receiver trace.
    pushNoise: function () {
        var A = AccuracyMeasurement;
        A.config.transmission.forEach(function (band, i) {
            if (band.noiseBand < 0)
                return;
            A.noise.traces().forEach(function (trace) {
                var value = A.noise.measured[trace][band.noiseBand];
                if (value !== null)
                    MODEL.SetData('band_' + i + '_k_transmission_Ex_' + trace + '_meas', [value], false);
            });
        });
    },

    // ---- steps

    step: function (name) {
        return window[(AccuracyMeasurement.pavo ? 'amv_' : 'am_') + name];
    },

    storeFrequency: function (frequency) {
        AccuracyMeasurement.frequency = frequency;
        MODEL.SetReCalcForced(false);
        MODEL.SetData('frequency', frequency, false);
        REPORT.SetData('initialization/frequency', JSON.stringify(frequency));
        MODEL.SetReCalcForced(true);
    },

    // Sets the calibration segments and reads their frequencies, unless a saved list was
    // restored.
    initialization: function () {
        var A = AccuracyMeasurement;
        if (!A.config || A.frequency)
            return;
        var result = A.step('SetSweep')(A.step('Default')(), true);
        if (result && result.frequency)
            A.storeFrequency(Convert.ArrayHzToMHz(result.frequency));
    },

    // One calibration of port pair `pair` with the reference kit or the user's kit. True when
    // its terms went to the model.
    calibrate: function (pair, reference) {
        var A = AccuracyMeasurement;
        var run = A.pavo ? function () { return amv_Calibration(); }
                         : function () { return am_SOLRCalibration(2 * pair - 1, 2 * pair); };
        return runMeasurement(L(A.pavo ? 'SOLT1Message' : 'SOLT2Message'), run, A.config.segments.points, function (result) {
            var terms = {};
            Object.keys(result).forEach(function (name) {
                if (name !== 'frequency' && result[name] instanceof Array)
                    terms[name] = result[name];
            });
            if (!A.frequency) {
                A.frequency = result.frequency;
                MODEL.SetData('frequency', result.frequency, false);
                REPORT.SetData('initialization/frequency', JSON.stringify(result.frequency));
            }
            A.pushCalibration(pair, reference, terms);
            A.saveCalibration(pair, reference, terms);
        });
    },

    pairDone: function (pair) {
        var done = AccuracyMeasurement.done[pair];
        return !!done && !!done.reference && !!done.user;
    },

    measureNoise: function () {
        var A = AccuracyMeasurement;
        qt_JSCanceled = false;
        ENGINE.ShowMessage(L('Information'), L('NoiseFloorMessage'));
        am_Inicialization(A.config.noise);
        var result = am_Measurement(A.config.noise) || {};
        ENGINE.signalCloseMessage();
        qt_JSCanceled = false;
        if (result.cancel || !result.noise)
            return false;
        MODEL.SetReCalcForced(false);
        A.noise.set(result.noise);
        REPORT.SetData('initialization/noise_floor_measurement', JSON.stringify(A.noise.measured));
        A.pushNoise();
        MODEL.SetReCalcForced(true);
        A.noise.fill(table_result);
        A.showVerdict();
        return true;
    },

    buildControls: function () {
        var A = AccuracyMeasurement;
        var steps = [{ title: L('CalibrationKitStep'), text: L('CalibrationKitText'), button: L('Next'), run: function () {
            return true;
        } }];
        if (A.noise) {
            steps.push({ title: L('NoiseFloorStep'), text: L('NoiseFloorText'), button: L('Measurement'),
                         run: A.measureNoise });
        }
        for (var pair = 1; pair <= A.pairCount(); ++pair) {
            (function (pair) {
                var button = function (text, reference) {
                    return { text: text, run: function () { return A.calibrate(pair, reference) && A.pairDone(pair); } };
                };
                var title = A.pairCount() > 1 ? LS('CalibrationPorts', 2 * pair - 1, 2 * pair) : L('CalibrationStep');
                steps.push({ title: title, text: L(A.pavo ? 'CalibrationText1' : 'CalibrationText2'),
                             buttons: [button(L('UserKit'), false), button(L('ReferenceKit'), true)] });
            })(pair);
        }
        A.wizard = new Wizard('controls', steps);
    }
});
