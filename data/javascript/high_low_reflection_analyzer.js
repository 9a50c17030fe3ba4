// The High and Low Reflection page (high_low_reflection.js): the analyzer sequences of the steps
// and the demo steps' canned data.

extendObject(HighLowReflection, {
    // ---- analyzer sequences (script.js wraps them)

    analyzer: {
        // The first field of the calibration type.
        soltType: function () {
            return ReducedAccuracy.typeFields('SENSe1:CORRection:TYPE1?\n');
        },

        preset: function () {
            if (HighLowReflection.version === 3) {
                ENGINE.send('SYSTem:PRESet\n');
                ENGINE.send('SYSTem:CORRection:STATe 0\n');
                return;
            }
            // A calibrated analyzer keeps its state.
            if (HighLowReflection.analyzer.soltType()[0] === 'SOLT1')
                return;
            ENGINE.send('ABORt\n');
            ENGINE.send('SYSTem:PRESet\n');
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
        },

        setSegment: function (segments) {
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
            ENGINE.send((HighLowReflection.version === 3 ? 'SENSe:SEGMent:DATA ' : 'SENSe1:SEGMent:DATA ')
                        + segments.list + '\n');
        },

        // {} when `port` is calibrated, else {error}.
        isCalibrated: function (port) {
            var fields = HighLowReflection.analyzer.soltType();
            if (HighLowReflection.version !== 3)
                return fields[0] === 'SOLT1' ? {} : { error: true };
            var ok = (fields[0] === 'SOLT1' || fields[0] === 'SOLT2') && fields.slice(1).indexOf(String(port)) >= 0;
            return ok ? {} : { error: true };
        },

        prepareCalibration: function (port) {
            var p = ReducedAccuracy.portText(port);
            Analyzer.defineTraces([['S' + p + p, '']]);
            ENGINE.send('SENSe1:CORRection:COEFficient:METHod:SOLT1 ' + p + '\n');
            ENGINE.send('SENSe1:CORRection:CLEar\n');
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:CORRection:COLLect:METHod:SOLT1 ' + p + '\n');
        },

        waitCalibration: function (port) {
            var ok = ReducedAccuracy.waitUntil(function () { return !hlr_isCalibrated(port).error; });
            return ok ? {} : { cancel: true };
        },

        calibration: function (port) {
            var H = HighLowReflection;
            hlr_SetSegment(H.config.calibrationSegments);
            if (H.version === 3) {
                hlr_prepareCalibration(port);
            } else {
                Analyzer.defineTraces([['S11', '']]);
                ENGINE.send('SENSe1:CORRection:CLEar\n');
                ENGINE.send('SENSe1:CORRection:STATe 1\n');
                ENGINE.send('SYSTem:CORRection:STATe 0\n');
                ENGINE.send('SENSe1:CORRection:COLLect:METHod:SOLT1 1\n');
            }
            return hlr_WaitCalibration(port);
        },

        // One attenuator on `port`, uncorrected: S11 in MLOG and PHASe.
        attenuator: function (num, port, segments) {
            var p = ReducedAccuracy.portText(port);
            hlr_SetSegment(segments);
            ENGINE.send('CALCulate1:PARameter:COUNt 1\n');
            ENGINE.send('DISPlay:WINDow:SPLit 1\n');
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            Analyzer.defineTraces([['S' + p + p, '']]);
            if (!ReducedAccuracy.sweep())
                return { cancel: true };
            var mg = ReducedAccuracy.formatted('MLOG', segments.points);
            var ph = mg && ReducedAccuracy.formatted('PHASe', segments.points);
            return mg && ph ? { S11_MG: mg, S11_PH: ph } : { cancel: true };
        },

        // A standard on `port`: a sweep with the correction off, then with the standard's table
        // and the port's correction on, read in MLOG and PHAse.
        short: function (num, port, segments) {
            var p = ReducedAccuracy.portText(port);
            ENGINE.send('CALCulate1:PARameter1:COUNt 1\n');
            ENGINE.send('DISPlay:WINDow:SPLit 1\n');
            Analyzer.defineTraces([['S' + p + p, '']]);
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:CORRection:STATe 0\n');
            if (!ReducedAccuracy.sweep())
                return { cancel: true };
            hlr_SetSegment(segments);
            ENGINE.send('SENSe1:CORRection:STATe 1\n');
            if (!ReducedAccuracy.sweep())
                return { cancel: true };
            var mg = ReducedAccuracy.formatted('MLOG', segments.points);
            var ph = mg && ReducedAccuracy.formatted('PHAse', segments.points);
            if (!mg || !ph || !ReducedAccuracy.sweep())
                return { cancel: true };
            return HighLowReflection.version === 3 ? { MG: mg, PH: ph } : { S11_MG: mg, S11_PH: ph };
        }
    },

    // Canned data of the demo steps: nothing is sent.
    demo: {
        frequencies: function () {
            return Segments.frequencies(HighLowReflection.config.calibrationSegments.list);
        },

        trace: function (points, level, slope) {
            var values = [];
            for (var i = 0; i < points; ++i)
                values.push(level + slope * i / Math.max(1, points));
            return values;
        },

        short: function (num, port, segments) {
            if (!ENGINE.sleepJs(200, true))
                return { cancel: true };
            var d = HighLowReflection.demo;
            var mg = d.trace(segments.points, num === 0 ? -20 : -0.05, num === 0 ? -1 : -0.02);
            var ph = d.trace(segments.points, num === 0 ? 90 : 179, -10);
            return HighLowReflection.version === 3 ? { MG: mg, PH: ph } : { S11_MG: mg, S11_PH: ph };
        },

        // A definition over the whole frequency list, a little beyond it.
        definition: function (standard) {
            var f = HighLowReflection.frequency;
            var frequency = [f[0], (f[0] + f[f.length - 1]) / 2, f[f.length - 1]];
            return standard === 0 ? { frequency: frequency, mg: [-20.5, -21, -21.5], ph: [90, 60, 30] }
                                  : { frequency: frequency, mg: [-0.04, -0.05, -0.07], ph: [179, 178, 177] };
        },

        attenuator: function (num, port, segments) {
            if (!ENGINE.sleepJs(200, true))
                return { cancel: true };
            var d = HighLowReflection.demo;
            return { S11_MG: d.trace(segments.points, -30, -2), S11_PH: d.trace(segments.points, 45, -20) };
        }
    }
});
