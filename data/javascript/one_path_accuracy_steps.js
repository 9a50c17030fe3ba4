// The one-path accuracy page (one_path_accuracy.js): the data kept in the report and pushed again,
// the receivers' noise floor and the wizard steps.

extendObject(OnePathAccuracy, {
    // ---- the data kept in the report

    save: function (name, value) {
        REPORT.SetData(OnePathAccuracy.SAVED + name, JSON.stringify(value));
    },

    saved: function (name) {
        return Convert.JSON_parse(String(REPORT.GetData(OnePathAccuracy.SAVED + name) || ''));
    },

    numbers: finiteNumbers,

    // The saved calibration {ed, es, er} of port index `port` and number `number`, checked
    // against the frequency list; null otherwise.
    savedCalibration: function (port, number) {
        var P = OnePathAccuracy;
        var saved = P.saved('calibration_port_' + port + '_num_' + number);
        if (!saved || typeof saved !== 'object' || !P.frequency)
            return null;
        var terms = {};
        var names = ['ed', 'es', 'er'];
        for (var i = 0; i < names.length; ++i) {
            terms[names[i]] = P.numbers(saved[names[i]], 2 * P.frequency.length);
            if (!terms[names[i]])
                return null;
        }
        return terms;
    },

    // The traces `names` of the saved cable sweep; null unless each holds the grid's pairs.
    savedCable: function () {
        var P = OnePathAccuracy;
        var saved = P.saved('cable');
        if (!saved || typeof saved !== 'object' || !P.frequency)
            return null;
        var cable = {};
        var names = P.config.kx ? ['S11', 'S21'] : ['S11', 'S21', 'S12', 'S22'];
        for (var i = 0; i < names.length; ++i) {
            cable[names[i]] = P.numbers(saved[names[i]], 2 * P.frequency.length);
            if (!cable[names[i]])
                return null;
        }
        if (P.config.kx) {
            var el = P.saved('cable_EL');
            cable.EL = el && typeof el === 'object' ? P.numbers(el.S11, P.frequency.length) : null;
            if (!cable.EL)
                return null;
        }
        return cable;
    },

    // The calibrations of the wizard: [port index, number, given to the model].
    calibrations: function () {
        if (OnePathAccuracy.config.kx)
            return [[0, 0, true], [0, 1, true], [0, 2, false]];
        return [[0, 0, true], [1, 0, true], [0, 1, true], [1, 1, true], [1, 2, true]];
    },

    pushCable: function (cable) {
        if (OnePathAccuracy.config.kx) {
            MODEL.setThru(0, cable.S11, cable.S21);
            MODEL.setS11_ELF_for_KX(cable.EL);
        } else {
            MODEL.setThru(0, cable.S11, cable.S21);
            MODEL.setThru(1, cable.S22, cable.S12);
        }
    },

    // The saved steps pushed again, in wizard order up to the first missing one; the number
    // of wizard steps they complete. Nothing is sent to the analyzer.
    restore: function () {
        var P = OnePathAccuracy;
        var frequency = P.numbers(P.saved('freq_list'));
        if (!frequency)
            return 0;
        P.frequency = frequency;
        if (!P.initModel(frequency))
            return 0;
        // The kit step is done; an open noise-floor step holds the wizard there.
        var done = 1;
        var counting = true;
        if (P.config.noise) {
            counting = P.noiseDone();
            done += counting ? 1 : 0;
        }
        var steps = P.calibrations();
        var complete = true;
        for (var i = 0; i < steps.length && complete; ++i) {
            var terms = P.savedCalibration(steps[i][0], steps[i][1]);
            complete = !!terms;
            if (!terms)
                break;
            if (steps[i][2])
                MODEL.setCalibration(steps[i][0], steps[i][1], terms.ed, terms.es, terms.er);
            done += counting ? 1 : 0;
        }
        if (complete) {
            var cable = P.savedCable();
            if (cable) {
                P.pushCable(cable);
                done += counting ? 1 : 0;
            }
        }
        P.pushNoiseFloor();
        MODEL.update();
        return done;
    },

    // ---- noise floor

    // The receiver traces of `source`: "S" j and the source for every other port j.
    receiverTraces: function (source) {
        var list = [];
        for (var j = 1; j <= OnePathAccuracy.config.countPorts; ++j) {
            if (j !== source)
                list.push('S' + j + source);
        }
        return list;
    },

    noiseDone: function () {
        var P = OnePathAccuracy;
        return !P.config.noise || (P.noise !== null && P.noise.verdict() !== VERDICT_TYPE.EMPTY);
    },

    // The complete maxima to the computation (nothing while a band lacks its level).
    pushNoiseFloor: function () {
        var P = OnePathAccuracy;
        if (!P.noise || !P.initialised || P.noise.verdict() === VERDICT_TYPE.EMPTY)
            return false;
        var maxima = P.noise.bands.map(function (band, n) {
            var cells = P.noise.cells(n);
            return { freq_start: band.start, freq_finish: band.stop, res: cells.res, ver: cells.ver };
        });
        MODEL.setNoiseFloor(maxima, P.noise.measured);
        return true;
    },

    // The noise-floor measurement of every source port; true once every band has its level.
    measureNoiseFloor: function () {
        var P = OnePathAccuracy;
        var noise = P.config.noise;
        qt_JSCanceled = false;
        ENGINE.ShowMessage(L('Information'), L('MeasurementMessage'));
        atKX_Default();
        atmKX_Inicialization(noise.segments.list, P.config.countPorts - 1, P.receiverTraces(noise.sources[0]),
                             noise.format);
        var measured = {};
        var ok = true;
        for (var s = 0; s < noise.sources.length && ok; ++s) {
            var traces = P.receiverTraces(noise.sources[s]);
            var values = atmKX_Measurement(traces, noise.bands.length);
            if (!values || values.cancel) {
                ok = false;
                break;
            }
            traces.forEach(function (trace) {
                measured[trace] = values[trace].map(function (v, k) {
                    var level = NoiseFloorTest.normalise(v, noise.format, noise.bands[k].ifbw);
                    return isFinite(level) ? level : null;
                });
            });
        }
        ENGINE.signalCloseMessage();
        qt_JSCanceled = false;
        if (!ok)
            return false;
        REPORT.SetData('initialization/noise_floor_measurement', JSON.stringify(measured));
        P.noise.set(measured);
        P.showNoise();
        if (!P.pushNoiseFloor())
            return false;
        MODEL.update();
        return true;
    },

    showNoise: function () {
        var P = OnePathAccuracy;
        var element = document.getElementById('noise_table');
        if (!element || !P.noise)
            return;
        var table = new ResultTable('noise_table', ResultTable.bandRows([P.noise.group(L('NoiseFloor'))]));
        P.noise.fill(table);
    },

    // ---- wizard steps

    // A one-port calibration of port index `port` (number `number`): kept, pushed (unless
    // the KX's cable calibration) and the first gives the frequency list.
    calibrate: function (port, number, pushed) {
        var P = OnePathAccuracy;
        var result = stepUnderMessage(LS('CalibrationMessage', port + 1),
                                      function () { return atKX_Calibration(port, P.config.segments.list, number); });
        if (stepRefused(result))
            return false;
        var frequency = P.numbers(result.frequency);
        var points = P.config.segments.points;
        var terms = { ed: P.numbers(result.ed, 2 * points), es: P.numbers(result.es, 2 * points),
                      er: P.numbers(result.er, 2 * points) };
        if (!frequency || frequency.length !== points || !terms.ed || !terms.es || !terms.er) {
            ENGINE.ShowMessage(L('Attention'), L('PointsMismatch'), qt_Buttons.OK);
            return false;
        }
        if (!P.frequency) {
            P.frequency = Convert.ArrayHzToMHz(frequency);
            P.save('freq_list', P.frequency);
        }
        if (!P.initialised && !P.initModel(P.frequency))
            return false;
        P.save('calibration_port_' + port + '_num_' + number,
               { frequency: frequency, ed: terms.ed, es: terms.es, er: terms.er });
        if (pushed)
            MODEL.setCalibration(port, number, terms.ed, terms.es, terms.er);
        MODEL.update();
        return true;
    },

    // The cable between ports 1 and 2: for the KX first its S11 in dB with the cable
    // calibration still on, then the uncorrected sweep.
    measureCable: function () {
        var P = OnePathAccuracy;
        var points = P.frequency ? P.frequency.length : -1;
        qt_JSCanceled = false;
        ENGINE.ShowMessage(L('Information'), L('MeasurementMessage'));
        var el = null;
        var result = null;
        if (P.config.kx) {
            el = atKX_CableKX_S11(0, 1) || {};
            if (!el.cancel)
                result = atKX_CableKX(0, 1, P.config.segments.list) || {};
        } else {
            result = atKX_Cable(0, 1, P.config.segments.list) || {};
        }
        ENGINE.signalCloseMessage();
        qt_JSCanceled = false;
        if ((el && el.cancel) || !result || result.cancel)
            return false;
        var names = P.config.kx ? ['S11', 'S21'] : ['S11', 'S21', 'S12', 'S22'];
        var cable = {};
        for (var i = 0; i < names.length; ++i) {
            cable[names[i]] = P.numbers(result[names[i]], 2 * points);
            if (!cable[names[i]]) {
                ENGINE.ShowMessage(L('Attention'), L('PointsMismatch'), qt_Buttons.OK);
                return false;
            }
        }
        if (P.config.kx) {
            cable.EL = P.numbers(el.S11, points);
            if (!cable.EL) {
                ENGINE.ShowMessage(L('Attention'), L('PointsMismatch'), qt_Buttons.OK);
                return false;
            }
        }
        var stored = {};
        names.forEach(function (name) { stored[name] = cable[name]; });
        P.save('cable', stored);
        if (P.config.kx)
            P.save('cable_EL', { S11: cable.EL });
        P.pushCable(cable);
        MODEL.update();
        return true;
    },

    // The reference kit's rows changed in the page's table.
    takeKit: function (rows) {
        REPORT.SetData(CalibrationKit.SAVED, JSON.stringify(rows));
        if (!OnePathAccuracy.initialised)
            return;
        var kit = CalibrationKit.lists(rows);
        MODEL.updateRefCalibrationKit(kit[0], kit[1], kit[2], kit[3], kit[4]);
        MODEL.update();
    },

    buildWizard: function () {
        var P = OnePathAccuracy;
        var steps = [];
        var box = document.getElementById('controls');
        steps.push({ title: L('KitStep'), text: L('KitText'), button: L('Next'), run: function () { return true; } });
        if (P.config.noise) {
            steps.push({ title: L('NoiseFloorStep'), text: L('NoiseFloorText'), button: L('Measurement'),
                         run: P.measureNoiseFloor });
        }
        var alt = !P.config.uncorrected;
        var texts = { '0': 'instr_Item6', '1': 'instr_Item8', '2': 'instr_Item10' };
        P.calibrations().forEach(function (c, i) {
            var title = c[1] === 0 ? 'UserKitStep' : c[1] === 1 ? 'RefKitStep' : 'CableKitStep';
            var text = P.config.kx ? texts[String(c[1])] : 'instr_Item' + (6 + i);
            steps.push({ title: LS(title, '', c[0] + 1), text: L(text), button: L('Calibration'),
                         run: function () { return P.calibrate(c[0], c[1], c[2]); } });
        });
        steps.push({ title: L('CableStep'), text: L(alt ? 'instr_Item11_1' : 'instr_Item11'),
                     button: L('Measurement'), run: P.measureCable });
        steps.push({ title: L('EndStep'), text: L(alt ? 'instr_Item17_1' : 'instr_Item17'), button: L('Next'),
                     run: function () { return true; } });
        P.wizard = new Wizard('controls', steps, { locked: true });
        box.appendChild(document.createElement('div')).id = 'kit_table';
        if (P.config.noise)
            box.appendChild(document.createElement('div')).id = 'noise_table';
        if (alt) {
            var image = box.appendChild(document.createElement('img'));
            image.id = 'adapter_image';
            image.src = 'qrc:/Accuracy Measurement 210 KX/s_1.0/images/adapter' + (P.config.kx ? '_kx' : '') + '.svg';
        }
    }
});
