// The Measurement Accuracy Acm page (acm_accuracy.js): the analyzer sequences of the steps and
// the demo steps' canned data.

extendObject(AcmAccuracy, {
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
    }
});
