// The Accuracy Test page (accuracy_test.js): the reference devices (attenuators and shorts
// defined by files) and the calibration the page writes into the analyzer to measure them.

extendObject(AccuracyTest, {
    // ---- reference devices

    // The definition of a device from a Touchstone file the operator picks, in MHz, dB and
    // degrees: {frequency, S11mg, S11ph[, S21mg, S21ph, S12mg, S12ph, S22mg, S22ph]} for a
    // two-port (`twoPort`) or a one-port file. Null when the operator cancelled or the file
    // is not such a definition (the operator is told why).
    // An adapter's definition (`realImaginary`) holds real and imaginary parts in place of dB
    // and degrees.
    loadDefinition: function (twoPort, realImaginary) {
        var A = AccuracyTest;
        if (A.frequency)
            LOAD_FILE.SetSourceFreq(A.frequency);
        var loaded = LOAD_FILE.Load(twoPort ? 's2p;' : 's1p;');
        // -1: the operator closed the file dialog.
        if (loaded === -1)
            return null;
        var file = loaded > 0 ? LOAD_FILE.GetAll(qt_FileInfo.Freq_units.MHz,
                                                 realImaginary ? qt_FileInfo.Format.RI : qt_FileInfo.Format.DB)
                              : null;
        if (!file || typeof file !== 'object') {
            ENGINE.ShowMessage(L('Attention'), L('DefinitionUnreadable'), qt_Buttons.OK);
            return null;
        }
        // The operator declined a definition that does not cover the analyzer's range.
        if (file.fValidFreq === false)
            return null;
        if (!realImaginary)
            A.floorIdealMatch(file, twoPort);
        var definition = A.checkedDefinition(file, twoPort, 'amp');
        if (!definition)
            ENGINE.ShowMessage(L('Attention'), LS('DefinitionIncomplete', (twoPort ? A.TWO_PORT : ['S11']).join(', ')),
                               qt_Buttons.OK);
        return definition;
    },

    // An ideal match (S = 0) reads -Infinity dB: a perfect match, not a broken file. The
    // computation takes finite levels, so it gets this floor, far below any measurable match.
    IDEAL_MATCH_DB: -300,

    floorIdealMatch: function (file, twoPort) {
        (twoPort ? AccuracyTest.TWO_PORT : ['S11']).forEach(function (name) {
            var values = file[name + 'amp'];
            if (!(values instanceof Array))
                return;
            file[name + 'amp'] = values.map(function (v) { return v === -Infinity ? AccuracyTest.IDEAL_MATCH_DB : v; });
        });
    },

    // A definition's lists, all of as many finite numbers as its frequencies; null otherwise.
    // `suffix` names the magnitude lists of `source` ("amp" in a loaded file, "mg" saved).
    checkedDefinition: function (source, twoPort, suffix) {
        var A = AccuracyTest;
        if (!source || typeof source !== 'object')
            return null;
        var definition = { frequency: A.numbers(source.frequency) };
        if (!definition.frequency)
            return null;
        var count = definition.frequency.length;
        var names = twoPort ? A.TWO_PORT : ['S11'];
        for (var i = 0; i < names.length; ++i) {
            definition[names[i] + 'mg'] = A.numbers(source[names[i] + suffix], count);
            definition[names[i] + 'ph'] = A.numbers(source[names[i] + 'ph'], count);
            if (!definition[names[i] + 'mg'] || !definition[names[i] + 'ph'])
                return null;
        }
        return definition;
    },

    TWO_PORT: ['S11', 'S21', 'S12', 'S22'],

    // The definition of attenuator `index` alone: each attenuator keeps its own file.
    pushAttenuatorDefinition: function (index, d) {
        MODEL.setLoadAttenuator(index, d.frequency, d.S11mg, d.S11ph, d.S21mg, d.S21ph, d.S12mg, d.S12ph, d.S22mg,
                                d.S22ph);
    },

    // The terms of a calibration the page writes, in the order they are written: [term,
    // receiver port, source port, name]. `method` "SOLT2": the pair's terms with p1 driving,
    // then p2 (names ending in F and R); "ERESponse": the one-path terms driven from p1 towards
    // p2; "SOLT1": the one-port terms of p1 (names ED, ES, ER).
    writtenTerms: function (method, p1, p2) {
        var list = [];
        var directions = method === 'SOLT1' ? [[p1, p1, '']]
                       : method === 'SOLT2' ? [[p1, p2, 'F'], [p2, p1, 'R']] : [[p1, p2, 'F']];
        directions.forEach(function (d) {
            var s = d[0], r = d[1];
            if (method === 'SOLT2')
                list.push(['EL', r, s, 'EL' + d[2]]);
            if (method !== 'SOLT1')
                list.push(['ET', r, s, 'ET' + d[2]]);
            list.push(['ES', s, s, 'ES' + d[2]], ['ED', s, s, 'ED' + d[2]], ['ER', s, s, 'ER' + d[2]]);
        });
        return list;
    },

    // Writes `terms` as the analyzer's `method` calibration of p1 and p2 (see writtenTerms)
    // with `step` (one of the at_SetCalibration... steps, given the terms). False, with the
    // reason shown, when a term is missing or not usable (`missing`), the operator cancelled,
    // or the analyzer refused it (`refused`).
    writeTerms: function (method, p1, p2, terms, step, missing, refused) {
        var A = AccuracyTest;
        var written = terms && !terms.error ? A.writtenTerms(method, p1, p2) : [];
        var usable = written.length > 0;
        for (var i = 0; i < written.length && usable; ++i)
            usable = !!A.numbers(terms[written[i][3]], 2 * A.frequency.length);
        if (!usable) {
            ENGINE.ShowMessage(L('Attention'), missing, qt_Buttons.OK);
            return false;
        }
        var result = step(terms) || {};
        if (result.cancel)
            return false;
        if (result.refused) {
            ENGINE.ShowMessage(L('Attention'), refused, qt_Buttons.OK);
            return false;
        }
        return true;
    },

    // Writes the computation's calibration of the pair into the analyzer (the one-path
    // calibration on a one-path analyzer). False, with the reason shown, when the computation
    // has none, its terms are not usable, the operator cancelled or the analyzer refused it;
    // the analyzer holds no calibration of the page's then.
    writeCalibration: function () {
        var A = AccuracyTest;
        var ports = A.config.ports;
        var onePath = A.config.kx;
        var second = onePath ? A.secondPort() : ports[1];
        var terms = onePath ? MODEL.getPATHCalibration(ports[0] - 1) : MODEL.getTXYZCalibration(ports[0] - 1, ports[1] - 1);
        var step = function (t) {
            return (onePath ? at_SetCalibration1PATH : at_SetCalibrationSOLT2)(ports[0], second, t);
        };
        A.calibrationWritten = A.writeTerms(onePath ? 'ERESponse' : 'SOLT2', ports[0], second, terms, step,
                                            L('NoTwoPortCalibration'), L('FullTwoPortLoadError'));
        return A.calibrationWritten;
    },

    // Writes the page's own working calibration of `port` (made from the raw standards) into
    // the analyzer, in place of the computation's.
    writeOnePortCalibration: function (port) {
        var A = AccuracyTest;
        A.calibrationWritten = false;
        return A.writeTerms('SOLT1', port, port, A.savedCalibration(port, 1),
                            function (t) { return at_SetCalibrationSOLT1(port, t); },
                            LS('NoOnePortCalibration', port), LS('OnePortLoadError', port));
    },

    // Runs a measurement of a reference device under `message`: the calibration written first
    // when `always` or not yet in this page life, then `step`; its result, or null when the
    // write or the step did not succeed (the reason has been shown).
    withCalibration: function (message, always, step) {
        var A = AccuracyTest;
        if (always || !A.calibrationWritten) {
            if (!A.writeCalibration())
                return null;
        }
        var result = stepUnderMessage(message, step);
        return result.cancel ? null : result;
    },

    // The lists `names` of `source`, each of `count` finite numbers (one per grid point when
    // not given); null otherwise.
    lists: function (source, names, count) {
        var A = AccuracyTest;
        if (!source || typeof source !== 'object')
            return null;
        var lists = {};
        for (var i = 0; i < names.length; ++i) {
            lists[names[i]] = A.numbers(source[names[i]], count || A.frequency.length);
            if (!lists[names[i]])
                return null;
        }
        return lists;
    },

    // The lists of a step's result as `lists` gives them; null, with the mismatch shown,
    // otherwise.
    pointLists: function (result, names, count) {
        var lists = AccuracyTest.lists(result, names, count);
        if (!lists)
            ENGINE.ShowMessage(L('Attention'), L('PointsMismatch'), qt_Buttons.OK);
        return lists;
    },

    ATTENUATOR_TRACES: ['S11mg', 'S11ph', 'S12mg', 'S12ph', 'S22mg', 'S22ph', 'S21mg', 'S21ph'],
    ATTENUATOR_TRACES_KX: ['S11mg', 'S11ph', 'S21mg', 'S21ph'],

    attenuatorTraces: function () {
        return AccuracyTest.config.kx ? AccuracyTest.ATTENUATOR_TRACES_KX : AccuracyTest.ATTENUATOR_TRACES;
    },

    // Attenuator `index`: its definition, the calibration written, then S11, S12, S22 and S21
    // in dB and degrees at its own settings; kept and pushed for both ports. Nothing is kept
    // or pushed unless all of it succeeded.
    measureAttenuator: function (index) {
        var A = AccuracyTest;
        var ports = A.config.ports;
        var attenuator = A.config.attenuators[index];
        var definition = at_Definition('attenuator', index);
        if (!definition)
            return false;
        var second = A.config.kx ? A.secondPort() : ports[1];
        var result = A.withCalibration(LS('AttenuatorMessage', attenuator.name, ports[0], second), true, function () {
            return A.config.kx ? at_AttenuatorKX(ports[0], second, index) : at_Attenuator(ports[0], second, index);
        });
        var traces = result && A.pointLists(result, A.attenuatorTraces());
        if (!traces)
            return false;
        A.save('attenuator_definition_' + index, definition);
        A.save('attenuator_' + index, traces);
        A.pushAttenuator(index, definition, traces);
        MODEL.update();
        return true;
    },

    // The definition, then the attenuator from the first port (S11, S21) and from the second
    // (S22, S12).
    pushAttenuator: function (index, definition, t) {
        var ports = AccuracyTest.config.ports;
        AccuracyTest.pushAttenuatorDefinition(index, definition);
        MODEL.setAttenuator(ports[0] - 1, index, t.S11mg, t.S11ph, t.S21mg, t.S21ph);
        if (!AccuracyTest.config.kx)
            MODEL.setAttenuator(ports[1] - 1, index, t.S22mg, t.S22ph, t.S12mg, t.S12ph);
    },

    // Short `index` on `port`: its definition (once per short), then its corrected reflection
    // in dB and degrees and its raw reflection at the base and the maximum power.
    measureShort: function (index, port) {
        var A = AccuracyTest;
        var short = A.config.shorts[index];
        var definition = A.savedDefinition('short_definition_' + index, false) || at_Definition('short', index);
        if (!definition)
            return false;
        var result = A.withCalibration(LS('ShortMessage', short.name, port), false,
                                       function () { return at_Short(port, index); });
        var traces = result && A.pointLists(result, ['mg', 'ph']);
        var smith = traces && A.pointLists(result, ['smith', 'smithMax'], 2 * A.frequency.length);
        if (!smith)
            return false;
        var measured = { mg: traces.mg, ph: traces.ph, smith: smith.smith, smithMax: smith.smithMax };
        A.save('short_definition_' + index, definition);
        A.save('short_' + index + '_' + port, measured);
        A.pushShort(index, port, definition, measured);
        MODEL.update();
        return true;
    },

    pushShort: function (index, port, d, m) {
        MODEL.setLoadShort(index, d.frequency, d.S11mg, d.S11ph);
        MODEL.setShort(port - 1, index, m.smith, m.smithMax, m.mg, m.ph);
    },

    // A definition kept in the report, checked; null when there is none or it is not usable.
    savedDefinition: function (name, twoPort) {
        return AccuracyTest.checkedDefinition(AccuracyTest.saved(name), twoPort, 'mg');
    },

    // The reference-device steps in wizard order: each attenuator, then each short on each
    // port of the pair.
    deviceSteps: function () {
        var A = AccuracyTest;
        var steps = [];
        A.config.attenuators.forEach(function (attenuator, i) {
            steps.push({ kind: 'attenuator', index: i, name: attenuator.name });
        });
        A.config.shorts.forEach(function (s, i) {
            A.config.ports.forEach(function (port) {
                steps.push({ kind: 'short', index: i, port: port, name: s.name });
            });
        });
        return steps;
    },

    // The saved step data of a reference-device step pushed again; false when it is missing.
    restoreDevice: function (step) {
        var A = AccuracyTest;
        if (step.kind === 'attenuator') {
            var definition = A.savedDefinition('attenuator_definition_' + step.index, true);
            var traces = definition && A.lists(A.saved('attenuator_' + step.index), A.attenuatorTraces());
            if (!traces)
                return false;
            A.pushAttenuator(step.index, definition, traces);
            return true;
        }
        var shortDefinition = A.savedDefinition('short_definition_' + step.index, false);
        var m = A.saved('short_' + step.index + '_' + step.port);
        var traces = shortDefinition && A.lists(m, ['mg', 'ph']);
        var smith = traces && A.lists(m, ['smith', 'smithMax'], 2 * A.frequency.length);
        if (!smith)
            return false;
        A.pushShort(step.index, step.port, shortDefinition,
                    { mg: traces.mg, ph: traces.ph, smith: smith.smith, smithMax: smith.smithMax });
        return true;
    }
});
