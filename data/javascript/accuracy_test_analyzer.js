// The Accuracy Test page (accuracy_test.js): the analyzer sequences of the steps and the demo
// steps' canned data.

extendObject(AccuracyTest, {
    // ---- analyzer sequences (script.js wraps them)

    analyzer: {
        setSweep: function (segments) {
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
            ENGINE.send('SENSe1:SEGMent:DATA ' + segments.list + '\n');
        },

        // The complex data of traces 1 ... count of one bus-triggered sweep: lists of re,im
        // pairs; null when the sweep did not complete or an answer could not be read.
        sweepTraces: function (count, points) {
            if (!Analyzer.singleSweep())
                return null;
            var traces = [];
            for (var n = 1; n <= count; ++n) {
                var data = Analyzer.traceData(n, points);
                if (data === null || isCanceled())
                    return null;
                traces.push(data);
            }
            return traces;
        },

        // The thru cable between ports p1 and p2, uncorrected: S11, S12, S22, S21 at the base
        // power, then S12 and S21 at the maximum power.
        thru: function (p1, p2) {
            var A = AccuracyTest;
            var base = A.segments(A.config.bands, 'base');
            var max = A.segments(A.config.bands, 'max');
            var complex = function (list) {
                return list.map(function (name) { return [name, 'SCOMplex']; });
            };
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:CORRection:STATe 0\n');
            A.analyzer.setSweep(base);
            ENGINE.send('CALCulate1:PARameter:COUNt 4\n');
            Analyzer.defineTraces(complex(['S' + p1 + p1, 'S' + p1 + p2, 'S' + p2 + p2, 'S' + p2 + p1]));
            var low = A.analyzer.sweepTraces(4, base.points);
            if (!low)
                return { cancel: true };
            A.analyzer.setSweep(max);
            ENGINE.send('CALCulate1:PARameter:COUNt 2\n');
            Analyzer.defineTraces(complex(['S' + p1 + p2, 'S' + p2 + p1]));
            var high = A.analyzer.sweepTraces(2, max.points);
            if (!high)
                return { cancel: true };
            return { S11: low[0], S12: low[1], S22: low[2], S21: low[3], S12max: high[0], S21max: high[1] };
        },

        // The reference receivers of both ports with each port driving, uncorrected, at the
        // base power: R<port><source> with 1 and 2 standing for the pair's ports.
        receivers: function (p1, p2) {
            var A = AccuracyTest;
            var base = A.segments(A.config.bands, 'base');
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:CORRection:STATe 0\n');
            A.analyzer.setSweep(base);
            ENGINE.send('CALCulate1:PARameter:COUNt 4\n');
            var pairs = [[p1, p1], [p1, p2], [p2, p1], [p2, p2]];
            pairs.forEach(function (pair, i) {
                ENGINE.send('CALCulate1:PARameter' + (i + 1) + ':DEFine R' + pair[0] + '\n');
                ENGINE.send('CALCulate1:PARameter' + (i + 1) + ':SPORt ' + pair[1] + '\n');
            });
            pairs.forEach(function (pair, i) {
                ENGINE.send('CALCulate1:PARameter' + (i + 1) + ':SELect\n');
                ENGINE.send('CALCulate1:SELected:FORMat SCOMplex\n');
            });
            var traces = A.analyzer.sweepTraces(4, base.points);
            if (!traces)
                return { cancel: true };
            return { R11: traces[0], R12: traces[1], R21: traces[2], R22: traces[3] };
        },

        // The terms of `terms` (see writtenTerms) written as the analyzer's `method` calibration
        // over the calibration segments: "SOLT2" the full two-port one of the pair, "ERESponse"
        // the one-path one driven from p1, "SOLT1" the one-port one of p1. {refused} when the
        // analyzer's correction is off after saving; {cancel} when its state could not be read.
        writeCalibration: function (method, p1, p2, terms) {
            var A = AccuracyTest;
            A.analyzer.setSweep(A.config.calibrationSegments);
            // The terms are the raw hardware's.
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            var traces = method === 'SOLT1' ? ['S' + p1 + p1]
                       : method === 'SOLT2' ? ['S' + p1 + p1, 'S' + p1 + p2, 'S' + p2 + p2, 'S' + p2 + p1]
                       : ['S' + p1 + p1, 'S' + p2 + p1];
            ENGINE.send('CALCulate1:PARameter:COUNt ' + traces.length + '\n');
            Analyzer.defineTraces(traces.map(function (name) { return [name, 'MLOG']; }));
            ENGINE.send('TRIGger:SEQuence:SOURce INT\n');
            ENGINE.send('SENSe1:CORRection:CLEar\n');
            ENGINE.send('SENSe1:CORRection:COLLect:CLEar\n');
            ENGINE.send('SENSe1:CORRection:COLLect:METHod:TYPE ' + method + '\n');
            ENGINE.send('SENSe1:CORRection:COEFficient:METHod:' + method + ' '
                        + (method === 'SOLT1' ? p1 : p2 + ',' + p1) + '\n');
            A.writtenTerms(method, p1, p2).forEach(function (t) {
                ENGINE.send('SENSe1:CORRection:COEFficient:DATA ' + t[0] + ',' + t[1] + ',' + t[2] + ','
                            + A.valuesText(terms[t[3]]) + '\n');
            });
            ENGINE.send('SENSe1:CORRection:COEFficient:SAVE\n');
            var state = ENGINE.sendAndRead('SENSe1:CORRection:STATe?\n');
            if (state !== '0' && state !== '1')
                return { cancel: true };
            return { refused: state === '0' };
        },

        // The corrected attenuator between p1 and p2 at attenuator `index`'s settings: S11, S12,
        // S22 and S21 in dB and degrees, one value per point; {cancel} as for sweepTraces.
        attenuator: function (p1, p2, index) {
            var A = AccuracyTest;
            var segments = A.segments(A.config.bands, 'attenuator' + index);
            A.analyzer.setSweep(segments);
            var names = ['S11', 'S12', 'S22', 'S21'];
            var parameters = ['S' + p1 + p1, 'S' + p1 + p2, 'S' + p2 + p2, 'S' + p2 + p1];
            ENGINE.send('CALCulate1:PARameter:COUNt 4\n');
            Analyzer.defineTraces(parameters.map(function (name) { return [name, 'MLOG']; }));
            var magnitude = A.analyzer.sweepTraces(4, segments.points);
            if (!magnitude)
                return { cancel: true };
            var phase = A.analyzer.formatTraces(4, 'PHASe', segments.points);
            if (!phase)
                return { cancel: true };
            var result = {};
            names.forEach(function (name, i) {
                result[name + 'mg'] = A.firstOfPairs(magnitude[i]);
                result[name + 'ph'] = A.firstOfPairs(phase[i]);
            });
            return result;
        },

        // The short on `port`: corrected in dB and degrees at the base power, then uncorrected
        // (Smith chart, re,im) at the base and at the maximum power.
        short: function (port) {
            var A = AccuracyTest;
            var base = A.segments(A.config.bands, 'base');
            var max = A.segments(A.config.bands, 'max');
            A.analyzer.setSweep(base);
            ENGINE.send('CALCulate1:PARameter:COUNt 1\n');
            Analyzer.defineTraces([['S' + port + port, 'MLOG']]);
            var magnitude = A.analyzer.sweepTraces(1, base.points);
            var phase = magnitude && A.analyzer.formatTraces(1, 'PHASe', base.points);
            if (!phase)
                return { cancel: true };
            ENGINE.send('SENSe1:CORRection:STATe 0\n');
            ENGINE.send('CALCulate1:SELected:FORMat SMITh\n');
            var smith = A.analyzer.sweepTraces(1, base.points);
            A.analyzer.setSweep(max);
            var smithMax = smith && A.analyzer.sweepTraces(1, max.points);
            ENGINE.send('SENSe1:CORRection:STATe 1\n');
            if (!smithMax)
                return { cancel: true };
            return { mg: A.firstOfPairs(magnitude[0]), ph: A.firstOfPairs(phase[0]), smith: smith[0],
                     smithMax: smithMax[0] };
        },

        // A one-path analyzer's cable from `port` to `second`, uncorrected: S11 and S21 at the
        // base power, then S21 at the maximum power.
        cableKX: function (port, second) {
            var A = AccuracyTest;
            var base = A.segments(A.config.bands, 'base');
            var max = A.segments(A.config.bands, 'max');
            var transmission = 'S' + second + port;
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:CORRection:STATe 0\n');
            A.analyzer.setSweep(base);
            ENGINE.send('CALCulate1:PARameter:COUNt 2\n');
            Analyzer.defineTraces([['S' + port + port, 'SCOMplex'], [transmission, 'SCOMplex']]);
            var low = A.analyzer.sweepTraces(2, base.points);
            if (!low)
                return { cancel: true };
            A.analyzer.setSweep(max);
            ENGINE.send('CALCulate1:PARameter:COUNt 1\n');
            Analyzer.defineTraces([[transmission, 'SCOMplex']]);
            var high = A.analyzer.sweepTraces(1, max.points);
            if (!high)
                return { cancel: true };
            return { S11: low[0], S21: low[1], S21max: high[0] };
        },

        // The reflection at `port` with the one-port calibration of the port switched on, over
        // the calibration segments: in dB, or through adapters complex (re,im pairs).
        loadMatchKX: function (port) {
            var A = AccuracyTest;
            var segments = A.config.calibrationSegments;
            var complex = A.config.adapter;
            A.analyzer.setSweep(segments);
            ENGINE.send('CALCulate1:PARameter:COUNt 1\n');
            Analyzer.defineTraces([['S' + port + port, complex ? 'SCOMplex' : 'MLOG']]);
            ENGINE.send('SENSe1:CORRection:STATe 1\n');
            var traces = A.analyzer.sweepTraces(1, segments.points);
            if (!traces)
                return { cancel: true };
            return { S11: complex ? traces[0] : A.firstOfPairs(traces[0]) };
        },

        // The corrected attenuator from `port` towards `second` on a one-path analyzer: S11 and
        // S21 in dB and degrees at attenuator `index`'s settings.
        attenuatorKX: function (port, second, index) {
            var A = AccuracyTest;
            var segments = A.segments(A.config.bands, 'attenuator' + index);
            A.analyzer.setSweep(segments);
            ENGINE.send('CALCulate1:PARameter:COUNt 2\n');
            Analyzer.defineTraces([['S' + port + port, 'MLOG'], ['S' + second + port, 'MLOG']]);
            var magnitude = A.analyzer.sweepTraces(2, segments.points);
            var phase = magnitude && A.analyzer.formatTraces(2, 'PHASe', segments.points);
            if (!phase)
                return { cancel: true };
            return { S11mg: A.firstOfPairs(magnitude[0]), S11ph: A.firstOfPairs(phase[0]),
                     S21mg: A.firstOfPairs(magnitude[1]), S21ph: A.firstOfPairs(phase[1]) };
        },

        // Traces 1 ... count of the sweep held shown in `format`, read again; null as for
        // sweepTraces.
        formatTraces: function (count, format, points) {
            var traces = [];
            for (var n = 1; n <= count; ++n) {
                ENGINE.send('CALCulate1:PARameter' + n + ':SELect\n');
                ENGINE.send('CALCulate1:SELected:FORMat ' + format + '\n');
                var data = Analyzer.traceData(n, points);
                if (data === null || isCanceled())
                    return null;
                traces.push(data);
            }
            return traces;
        },

        // The raw reflection of `port` over the calibration segments: the frequencies and S
        // as re,im pairs.
        reference: function (port) {
            var A = AccuracyTest;
            var segments = A.config.calibrationSegments;
            A.analyzer.setSweep(segments);
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:CORRection:STATe 0\n');
            ENGINE.send('CALCulate1:PARameter:COUNt 1\n');
            Analyzer.defineTraces([['S' + port + port, 'SCOMplex']]);
            var traces = A.analyzer.sweepTraces(1, segments.points);
            var frequency = traces && Analyzer.frequencies(segments.points);
            if (!frequency)
                return { cancel: true };
            return { frequency: frequency, S: traces[0] };
        },

        // SOLT1 calibration of `port` by the operator, then its frequencies and ED, ES, ER.
        solt1: function (port) {
            var A = AccuracyTest;
            var segments = A.config.calibrationSegments;
            A.analyzer.setSweep(segments);
            // The uncorrected parameters are the hardware's own terms.
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('CALCulate1:PARameter:COUNt 1\n');
            Analyzer.defineTraces([['S' + port + port, '']]);
            ENGINE.send('SENSe1:CORRection:COLLect:METHod:SOLT1 ' + port + '\n');
            if (!Analyzer.waitCalibration('SOLT1', { ports: [port], switchOffOthers: true, pollMs: A.POLL_MS }))
                return { cancel: true };
            return Analyzer.calibrationResult([['ED', port, port, 'ED'], ['ES', port, port, 'ES'], ['ER', port, port, 'ER']],
                                              segments.points, A.TERM_QUERY);
        }
    },

    // Canned data of the demo steps: frequencies of the calibration segments, terms of a
    // plausible raw analyzer that differ slightly between calibrations. Nothing is sent.
    demo: {
        count: 0,
        calibration: function (port) {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var frequency = Segments.frequencies(AccuracyTest.config.calibrationSegments.list);
            var shift = 0.001 * (AccuracyTest.demo.count++ % 3);
            var term = function (level, k) {
                var values = [];
                frequency.forEach(function (f, i) { values.push(level + shift * Math.sin(i + k), 0.01 * k + shift); });
                return values;
            };
            return { frequency: frequency, ED: term(0.03, port), ES: term(0.05, port + 1), ER: term(0.9, port + 2) };
        },

        receivers: function () {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var points = AccuracyTest.config.calibrationSegments.points;
            var trace = function (level, k) {
                var values = [];
                for (var i = 0; i < points; ++i)
                    values.push(level, level * 0.1 * Math.sin(i + k));
                return values;
            };
            return { R11: trace(1, 0), R12: trace(0.04, 1), R21: trace(0.04, 2), R22: trace(1, 3) };
        },

        // A definition on the test's grid: a 20 dB attenuator of 100 ps with -40 dB reflections,
        // a 30 ps offset short, or an adapter of 50 ps (real and imaginary parts, on the
        // calibration segments: it comes before the first calibration).
        definition: function (kind) {
            if (kind === 'adapter')
                return AccuracyTest.demo.adapter();
            var frequency = AccuracyTest.frequency;
            var list = function (value) { return frequency.map(value); };
            var delay = function (ps) { return list(function (f) { return -360 * f * 1e6 * ps * 1e-12; }); };
            if (kind === 'short')
                return { frequency: frequency, S11mg: list(function () { return 0; }), S11ph: delay(60) };
            var low = list(function () { return -40; });
            var zero = list(function () { return 0; });
            return { frequency: frequency, S11mg: low, S11ph: zero, S21mg: list(function () { return -20; }),
                     S21ph: delay(100), S12mg: list(function () { return -20; }), S12ph: delay(100), S22mg: low,
                     S22ph: zero };
        },

        adapter: function () {
            var frequency = Convert.ArrayHzToMHz(Segments.frequencies(AccuracyTest.config.calibrationSegments.list));
            var part = function (value) { return frequency.map(value); };
            var turn = function (f) { return -2 * Math.PI * f * 1e6 * 50e-12; };
            var match = part(function () { return 0.01; });
            var none = part(function () { return 0; });
            var re = part(function (f) { return 0.99 * Math.cos(turn(f)); });
            var im = part(function (f) { return 0.99 * Math.sin(turn(f)); });
            return { frequency: frequency, S11mg: match, S11ph: none, S21mg: re, S21ph: im, S12mg: re, S12ph: im,
                     S22mg: match, S22ph: none };
        },

        // The raw reflection of a standard at a port of ED 0.03, ES 0.05, ER 0.9.
        reference: function (port, standard) {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var gamma = { OPEN: 1, SHORT: -1, LOAD: 0 }[standard];
            var frequency = Segments.frequencies(AccuracyTest.config.calibrationSegments.list);
            var values = [];
            frequency.forEach(function () { values.push(0.03 + 0.9 * gamma / (1 - 0.05 * gamma), 0.001 * port); });
            return { frequency: frequency, S: values };
        },

        // The demo attenuator measured close to its definition.
        attenuator: function () {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var d = AccuracyTest.demo.definition('attenuator');
            var near = function (values, k) {
                return values.map(function (v, i) { return v + 0.01 * Math.sin(i + k); });
            };
            return { S11mg: near(d.S11mg, 1), S11ph: near(d.S11ph, 2), S12mg: near(d.S12mg, 3), S12ph: near(d.S12ph, 4),
                     S22mg: near(d.S22mg, 5), S22ph: near(d.S22ph, 6), S21mg: near(d.S21mg, 7), S21ph: near(d.S21ph, 8) };
        },

        cableKX: function () {
            var thru = AccuracyTest.demo.thru();
            return thru.cancel ? thru : { S11: thru.S11, S21: thru.S21, S21max: thru.S21max };
        },

        // About -30 dB, through adapters as re,im pairs.
        loadMatchKX: function () {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var values = [];
            AccuracyTest.frequency.forEach(function (f, i) {
                var db = -30 + Math.sin(i);
                if (AccuracyTest.config.adapter)
                    values.push(Math.pow(10, db / 20) * Math.cos(i), Math.pow(10, db / 20) * Math.sin(i));
                else
                    values.push(db);
            });
            return { S11: values };
        },

        short: function () {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var d = AccuracyTest.demo.definition('short');
            var smith = function (scale) {
                var values = [];
                d.S11ph.forEach(function (ph) {
                    values.push(-scale * Math.cos(ph * Math.PI / 180), -scale * Math.sin(ph * Math.PI / 180));
                });
                return values;
            };
            return { mg: d.S11mg.map(function (v, i) { return v - 0.002 * (i % 3); }), ph: d.S11ph, smith: smith(0.95),
                     smithMax: smith(0.949) };
        },

        thru: function () {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var points = AccuracyTest.config.calibrationSegments.points;
            var trace = function (re, im, k) {
                var values = [];
                for (var i = 0; i < points; ++i)
                    values.push(re - 0.001 * i + 0.0005 * k, im + 0.002 * Math.sin(i + k));
                return values;
            };
            return { S11: trace(0.02, 0.01, 1), S12: trace(0.95, -0.1, 2), S22: trace(0.03, -0.01, 3),
                     S21: trace(0.95, -0.1, 4), S12max: trace(0.949, -0.1, 5), S21max: trace(0.949, -0.1, 6) };
        }
    }
});
