// The reflection accuracy page (reflection_accuracy.js): the analyzer sequences of the steps and
// the demo steps' canned data.

extendObject(ReflectionAccuracy, {
    // ---- analyzer sequences (script.js wraps them)

    analyzer: {
        preset: function () {
            ENGINE.send('SYSTem:PRESet\n');
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
        },

        // Traces: one parameter in MLIN on trace 1; two as MLIN and PHase of each.
        setUp: function (params, ifbw, power) {
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
            ENGINE.send('SENSe1:BANDwidth:RESolution ' + String(ifbw) + '\n');
            ENGINE.send('SOURce1:POWer:LEVel:IMMediate:AMPLitude ' + String(power) + '\n');
            var traces = [];
            if (params.length === 1) {
                ENGINE.send('CALCulate1:PARameter:COUNt 2\n');
                ENGINE.send('DISPlay:WINDow:SPLit 1\n');
                traces = [[params[0], 'MLIN']];
            } else {
                ENGINE.send('CALCulate1:PARameter:COUNt 4\n');
                ENGINE.send('DISPlay:WINDow:SPLit 2\n');
                traces = [[params[0], 'MLIN'], [params[0], 'PHase'], [params[1], 'MLIN'], [params[1], 'PHase']];
            }
            Analyzer.defineTraces(traces);
        },

        // One point per frequency (Hz), in the given (rising) order.
        setSweep: function (frequencies) {
            var list = ['5', '0', '0', '0', '0', '0', String(frequencies.length)];
            frequencies.forEach(function (hz) { list.push(String(hz), String(hz), '1'); });
            ENGINE.send('SENSe1:SEGMent:DATA ' + list.join(',') + '\n');
        },

        setMarkers: function (frequencies) {
            ENGINE.sendWithTimeout('CALCulate1:SELected:MARKer:COUNt ' + frequencies.length + '\n', 100);
            frequencies.forEach(function (hz, i) {
                ENGINE.send('CALCulate1:SELected:MARKer' + (i + 1) + ':X ' + String(hz) + '\n');
            });
        },

        // The first number of the marker's value; null when the answer is no value.
        markerValue: function (i) {
            var values = Analyzer.numbers('CALCulate1:SELected:MARKer' + i + ':Y?\n', 2);
            return values === null ? null : values[0];
        },

        // The values at markers 1, 2, ... each moved to its frequency of `frequencies` on the
        // selected trace; null when one is no value or the operator cancelled.
        markerValues: function (frequencies) {
            var values = [];
            for (var i = 0; i < frequencies.length; ++i) {
                ENGINE.send('CALCulate1:SELected:MARKer' + (i + 1) + ':X ' + String(frequencies[i]) + '\n');
                var v = ReflectionAccuracy.analyzer.markerValue(i + 1);
                if (v === null || isCanceled())
                    return null;
                values.push(v);
            }
            return values;
        },

        // Per parameter j the values at the markers on trace 2j-1 (magnitude) and 2j (phase).
        measure: function (params, frequencies) {
            if (!Analyzer.singleSweep())
                return { cancel: true };
            var reply = {};
            for (var j = 0; j < params.length; ++j) {
                var kinds = [['mg', 2 * j + 1], ['ph', 2 * j + 2]];
                for (var k = 0; k < kinds.length; ++k) {
                    ENGINE.send('CALCulate1:PARameter' + kinds[k][1] + ':SELect\n');
                    var values = ReflectionAccuracy.analyzer.markerValues(frequencies);
                    if (values === null)
                        return { cancel: true };
                    reply[params[j] + kinds[k][0]] = values;
                }
            }
            return reply;
        },

        // One parameter swept once on trace 1 and read by read(frequencies) (the values of the
        // rows, null when there are none) first in MLIN and then in PHase.
        readFormats: function (params, frequencies, read) {
            Analyzer.defineTraces([[params[0], 'MLIN']]);
            if (!Analyzer.singleSweep())
                return { cancel: true };
            var reply = {};
            var kinds = [['mg', 'MLIN'], ['ph', 'PHase']];
            for (var k = 0; k < kinds.length; ++k) {
                ENGINE.send('CALCulate1:SELected:FORMat ' + kinds[k][1] + '\n');
                var values = read(frequencies);
                if (values === null)
                    return { cancel: true };
                reply[params[0] + kinds[k][0]] = values;
            }
            return reply;
        },

        // One parameter on one trace: the whole sweep in MLIN and in PHase; each row takes
        // the value at its frequency's place in the rising sweep.
        measureTrace: function (params, frequencies) {
            var order = frequencies.map(function (f, i) { return i; });
            order.sort(function (a, b) { return frequencies[a] - frequencies[b] || a - b; });
            return ReflectionAccuracy.analyzer.readFormats(params, frequencies, function () {
                var data = Analyzer.numbers('CALCulate1:SELected:DATA:FDATa?\n', 2 * frequencies.length);
                if (data === null || isCanceled())
                    return null;
                var values = new Array(frequencies.length);
                order.forEach(function (row, place) { values[row] = data[2 * place]; });
                return values;
            });
        },

        // One parameter read at the markers of trace 1, first in MLIN and then in PHase.
        measureMarkers: function (params, frequencies) {
            return ReflectionAccuracy.analyzer.readFormats(params, frequencies, ReflectionAccuracy.analyzer.markerValues);
        },

        // The operator calibrates ports p1, p2 ("SOLT2") or the one path from p1 to p2
        // ("1PATH"); polls until the analyzer holds a calibration of that type.
        calibrate: function (p1, p2, type) {
            if (type === '1PATH') {
                ENGINE.send('CALCulate1:PARameter:COUNt 1\n');
                ENGINE.send('DISPlay:WINDow:SPLit 1\n');
                Analyzer.defineTraces([['S' + p2 + p1, '']]);
            } else {
                ENGINE.send('SENSe1:CORRection:COEFficient:METHod:SOLT2 ' + p1 + ', ' + p2 + '\n');
                ENGINE.send('CALCulate1:PARameter:COUNt 2\n');
                ENGINE.send('DISPlay:WINDow:SPLit 2\n');
                Analyzer.defineTraces([['S' + p2 + p1, ''], ['S' + p1 + p2, '']]);
            }
            ENGINE.send('SENSe1:CORRection:CLEar\n');
            ENGINE.send('SENSe1:CORRection:STATe 0\n');
            if (type === '1PATH')
                ENGINE.send('SENSe1:CORRection:COLLect:METHod:ERES ' + p2 + ', ' + p1 + '\n');
            else
                ENGINE.send('SENSe1:CORRection:COLLect:METHod:SOLT2 ' + p1 + ', ' + p2 + '\n');
            if (!Analyzer.waitCalibration(type, { switchOffOthers: true, pollMs: ReflectionAccuracy.POLL_MS }))
                return { cancel: true };
            return { type: type };
        }
    },

    // Canned replies of the demo steps: the line's actual values with small deviations.
    demo: {
        measure: function (params, frequencies) {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var state = ReflectionAccuracy.state;
            var reply = {};
            params.forEach(function (param, k) {
                var column = 1 + 2 * (ReflectionAccuracy.config.params.indexOf(param) % 2);
                reply[param + 'mg'] = frequencies.map(function (f, i) {
                    var a = state.mg[i] && typeof state.mg[i][column] === 'number' ? state.mg[i][column] : 0.333;
                    return a + 0.0005 * Math.sin(i + k);
                });
                reply[param + 'ph'] = frequencies.map(function (f, i) {
                    var a = state.ph[i] && typeof state.ph[i][column] === 'number' ? state.ph[i][column] : 0;
                    return a + 0.1 * Math.cos(i + k);
                });
            });
            return reply;
        }
    }
});
