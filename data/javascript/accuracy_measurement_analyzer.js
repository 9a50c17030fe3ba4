// The Accuracy Measurement pages (accuracy_measurement.js): the analyzer sequences of the steps
// and the demo steps' canned data.

extendObject(AccuracyMeasurement, {
    // ---- analyzer sequences (script.js of each family wraps them)

    analyzer: {
        // The segment sweep; with `read`, {frequency} holds its frequencies (Hz), null when
        // they could not be read.
        setSweep: function (segments, read) {
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
            ENGINE.send('SENSe1:SEGMent:DATA ' + segments + '\n');
            if (read)
                return { frequency: Analyzer.frequencies(AccuracyMeasurement.config.segments.points) };
            return {};
        },

        // The terms [[term, a, b, name]] of a finished calibration of the pair (p1, p2).
        read: function (terms, p1, p2) {
            var A = AccuracyMeasurement;
            var port = function (n) { return n === 1 ? p1 : p2; };
            return Analyzer.calibrationResult(terms.map(function (t) { return [t[0], port(t[1]), port(t[2]), t[3]]; }),
                                              A.config.segments.points, A.TERM_QUERY);
        },

        // Full two-port calibration of ports p1 and p2.
        solr: function (p1, p2) {
            var A = AccuracyMeasurement;
            A.analyzer.setSweep(A.config.segments.list);
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('CALCulate1:PARameter:COUNt 2\n');
            ENGINE.send('DISPlay:WINDow:SPLit 2\n');
            Analyzer.defineTraces([['S' + p1 + p1, ''], ['S' + p2 + p2, '']]);
            Analyzer.defineTraces([['S' + p2 + p1, ''], ['S' + p1 + p2, '']]);
            ENGINE.send('SENSe1:CORRection:COLLect:METHod:SOLT2 ' + p2 + ',' + p1 + '\n');
            ENGINE.send('SENSe1:CORRection:CLEar\n');
            ENGINE.send('SENSe1:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:CORRection:COLLect:METHod SOLT2\n');
            if (!Analyzer.waitCalibration('SOLT2', { switchOffOthers: true, pollMs: A.POLL_MS }))
                return { cancel: true };
            return A.analyzer.read(A.SOLT2_TERMS, p1, p2);
        },

        // One-port calibration of port 1. The correction of an earlier calibration is cleared
        // first, so that the wait cannot take it for the new one.
        solt1: function () {
            var A = AccuracyMeasurement;
            A.analyzer.setSweep(A.config.segments.list);
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('CALCulate1:PARameter:COUNt 1\n');
            ENGINE.send('DISPlay:WINDow:SPLit 1\n');
            Analyzer.defineTraces([['S11', '']]);
            ENGINE.send('SENSe1:CORRection:CLEar\n');
            ENGINE.send('SENSe1:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:CORRection:COLLect:METHod:SOLT1 1\n');
            if (!Analyzer.waitCalibration('SOLT1', { switchOffOthers: true, pollMs: A.POLL_MS }))
                return { cancel: true };
            return A.analyzer.read(A.SOLT1_TERMS, 1, 1);
        },

        // The receiver traces of the noise floor over one segment per noise band.
        noiseSetUp: function (noise) {
            // Divisions and reference level of the traces: linear magnitudes or dB.
            var scale = noise.format === 'MLIN' ? ['500e-9', '1.5e-6'] : ['10', '-100'];
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
            ENGINE.send('SENSe1:SEGMent:DATA ' + noise.segments.list + '\n');
            ENGINE.send('CALCulate1:PARameter:COUNt ' + noise.traces.length + '\n');
            noise.traces.forEach(function (trace, i) {
                ENGINE.send('CALCulate1:PARameter' + (i + 1) + ':DEFine ' + trace + '\n');
            });
            noise.traces.forEach(function (trace, i) {
                var n = i + 1;
                ENGINE.send('CALCulate1:PARameter' + n + ':SELect\n');
                ENGINE.send('CALCulate1:SELected:FORMat ' + noise.format + '\n');
                ENGINE.send('DISPlay:WINDow1:TRACe' + n + ':Y:SCALe:PDIVision ' + scale[0] + '\n');
                ENGINE.send('DISPlay:WINDow1:TRACe' + n + ':Y:SCALe:RLEVel ' + scale[1] + '\n');
                ENGINE.send('DISPlay:WINDow1:TRACe' + n + ':Y:SCALe:RPOSition 5\n');
            });
        },

        // One bus-triggered sweep, then per trace and band the mean level between the band's
        // two markers, normalised to 1 Hz: {noise: trace -> levels}, `cancel` when the sweep
        // did not complete, an answer could not be read or the operator cancelled.
        noiseMeasurement: function (noise) {
            ENGINE.send('INIT:CONT ON\n');
            ENGINE.send('TRIGger:SEQuence:SOURce BUS\n');
            ENGINE.send('TRIGger:SEQuence:SINGle\n');
            if (ENGINE.sendAndRead('*OPC?\n') !== '1')
                return { cancel: true };
            var result = {};
            var hz = function (mhz) { return String(Math.round(mhz * 1e6)); };
            var MARKERS = 14;
            for (var t = 0; t < noise.traces.length; ++t) {
                ENGINE.send('CALCulate1:PARameter' + (t + 1) + ':SELect\n');
                var levels = [];
                for (var first = 0; first < noise.bands.length; first += MARKERS / 2) {
                    var chunk = noise.bands.slice(first, first + MARKERS / 2);
                    ENGINE.send('CALCulate1:SELected:MARKer:COUNt ' + 2 * chunk.length + '\n');
                    chunk.forEach(function (band, k) {
                        ENGINE.send('CALCulate1:SELected:MARKer' + (2 * k + 1) + ':X ' + hz(band.start) + '\n');
                        ENGINE.send('CALCulate1:SELected:MARKer' + (2 * k + 2) + ':X ' + hz(band.stop) + '\n');
                    });
                    for (var k = 0; k < chunk.length; ++k) {
                        ENGINE.send('CALCulate1:SELected:MSTatistics:STATe 1\n');
                        ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:MARKer:STARt ' + (2 * k + 1) + '\n');
                        ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:MARKer:STOP ' + (2 * k + 2) + '\n');
                        ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:STATe 1\n');
                        var statistics = Analyzer.numbers('CALCulate1:SELected:MSTatistics:DATA?\n', 3);
                        if (statistics === null || isCanceled())
                            return { cancel: true };
                        levels.push(NoiseFloorTest.normalise(statistics[0], noise.format, chunk[k].ifbw));
                    }
                }
                result[noise.traces[t]] = levels;
            }
            return { noise: result };
        }
    },

    // Canned data of the demo steps (script_demo.js): frequencies follow the segment list,
    // the two kits' terms differ a little, the noise floor sits below its specification.
    // Nothing is sent.
    demo: {
        wait: function () {
            return ENGINE.sleepJs(300, true);
        },

        // Calibrations taken, so that the two kits' terms differ.
        count: 0,

        frequencies: function () {
            return Segments.frequencies(AccuracyMeasurement.config.segments.list);
        },

        calibration: function (names) {
            if (!AccuracyMeasurement.demo.wait())
                return { cancel: true };
            var frequency = AccuracyMeasurement.demo.frequencies();
            var offset = 0.002 * (AccuracyMeasurement.demo.count++ % 2);
            var result = { frequency: frequency };
            names.forEach(function (name, k) {
                var level = name.indexOf('ER') === 0 || name.indexOf('ET') === 0 ? 0.95 : 0.02 * (k % 4 + 1);
                var values = [];
                frequency.forEach(function (f, i) {
                    var shift = offset * Math.sin(i / 3 + k);
                    values.push(level + shift, 0.01 * k + shift);
                });
                result[name] = values;
            });
            return result;
        },

        noise: function (noise) {
            if (!AccuracyMeasurement.demo.wait())
                return { cancel: true };
            var result = {};
            noise.traces.forEach(function (trace, t) {
                result[trace] = noise.bands.map(function (band) { return band.specification - 8 - t; });
            });
            return { noise: result };
        }
    }
});
