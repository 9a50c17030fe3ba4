// The Accuracy Test page (accuracy_test.js): the steps' data kept in the report and pushed again,
// the calibrations (also through adapters), the thru and the receivers.

extendObject(AccuracyTest, {
    // ---- saved steps

    saved: function (name) {
        return Convert.JSON_parse(String(REPORT.GetData(AccuracyTest.SAVED + name) || ''));
    },

    save: function (name, value) {
        REPORT.SetData(AccuracyTest.SAVED + name, JSON.stringify(value));
    },

    // The number list `values` when it is one of `count` finite numbers (any count when not
    // given); null otherwise.
    numbers: finiteNumbers,

    // The saved terms {ED, ES, ER} of a calibration, checked against the frequency list; null
    // when not saved or not usable.
    savedCalibration: function (port, number) {
        var A = AccuracyTest;
        var saved = A.saved('calibration_' + port + '_' + number);
        if (!saved || typeof saved !== 'object' || !A.frequency)
            return null;
        var terms = {};
        var names = ['ED', 'ES', 'ER'];
        for (var i = 0; i < names.length; ++i) {
            var values = A.numbers(saved[names[i]], 2 * A.frequency.length);
            if (!values)
                return null;
            terms[names[i]] = values;
        }
        return terms;
    },

    pushCalibration: function (port, number, terms) {
        MODEL.setCalibration(port - 1, number, terms.ED, terms.ES, terms.ER);
    },

    // The saved steps pushed again, in wizard order up to the first missing one; the number
    // of steps restored.
    restore: function () {
        var A = AccuracyTest;
        // Adapter definitions come first and wait for the computation's set-up.
        var restored = A.savedAdapters().length;
        var complete = restored === A.adapterPorts().length;
        var frequency = A.numbers(A.saved('freq_list'));
        if (!frequency)
            return restored;
        A.initModel(frequency);
        var steps = A.calibrations(A.config);
        for (var i = 0; i < steps.length && complete; ++i) {
            var terms = A.savedCalibration(steps[i][0], steps[i][1]);
            if (terms) {
                A.pushCalibration(steps[i][0], steps[i][1], terms);
                ++restored;
            }
            complete = !!terms;
        }
        if (complete && A.hasCableKX()) {
            var cable = A.savedTraces('thru_kx', A.KX_THRU_TRACES);
            if (cable) {
                A.pushThruKX(cable);
                ++restored;
            }
            var form = A.loadMatchForm();
            var match = cable ? A.numbers(A.saved(form.name), form.count) : null;
            if (match) {
                form.push(match);
                ++restored;
            }
            var kxDevices = match ? A.deviceSteps() : [];
            for (var k = 0; k < kxDevices.length && A.restoreDevice(kxDevices[k]); ++k)
                ++restored;
        }
        if (complete && A.hasThru()) {
            var thru = A.savedTraces('thru', A.THRU_TRACES);
            if (thru) {
                A.pushThru(thru);
                ++restored;
            }
            var receivers = thru ? A.savedTraces('receivers', A.RECEIVER_TRACES) : null;
            if (receivers) {
                A.pushReceivers(receivers);
                ++restored;
            }
            var devices = receivers ? A.deviceSteps() : [];
            for (var d = 0; d < devices.length && A.restoreDevice(devices[d]); ++d)
                ++restored;
        }
        if (restored > 0)
            MODEL.update();
        return restored;
    },

    THRU_TRACES: ['S11', 'S12', 'S22', 'S21', 'S12max', 'S21max'],

    // The thru of the pair: S11 and S21 (with S21 at the maximum power) from the first port,
    // S22 and S12 from the second.
    pushThru: function (thru) {
        var ports = AccuracyTest.config.ports;
        MODEL.setThru(ports[0] - 1, thru.S11, thru.S21, thru.S21max);
        MODEL.setThru(ports[1] - 1, thru.S22, thru.S12, thru.S12max);
    },

    RECEIVER_TRACES: ['R11', 'R12', 'R21', 'R22'],

    // Each port driving: its own reference receiver and the other port's.
    pushReceivers: function (r) {
        var ports = AccuracyTest.config.ports;
        MODEL.setReceiver(ports[0] - 1, r.R11, r.R21);
        MODEL.setReceiver(ports[1] - 1, r.R22, r.R12);
    },

    // The saved traces `names` of step `name`, each 2 x the grid's points; null otherwise.
    savedTraces: function (name, names) {
        var A = AccuracyTest;
        var saved = A.saved(name);
        if (!saved || typeof saved !== 'object' || !A.frequency)
            return null;
        var traces = {};
        for (var i = 0; i < names.length; ++i) {
            var values = A.numbers(saved[names[i]], 2 * A.frequency.length);
            if (!values)
                return null;
            traces[names[i]] = values;
        }
        return traces;
    },

    // ---- steps

    // One calibration of `port` (number `number`): the analyzer's SOLT1 calibration, its
    // ED, ES and ER to the computation and the report. The first gives the frequency list.
    calibrate: function (port, number) {
        var A = AccuracyTest;
        var result = stepUnderMessage(LS('CalibrationMessage', port), function () { return at_Calibration(port); });
        if (stepRefused(result) || !A.takeFrequency(result.frequency))
            return false;
        return A.keepCalibration(port, number, { ED: result.ED, ES: result.ES, ER: result.ER });
    },

    // The frequency list (Hz) of a step's sweep: the first sets the computation up, later ones
    // must have as many points. False, with the mismatch shown, otherwise.
    takeFrequency: function (values) {
        var A = AccuracyTest;
        var frequency = A.numbers(values);
        if (!frequency || (A.frequency && frequency.length !== A.frequency.length)) {
            ENGINE.ShowMessage(L('Attention'), L('PointsMismatch'), qt_Buttons.OK);
            return false;
        }
        if (!A.initialised) {
            var mhz = Convert.ArrayHzToMHz(frequency);
            A.save('freq_list', mhz);
            A.initModel(mhz);
        }
        return true;
    },

    // The terms of a finished calibration kept and pushed.
    keepCalibration: function (port, number, terms) {
        var A = AccuracyTest;
        if (!A.numbers(terms.ED, 2 * A.frequency.length) || !A.numbers(terms.ES, 2 * A.frequency.length)
            || !A.numbers(terms.ER, 2 * A.frequency.length)) {
            ENGINE.ShowMessage(L('Attention'), L('MeasurementZeros'), qt_Buttons.OK);
            return false;
        }
        A.save('calibration_' + port + '_' + number, terms);
        A.pushCalibration(port, number, terms);
        MODEL.update();
        return true;
    },

    // ---- calibrations through an adapter

    STANDARDS: ['OPEN', 'SHORT', 'LOAD'],

    referenceName: function (port, number, standard) {
        return 'reference_' + port + '_' + number + '_' + standard;
    },

    // The saved raw reflections of the three standards of a calibration (re,im pairs on the
    // grid), by standard; missing ones are absent.
    savedReferences: function (port, number) {
        var A = AccuracyTest;
        var references = {};
        A.STANDARDS.forEach(function (standard) {
            var values = A.frequency ? A.numbers(A.saved(A.referenceName(port, number, standard)),
                                                 2 * A.frequency.length) : null;
            if (values)
                references[standard] = values;
        });
        return references;
    },

    // One standard of a calibration built from raw measurements: the port's reflection with
    // `standard` connected, kept; once all three are there, the calibration made from them is
    // kept and pushed, and the step is done (true). A new round starts when the calibration
    // was already made.
    measureReference: function (port, number, standard) {
        var A = AccuracyTest;
        if (A.savedCalibration(port, number)) {
            A.STANDARDS.forEach(function (s) { REPORT.Clear(A.SAVED + A.referenceName(port, number, s)); });
            REPORT.Clear(A.SAVED + 'calibration_' + port + '_' + number);
        }
        var result = stepUnderMessage(LS('ReferenceMessage', L(standard), port),
                                      function () { return at_MeasRef(port, standard); });
        if (result.cancel || !A.takeFrequency(result.frequency))
            return false;
        if (!A.numbers(result.S, 2 * A.frequency.length)) {
            ENGINE.ShowMessage(L('Attention'), L('PointsMismatch'), qt_Buttons.OK);
            return false;
        }
        A.save(A.referenceName(port, number, standard), result.S);
        var references = A.savedReferences(port, number);
        if (!references.OPEN || !references.SHORT || !references.LOAD)
            return false;
        var terms = at_CreateCalibration(port, references.OPEN, references.SHORT, references.LOAD) || {};
        if (terms.error) {
            ENGINE.ShowMessage(L('Attention'), L('StandardsAlike'), qt_Buttons.OK);
            return false;
        }
        return A.keepCalibration(port, number, terms);
    },

    // The one-port terms ED, ES, ER (re,im pairs) from the raw reflections of an ideal open
    // (+1), short (-1) and load (0): ED = L, ES = (a + b) / (a - b), ER = -2ab / (a - b) with
    // a = O - L, b = S - L. {error} when the open and the short read alike at some point.
    onePortTerms: function (open, shortValues, load) {
        var terms = { ED: [], ES: [], ER: [] };
        for (var i = 0; i + 1 < load.length; i += 2) {
            var ar = open[i] - load[i], ai = open[i + 1] - load[i + 1];
            var br = shortValues[i] - load[i], bi = shortValues[i + 1] - load[i + 1];
            var dr = ar - br, di = ai - bi;
            var d2 = dr * dr + di * di;
            if (!(d2 > 1e-24))
                return { error: true };
            // (a + b) / (a - b)
            var nr = ar + br, ni = ai + bi;
            // -2ab / (a - b)
            var pr = -2 * (ar * br - ai * bi), pi = -2 * (ar * bi + ai * br);
            terms.ED.push(load[i], load[i + 1]);
            terms.ES.push((nr * dr + ni * di) / d2, (ni * dr - nr * di) / d2);
            terms.ER.push((pr * dr + pi * di) / d2, (pi * dr - pr * di) / d2);
        }
        return terms;
    },

    // The adapter of `port`: its definition (real and imaginary parts) kept, and pushed once
    // the computation is set up.
    measureAdapter: function (port) {
        var A = AccuracyTest;
        var definition = at_Definition('adapter', port);
        if (!definition)
            return false;
        A.save('adapter_definition_' + port, definition);
        if (A.initialised) {
            A.pushAdapter(port, definition);
            MODEL.update();
        }
        return true;
    },

    // The definition's "mg" lists hold the real parts and its "ph" lists the imaginary ones.
    pushAdapter: function (port, d) {
        MODEL.setLoadAdapter(port - 1, d.frequency, d.S11mg, d.S11ph, d.S21mg, d.S21ph, d.S12mg, d.S12ph, d.S22mg,
                             d.S22ph);
    },

    // The adapters kept in the report, in wizard order up to the first port without one:
    // [port, definition] pairs.
    savedAdapters: function () {
        var A = AccuracyTest;
        var ports = A.adapterPorts();
        var list = [];
        for (var i = 0; i < ports.length; ++i) {
            var definition = A.savedDefinition('adapter_definition_' + ports[i], true);
            if (!definition)
                break;
            list.push([ports[i], definition]);
        }
        return list;
    },

    // The ports whose adapters the page loads: the selected ones and, on a one-path analyzer,
    // its receiver port too, whose adapter its load match is taken out of.
    adapterPorts: function () {
        var A = AccuracyTest;
        if (!A.config.adapter)
            return [];
        var ports = A.config.ports.slice();
        if (A.hasCableKX() && ports.indexOf(A.secondPort()) < 0)
            ports.push(A.secondPort());
        return ports;
    },

    // The thru of the selected pair (a one-path analyzer measures its cable otherwise).
    hasThru: function () {
        return AccuracyTest.config.ports.length === 2 && !AccuracyTest.config.kx;
    },

    // The receiver port of a one-path analyzer: the second selected port, else port 2.
    secondPort: function () {
        return AccuracyTest.config.secondPort || 2;
    },

    // A one-path analyzer measures the cable from its source port to its receiver port.
    hasCableKX: function () {
        var A = AccuracyTest;
        return A.config.kx && A.secondPort() <= A.config.countPorts && A.secondPort() !== A.config.ports[0];
    },

    KX_THRU_TRACES: ['S11', 'S21', 'S21max'],

    pushThruKX: function (thru) {
        MODEL.setThru(AccuracyTest.config.ports[0] - 1, thru.S11, thru.S21, thru.S21max);
    },

    // The cable of a one-path analyzer, forward only: S11 and S21 at the base power, S21 at
    // the maximum power.
    measureCableKX: function () {
        var A = AccuracyTest;
        return A.measureTraces('ThruMessage', function (p1) { return at_CableKX(p1, A.secondPort()); }, 'thru_kx',
                               A.KX_THRU_TRACES, A.pushThruKX, [A.config.ports[0], A.secondPort()]);
    },

    // The load match of the receiver port at the cable's end, measured by the calibrated source
    // port. Through adapters the analyzer holds no calibration of the port (the page made it
    // from the raw standards): the page's own is written first.
    measureLoadMatchKX: function () {
        var A = AccuracyTest;
        var port = A.config.ports[0];
        if (A.config.adapter && !A.writeOnePortCalibration(port))
            return false;
        var result = stepUnderMessage(LS('ThruMessage', port, A.secondPort()), function () { return at_CableKX_S11(port); });
        if (result.cancel)
            return false;
        var form = A.loadMatchForm();
        var lists = A.pointLists(result, ['S11'], form.count);
        if (!lists)
            return false;
        A.save(form.name, lists.S11);
        form.push(lists.S11);
        MODEL.update();
        return true;
    },

    // How a one-path analyzer's load match is kept and pushed: in dB, or through adapters as
    // the complex reflection at the adapter's far side (re,im pairs), which the computation
    // takes out of the receiver port's adapter.
    loadMatchForm: function () {
        var A = AccuracyTest;
        if (A.config.adapter) {
            return { name: 'load_match_kx75', count: 2 * A.frequency.length,
                     push: function (values) { MODEL.setS11_ELF_for_KX75(values); } };
        }
        return { name: 'load_match_kx', count: A.frequency.length,
                 push: function (values) { MODEL.setS11_ELF_for_KX(values); } };
    },

    // A trace step of the pair: `step` (at_Cable, at_Receiver) run under `message`, its traces
    // `names` checked against the grid, kept under `name` and pushed by `push`.
    measureTraces: function (message, step, name, names, push, pair) {
        var A = AccuracyTest;
        var ports = pair || A.config.ports;
        var result = stepUnderMessage(LS(message, ports[0], ports[1]), function () { return step(ports[0], ports[1]); });
        if (result.cancel)
            return false;
        var traces = {};
        for (var i = 0; i < names.length; ++i) {
            var values = A.numbers(result[names[i]], 2 * A.frequency.length);
            if (!values) {
                ENGINE.ShowMessage(L('Attention'), L('PointsMismatch'), qt_Buttons.OK);
                return false;
            }
            traces[names[i]] = values;
        }
        A.save(name, traces);
        push(traces);
        MODEL.update();
        return true;
    },

    // The thru cable between the pair's ports, kept and pushed for both ports.
    measureThru: function () {
        var A = AccuracyTest;
        return A.measureTraces('ThruMessage', at_Cable, 'thru', A.THRU_TRACES, A.pushThru);
    },

    measureReceivers: function () {
        var A = AccuracyTest;
        return A.measureTraces('ReceiverMessage', at_Receiver, 'receivers', A.RECEIVER_TRACES, A.pushReceivers);
    }
});
