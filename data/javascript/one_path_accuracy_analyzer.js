// The one-path accuracy page (one_path_accuracy.js): the analyzer sequences of the steps and the
// demo steps' canned data.

extendObject(OnePathAccuracy, {
    // ---- analyzer sequences (script.js wraps them)

    analyzer: {
        preset: function () {
            ENGINE.send('ABORt\n');
            ENGINE.send('SYSTem:PRESet\n');
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
        },

        setSegment: function (segment) {
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
            ENGINE.send('SENSe1:SEGMent:DATA ' + segment + '\n');
        },

        // {freq_list} in Hz, or null when it could not be read.
        freqList: function (segment, points) {
            OnePathAccuracy.analyzer.setSegment(segment);
            var list = Analyzer.frequencies(points);
            return list ? { freq_list: list } : null;
        },

        // A SOLT1 calibration of port index `port` by the operator, then its frequencies
        // and ED, ES, ER.
        calibration: function (port, segment, points) {
            var p = port + 1;
            OnePathAccuracy.analyzer.setSegment(segment);
            Analyzer.defineTraces([[OnePathAccuracy.REFLECTIONS[port], '']]);
            ENGINE.send('SENSe1:CORRection:CLEar\n');
            ENGINE.send('SENSe1:CORRection:STATe 0\n');
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:CORRection:COLLect:METHod:SOLT1 ' + p + '\n');
            if (!Analyzer.waitCalibration('SOLT1', { ports: [p], switchOffOthers: true,
                                                     pollMs: OnePathAccuracy.POLL_MS }))
                return { cancel: true };
            var result = Analyzer.calibrationResult([['ED', p, p, 'ed'], ['ES', p, p, 'es'], ['ER', p, p, 'er']], points,
                                                    OnePathAccuracy.TERM_QUERY);
            return result;
        },

        // One bus-triggered sweep; false unless "*OPC?" answers "1".
        sweep: function () {
            ENGINE.send('INIT:CONT ON\n');
            ENGINE.send('TRIGger:SEQuence:SOURce BUS\n');
            ENGINE.send('TRIGger:SEQuence:SINGle\n');
            return ENGINE.sendAndRead('*OPC?\n') === '1';
        },

        // The first number of each pair of the selected trace's formatted data.
        firsts: function (points) {
            var data = Analyzer.numbers('CALCulate1:SELected:DATA:FDATa?\n', 2 * points);
            return data === null ? null : data.filter(function (v, i) { return i % 2 === 0; });
        },

        // S11 of port1 in dB with the correction in use.
        cableS11: function (port1, points) {
            Analyzer.defineTraces([[OnePathAccuracy.REFLECTIONS[port1], '']]);
            if (!OnePathAccuracy.analyzer.sweep())
                return { cancel: true };
            ENGINE.send('CALCulate1:SELected:FORMat MLOG\n');
            var values = OnePathAccuracy.analyzer.firsts(points);
            return values === null ? { cancel: true } : { S11: values };
        },

        // The uncorrected cable: `traces` [name, parameter] in `windows` windows, each read
        // as complex pairs.
        cable: function (segment, points, traces, windows) {
            OnePathAccuracy.analyzer.setSegment(segment);
            ENGINE.send('SENSe1:CORRection:STATe 0\n');
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:CORRection:CLEar\n');
            ENGINE.send('SENSe1:CORRection:COLLect:CLEar\n');
            ENGINE.send('CALCulate1:PARameter:COUNt ' + traces.length + '\n');
            ENGINE.send('DISPlay:WINDow:SPLit ' + windows + '\n');
            Analyzer.defineTraces(traces.map(function (t) { return [t[1], '']; }));
            if (!OnePathAccuracy.analyzer.sweep())
                return { cancel: true };
            var result = {};
            for (var i = 0; i < traces.length; ++i) {
                ENGINE.send('CALCulate1:PARameter' + (i + 1) + ':SELect\n');
                ENGINE.send('CALCulate1:SELected:FORMat SMITh\n');
                var data = Analyzer.numbers('CALCulate1:SELected:DATA:FDATa?\n', 2 * points);
                if (data === null || isCanceled())
                    return { cancel: true };
                result[traces[i][0]] = data;
            }
            return result;
        },

        // The noise-floor set-up: the table, the receiver traces, markers at the start and stop
        // of the first seven bands, each trace's format and scale, marker statistics on.
        noiseSetUp: function (segment, count, traces, format) {
            var P = OnePathAccuracy;
            var bands = P.segmentBands(segment);
            ENGINE.send('SENSe1:SEGMent:DATA ' + segment + '\n');
            ENGINE.send('CALCulate1:PARameter:COUNt ' + count + '\n');
            var split = [1, 2, 4, 7][count - 1] || 11;
            ENGINE.send('DISPlay:WINDow:SPLit ' + split + '\n');
            traces.forEach(function (trace, i) {
                ENGINE.send('CALCulate1:PARameter' + (i + 1) + ':DEFine ' + trace + '\n');
            });
            ENGINE.send('CALCulate1:SELected:MARKer:COUNt ' + Math.min(2 * bands.length, P.MAX_MARKERS) + '\n');
            P.analyzer.placeMarkers(bands.slice(0, P.SET));
            traces.forEach(function (trace, i) {
                var n = i + 1;
                ENGINE.send('CALCulate1:PARameter' + n + ':SELect\n');
                ENGINE.send('CALCulate1:SELected:FORMat ' + format + '\n');
                if (format === 'MLIN') {
                    ENGINE.send('DISPlay:WINDow:TRACe' + n + ':Y:SCALe:PDIVision 500e-9\n');
                    ENGINE.send('DISPlay:WINDow:TRACe' + n + ':Y:SCALe:RLEVel 1.5e-6\n');
                } else {
                    ENGINE.send('DISPlay:WINDow:TRACe' + n + ':Y:SCALe:PDIVision 10\n');
                    ENGINE.send('DISPlay:WINDow:TRACe' + n + ':Y:SCALe:RLEVel -100\n');
                }
                ENGINE.send('DISPlay:WINDow:TRACe' + n + ':Y:SCALe:RPOSition 5\n');
            });
            ENGINE.send('CALCulate1:SELected:MSTatistics:STATe ON\n');
            ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:STATe ON\n');
            ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:MARKer:STARt 1\n');
            ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:MARKer:STOP ' +
                        Math.min(2 * bands.length, P.MAX_MARKERS) + '\n');
        },

        // Markers 2k-1 and 2k at the start and stop of band k of `bands`.
        placeMarkers: function (bands) {
            bands.forEach(function (band, k) {
                ENGINE.send('CALCulate1:SELected:MARKer' + (2 * k + 1) + ':X ' + String(band[0]) + '\n');
                ENGINE.send('CALCulate1:SELected:MARKer' + (2 * k + 2) + ':X ' + String(band[1]) + '\n');
            });
        },

        // The first statistics value of each band for each trace: {trace: [values]}; `cancel`
        // when the sweep or an answer failed.
        noiseMeasurement: function (traces, count) {
            var P = OnePathAccuracy;
            var bands = P.segmentBands(P.config.noise.segments.list).slice(0, count);
            traces.forEach(function (trace, i) {
                ENGINE.send('CALCulate1:PARameter' + (i + 1) + ':DEFine ' + trace + '\n');
            });
            if (!P.analyzer.sweep())
                return { cancel: true };
            var result = {};
            for (var t = 0; t < traces.length; ++t) {
                ENGINE.send('CALCulate1:PARameter' + (t + 1) + ':SELect\n');
                // The statistics belong to a trace: the set-up switched them on for the trace
                // selected last only, and an analyzer answers nothing useful for another.
                ENGINE.send('CALCulate1:SELected:MSTatistics:STATe ON\n');
                ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:STATe ON\n');
                var values = [];
                for (var first = 0; first < bands.length; first += P.SET) {
                    var set = bands.slice(first, first + P.SET);
                    ENGINE.send('CALCulate1:SELected:MARKer:COUNt ' + 2 * set.length + '\n');
                    P.analyzer.placeMarkers(set);
                    for (var k = 0; k < set.length; ++k) {
                        ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:MARKer:STARt ' + (2 * k + 1) + '\n');
                        ENGINE.send('CALCulate1:SELected:MSTatistics:DOMain:MARKer:STOP  ' + (2 * k + 2) + '\n');
                        var data = Analyzer.numbers('CALCulate1:SELected:MSTatistics:DATA?\n', 3);
                        if (data === null || isCanceled())
                            return { cancel: true };
                        values.push(data[0]);
                    }
                }
                result[traces[t]] = values;
            }
            return result;
        }
    },

    // The [start Hz, stop Hz] of every segment of a segment list.
    segmentBands: function (segment) {
        var fields = String(segment).split(',').map(Number);
        var bands = [];
        for (var i = 7; i + 4 < fields.length; i += 5)
            bands.push([fields[i], fields[i + 1]]);
        return bands;
    },

    // Canned data of the demo steps: plausible raw terms and a cable. Nothing is sent.
    demo: {
        count: 0,
        frequency: function () {
            return Segments.frequencies(OnePathAccuracy.config.segments.list);
        },
        calibration: function (port, number) {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var frequency = OnePathAccuracy.demo.frequency();
            var shift = 0.002 * number;
            var term = function (level, k) {
                var values = [];
                frequency.forEach(function (f, i) { values.push(level + shift * Math.sin(i + k), 0.01 * k + shift); });
                return values;
            };
            return { frequency: frequency, ed: term(0.03, port), es: term(0.05, port + 1), er: term(0.9, port + 2) };
        },
        cable: function (names) {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var points = OnePathAccuracy.config.segments.points;
            var result = {};
            names.forEach(function (name, k) {
                var values = [];
                for (var i = 0; i < points; ++i) {
                    var through = name === 'S21' || name === 'S12';
                    values.push(through ? 0.95 - 0.001 * i : 0.02 + 0.001 * k, 0.002 * Math.sin(i + k));
                }
                result[name] = values;
            });
            return result;
        },
        cableS11: function () {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var values = [];
            for (var i = 0; i < OnePathAccuracy.config.segments.points; ++i)
                values.push(-30 - 0.1 * i);
            return { S11: values };
        },
        noise: function (traces, count) {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var format = OnePathAccuracy.config.noise.format;
            var result = {};
            traces.forEach(function (trace) {
                var values = [];
                for (var k = 0; k < count; ++k)
                    values.push(format === 'MLIN' ? 1e-7 : -140);
                result[trace] = values;
            });
            return result;
        }
    }
});
