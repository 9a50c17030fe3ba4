// The High and Low Reflection page (high_low_reflection.js): the steps' data kept in the report and
// pushed again, the measurement steps and the ports of version 3.

extendObject(HighLowReflection, {
    // ---- saved steps: the names in the order of the steps

    stepNames: function () {
        var H = HighLowReflection;
        if (H.version === 1)
            return ['load_attenuator', 'load_short_num_0', 'attenuators_0', 'short_num_0_port_0'];
        var names = ['load_low_refl', 'load_high_refl'];
        if (H.version === 2)
            return names.concat(['low_refl', 'high_refl']);
        H.ports.forEach(function (p) { names.push('low_refl' + p, 'high_refl' + p); });
        return names;
    },

    later: function (name) {
        var names = HighLowReflection.stepNames();
        var at = names.indexOf(name);
        return at < 0 ? [] : names.slice(at + 1);
    },

    measurementName: function (standard, port) {
        var H = HighLowReflection;
        if (H.version === 1)
            return standard === 0 ? 'attenuators_' + port : 'short_num_0_port_' + port;
        return (standard === 0 ? 'low_refl' : 'high_refl') + (H.version === 3 ? String(port) : '');
    },

    definitionName: function (standard) {
        if (HighLowReflection.version === 1)
            return standard === 0 ? 'load_attenuator' : 'load_short_num_0';
        return standard === 0 ? 'load_low_refl' : 'load_high_refl';
    },

    pushDefinition: function (standard, d) {
        if (HighLowReflection.version === 1 && standard === 0)
            MODEL.setLoadAttenuator(d.frequency, d.mg, d.ph, [], [], [], [], [], []);
        else
            MODEL.setLoadShort(HighLowReflection.version === 1 ? 0 : standard, d.frequency, d.mg, d.ph);
    },

    // Version 1 measures every attenuator at once: {<i>: {mg, ph}}.
    pushMeasurement: function (standard, port, m) {
        var H = HighLowReflection;
        if (H.version === 1 && standard === 0) {
            H.config.attenuators.forEach(function (a, i) {
                if (m[i])
                    MODEL.setAttenuator(port, i, m[i].mg, m[i].ph, [], []);
            });
            return;
        }
        MODEL.setShort(port, H.version === 1 ? 0 : standard, [], [], m.mg, m.ph);
    },

    savedDefinition: function (standard) {
        var saved = ReducedAccuracy.saved(HighLowReflection.definitionName(standard));
        if (!saved || typeof saved !== 'object')
            return null;
        var f = AccuracyTest.numbers(saved.frequency);
        var mg = f && AccuracyTest.numbers(saved.mg, f.length);
        var ph = f && AccuracyTest.numbers(saved.ph, f.length);
        return f && mg && ph ? { frequency: f, mg: mg, ph: ph } : null;
    },

    savedMeasurement: function (standard, port) {
        var H = HighLowReflection;
        var name = H.measurementName(standard, port);
        var count = H.frequency.length;
        if (H.version === 1 && standard === 0) {
            var saved = ReducedAccuracy.saved(name);
            if (!saved || typeof saved !== 'object')
                return null;
            var all = {};
            for (var i = 0; i < H.config.attenuators.length; ++i) {
                var one = saved[i];
                var mg = one && AccuracyTest.numbers(one.mg, count);
                var ph = one && AccuracyTest.numbers(one.ph, count);
                if (!mg || !ph)
                    return null;
                all[i] = { mg: mg, ph: ph };
            }
            return all;
        }
        return ReducedAccuracy.savedLists(name, ['mg', 'ph'], count);
    },

    // Every stored step pushed again; the number of wizard steps they complete.
    restore: function () {
        var H = HighLowReflection;
        var frequency = AccuracyTest.numbers(ReducedAccuracy.saved('freq_list'));
        if (!frequency)
            return 0;
        H.initModel(frequency);
        var definitions = 0;
        [0, 1].forEach(function (s) {
            var d = H.savedDefinition(s);
            if (d) {
                H.pushDefinition(s, d);
                ++definitions;
            }
        });
        var measured = 0;
        var ports = H.version === 3 ? H.ports : [0];
        ports.forEach(function (p) {
            [0, 1].forEach(function (s) {
                var m = H.savedMeasurement(s, p);
                if (m) {
                    H.pushMeasurement(s, p, m);
                    ++measured;
                }
            });
        });
        MODEL.update();
        return { definitions: definitions, measured: measured };
    },

    // The ports of a version 3 page: "calibratedPorts", else those with both standards
    // stored, else every port.
    storedPorts: function () {
        var H = HighLowReflection;
        var count = H.config.countPorts;
        var chosen = H.checkPorts(ReducedAccuracy.saved('calibratedPorts'), count);
        if (chosen)
            return chosen;
        var measured = [];
        for (var p = 0; p < count; ++p) {
            if (REPORT.GetData(ReducedAccuracy.SAVED + 'low_refl' + p) && REPORT.GetData(ReducedAccuracy.SAVED + 'high_refl' + p))
                measured.push(p);
        }
        if (measured.length > 0)
            return measured;
        var all = [];
        for (var q = 0; q < count; ++q)
            all.push(q);
        return all;
    },

    // Port indexes from 0, whole numbers below `count`, each once, rising; null otherwise.
    checkPorts: function (list, count) {
        if (!(list instanceof Array) || list.length === 0)
            return null;
        var ports = [];
        for (var i = 0; i < list.length; ++i) {
            var p = configInteger(list[i]);
            if (!(p >= 0 && p < count) || ports.indexOf(p) >= 0)
                return null;
            ports.push(p);
        }
        return ports.sort(function (a, b) { return a - b; });
    },

    // ---- steps

    // The frequency list, read once: the calibration table, the list, the model.
    ensureFrequency: function () {
        var H = HighLowReflection;
        if (H.initialised)
            return true;
        var segments = H.config.calibrationSegments;
        hlr_Inicialization(segments);
        var frequency = hlr_GetFreqList(segments.points);
        if (!frequency)
            return false;
        var mhz = Convert.ArrayHzToMHz(frequency);
        ReducedAccuracy.save('freq_list', mhz);
        H.initModel(mhz);
        MODEL.update();
        return true;
    },

    // The definition in the operator's file: {frequency, mg, ph} in MHz, dB and degrees, or
    // null (a refused file has been told).
    readDefinition: function () {
        var H = HighLowReflection;
        LOAD_FILE.SetSourceFreq(H.frequency);
        var result = LOAD_FILE.Load(H.version === 1 ? 's1p;' : 's1p;s2p;');
        if (result === -1) {
            ENGINE.ShowMessage(L('Attention'), L('FileNotApplied'), qt_Buttons.OK);
            return null;
        }
        if (!(result > 0))
            return null;
        var file = LOAD_FILE.GetAll(qt_FileInfo.Freq_units.MHz, qt_FileInfo.Format.DB);
        return file ? { frequency: file.frequency, mg: file.S11amp, ph: file.S11ph } : null;
    },

    // "Load ... Definition": the standard's file, taken when it covers the frequency list (a
    // file that does not is left without a word). True when taken.
    loadDefinition: function (standard) {
        var H = HighLowReflection;
        if (!H.ensureFrequency())
            return false;
        var file = hlr_Definition(standard) || {};
        var f = AccuracyTest.numbers(file.frequency);
        var mg = f && AccuracyTest.numbers(file.mg, f.length);
        var ph = f && AccuracyTest.numbers(file.ph, f.length);
        if (!f || !mg || !ph)
            return false;
        if (f[0] > H.frequency[0] || f[f.length - 1] < H.frequency[H.frequency.length - 1])
            return false;
        var definition = { frequency: f, mg: mg, ph: ph };
        var name = H.definitionName(standard);
        ReducedAccuracy.save(name, definition, H.later(name));
        H.pushDefinition(standard, definition);
        MODEL.update();
        return true;
    },

    // The page is shown: the analyzer's start-up, the measurement table and, without a stored
    // frequency list, the list and the computation's set-up.
    initialization: function () {
        var H = HighLowReflection;
        if (!H.config)
            return;
        hlr_Default();
        if (H.initialised)
            hlr_Inicialization(H.config.calibrationSegments);
        else
            H.ensureFrequency();
    },

    // Measures standard `standard` (0 low, 1 high) on `port` (index from 0). An uncalibrated
    // port only starts the calibration wait: the operator presses again. True when stored.
    measure: function (standard, port) {
        var H = HighLowReflection;
        if (!H.ensureFrequency())
            return false;
        var analyzerPort = port + 1;
        qt_JSCanceled = false;
        var close = function () {
            ENGINE.signalCloseMessage();
            qt_JSCanceled = false;
        };
        if (hlr_isCalibrated(analyzerPort).error) {
            ENGINE.ShowMessage(L('Attention'), L('CalibrationRequest'));
            // The calibration is taken on the test's frequency list, without system correction,
            // as the measurements will be made.
            hlr_Inicialization(H.config.calibrationSegments);
            if (H.version === 3)
                hlr_prepareCalibration(analyzerPort);
            hlr_WaitCalibration(analyzerPort);
            close();
            return false;
        }
        ENGINE.ShowMessage(L('Information'), L('MeasurementsExecuting'));
        var config = H.config;
        var count = H.frequency.length;
        var measurement = null;
        if (H.version === 1 && standard === 0) {
            // Every configured attenuator, each with its own table; all or nothing is kept.
            measurement = {};
            for (var i = 0; i < config.attenuators.length && measurement; ++i) {
                var r = hlr_Attenuator(i, analyzerPort, ReducedAccuracy.segments(config.bands, 'attenuator' + i)) || {};
                var one = r.cancel ? null : H.checked(r.S11_MG, r.S11_PH, count);
                if (one)
                    measurement[i] = one;
                else
                    measurement = null;
            }
        } else {
            var setting = H.version === 1 ? 'short0' : standard === 0 ? 'low' : 'high';
            var s = hlr_Short(standard, analyzerPort, ReducedAccuracy.segments(config.bands, setting)) || {};
            var mg = H.version === 3 ? s.MG : s.S11_MG;
            var ph = H.version === 3 ? s.PH : s.S11_PH;
            measurement = s.cancel ? null : H.checked(mg, ph, count);
        }
        close();
        if (!measurement)
            return false;
        var name = H.measurementName(standard, port);
        ReducedAccuracy.save(name, measurement, H.later(name));
        H.pushMeasurement(standard, port, measurement);
        MODEL.update();
        return true;
    },

    checked: function (mg, ph, count) {
        mg = AccuracyTest.numbers(mg, count);
        ph = AccuracyTest.numbers(ph, count);
        return mg && ph ? { mg: mg, ph: ph } : null;
    },

    // The one-port calibration of port 1 (version 2's optional step).
    calibrate: function () {
        var H = HighLowReflection;
        if (!H.ensureFrequency())
            return false;
        return !stepUnderMessage(L('CalibrationRequest'), function () { return hlr_Calibration(1); }).cancel;
    },

    // ---- ports (version 3)

    portSetup: function () {
        var H = HighLowReflection;
        var answer = ENGINE.showSelectPortDialog(L('PortSetup'), L('SelectPorts'), H.config.countPorts);
        var list = answer instanceof Array ? answer : [];
        var ports = H.checkPorts(list, H.config.countPorts);
        if (!ports) {
            ENGINE.ShowMessage(L('Attention'), L('IncorrectPorts'), qt_Buttons.OK);
            return false;
        }
        H.ports = ports;
        REPORT.SetData(ReducedAccuracy.SAVED + 'calibratedPorts', JSON.stringify(ports));
        H.initialised = false;
        var restored = H.restore();
        H.buildControls();
        H.unlock(restored);
        return true;
    }
});
