// The one-path accuracy measurement page: a wizard leads the operator through the reference
// kit's data, an optional receiver noise floor, one-port calibrations made on the analyzer
// with the user's kit, the reference kit and at the end of a cable, and the cable
// measurement; each step hands its data to the page's computation (MODEL), which publishes
// the uncorrected and residual parameters, the reflection and transmission accuracy, the
// result table and the verdict. Every step is kept in the report under
// "initialization/result/" and pushed again when the report is reopened, without the
// analyzer.
//
// Two analyzer kinds: the one-path two-port series (KX: port 1 calibrated, a cable to port 2)
// and the two-port Marlow 210 (both ports calibrated). The step functions (atKX_..., atmKX_...)
// come from the version's script.js, or script_demo.js in demo mode.

var OnePathAccuracy = {
    DEV_TYPE: { NONE: 0, KX: 1, PORTS2: 2, PORTS4: 4, MARLOW210: 5 },
    TERM_QUERY: 'SENSe1:CORRection:COEFficient? ',
    POLL_MS: 100,
    SAVED: 'initialization/result/',
    REFLECTIONS: ['S11', 'S22', 'S33', 'S44'],
    TRANSMISSIONS: ['S21', 'S12', 'S43', 'S34'],
    MAX_MARKERS: 14,
    SET: 7,

    config: null,
    wizard: null,
    frequency: null,
    initialised: false,
    noise: null,
    kitTable: null,

    // ---- configuration

    // Rows [start, stop, value] of a float_array setting (one row may come flat); null when
    // missing or not rows of `width` numbers with start <= stop.
    rows: function (value, width) {
        if (!(value instanceof Array) || value.length === 0)
            return null;
        var list = typeof value[0] === 'number' || typeof value[0] === 'string' ? [value] : value;
        var checked = [];
        for (var i = 0; i < list.length; ++i) {
            if (!(list[i] instanceof Array) || list[i].length !== width)
                return null;
            var row = list[i].map(configNumber);
            if (row.some(isNaN) || row[0] > row[1])
                return null;
            checked.push(row);
        }
        return checked;
    },

    // [start, finish] of a band's `mhz`; null when not two rising numbers from 0.
    range: function (mhz) {
        if (!mhz || typeof mhz !== 'object')
            return null;
        var start = configNumber(mhz.start);
        var stop = configNumber(mhz.finish);
        return start >= 0 && stop >= start ? [start, stop] : null;
    },

    // A scale {start, stop, step}; null when not three numbers with a positive step.
    scale: function (value) {
        if (!value || typeof value !== 'object')
            return null;
        var scale = { start: configNumber(value.start), stop: configNumber(value.stop), step: configNumber(value.step) };
        return isNaN(scale.start) || isNaN(scale.stop) || !(scale.step > 0) ? null : scale;
    },

    // The checked configuration: {errors: [texts], config}. Every problem is listed.
    loadConfig: function (portCount) {
        var P = OnePathAccuracy;
        // The page's own item, by its number: while a report's pages are built the engine's
        // active page is the main table, whose item has no configuration.
        var answer = typeof qt_id === 'number' ? ENGINE.GetConfig(qt_id) : ENGINE.GetConfig();
        if (!answer || typeof answer !== 'object' || !answer.config || typeof answer.config !== 'object')
            return { errors: ['ERROR LOAD CONFIGURATION'] };
        var errors = answer.errors instanceof Array ? answer.errors.map(String) : [];
        var v = answer.config;
        var config = {};
        var fail = function (text) { errors.push(text); };

        config.devTypeName = typeof v.dev_type === 'string' ? v.dev_type.replace(/^\s+|\s+$/g, '') : '';
        config.devType = config.devTypeName === 'KX' ? P.DEV_TYPE.KX
                       : config.devTypeName === 'MARLOW210' ? P.DEV_TYPE.MARLOW210 : NaN;
        if (isNaN(config.devType))
            fail("ERROR 'dev_type'");
        config.kx = config.devType === P.DEV_TYPE.KX;
        config.modelPorts = config.devType === P.DEV_TYPE.MARLOW210 ? 2 : config.devType;
        config.countPorts = configInteger(v.count_ports);
        if (!(config.countPorts >= 1 && config.countPorts <= 4)
            || (portCount !== undefined && config.countPorts > portCount))
            fail("ERROR 'count_ports'");
        config.minFreq = configNumber(v.min_freq);
        config.maxFreq = configNumber(v.max_freq);
        if (!(config.minFreq >= 0) || !(config.maxFreq > config.minFreq))
            fail("ERROR 'min_freq' / 'max_freq'");
        config.keyDevList = typeof v.key_dev_list === 'string' ? v.key_dev_list : '';
        var enabled = REPORT.GetData('config/uncorrected_enabled');
        config.uncorrected = enabled === null || enabled === undefined || String(enabled).length === 0
            ? true : parseBool(String(enabled).replace(/^\s+|\s+$/g, ''));

        // Measurement bands: the segment table of every calibration and cable step.
        var measurement = v.measurement && v.measurement.bands instanceof Array ? v.measurement.bands : [];
        config.bands = [];
        measurement.forEach(function (band) {
            var r = P.range(band && band.mhz);
            var calibration = band && band.calibration ? band.calibration : {};
            var row = r ? { start: r[0], stop: r[1], points: configInteger(band.count_points),
                            ifbw: configNumber(calibration.ifbw), power: configNumber(calibration.power) } : null;
            if (!row || !(row.points >= 1) || !(row.ifbw > 0) || isNaN(row.power)) {
                fail("ERROR 'measurement'");
                return;
            }
            config.bands.push(row);
        });
        if (measurement.length === 0)
            fail("ERROR 'measurement'");
        config.segments = Segments.build(config.bands.map(function (b) {
            return [b.start, b.stop, b.points, b.ifbw, b.power];
        }));

        // Noise floor: receiver traces of each source port, bands with their own settings.
        config.noise = null;
        if (v.noise_floor && typeof v.noise_floor === 'object') {
            var n = v.noise_floor;
            var noise = { format: typeof n.trace_format === 'string' ? n.trace_format.replace(/^\s+|\s+$/g, '') : '' };
            if (noise.format !== 'MLIN' && noise.format !== 'MLOG')
                fail("ERROR 'noise_floor/trace_format'");
            var sources = n.source_ports instanceof Array ? n.source_ports : [n.source_ports];
            noise.sources = TemplateConfig.ports(sources, isNaN(config.countPorts) ? undefined : config.countPorts);
            if (!noise.sources)
                fail("ERROR 'noise_floor/source_ports'");
            noise.bands = [];
            (n.bands instanceof Array ? n.bands : []).forEach(function (band) {
                var r = P.range(band && band.mhz);
                var row = r ? { start: r[0], stop: r[1], points: configInteger(band.count_points),
                                ifbw: configNumber(band.ifbw), power: configNumber(band.power) } : null;
                if (!row || !(row.points >= 1) || !(row.ifbw > 0) || isNaN(row.power)) {
                    fail("ERROR 'noise_floor/bands'");
                    return;
                }
                noise.bands.push(row);
            });
            if (noise.bands.length === 0)
                fail("ERROR 'noise_floor/bands'");
            noise.segments = Segments.build(noise.bands.map(function (b) {
                return [b.start, b.stop, b.points, b.ifbw, b.power];
            }));
            // Each band's specification from the device's residual parameters.
            if (errors.length === 0 && !P.noiseSpecifications(noise.bands))
                fail("ERROR LOAD 'residual_parameters' / 'calcSpecificationNoiseFloorTest'.");
            config.noise = noise;
        }

        // Limits.
        var calc = v.calculation && typeof v.calculation === 'object' ? v.calculation : {};
        var uncorrected = calc.uncorrected || {};
        var residual = calc.residual || {};
        config.uncorrectedLimits = {};
        if (config.uncorrected) {
            [['ED', 'directivity'], ['ES', 'source_match'], ['EL', 'load_match']].forEach(function (t) {
                var rows = P.rows(uncorrected[t[1]], 3);
                if (!rows)
                    fail("ERROR 'calculation/uncorrected/" + t[1] + "'");
                config.uncorrectedLimits[t[0]] = rows || [];
            });
        }
        config.residualLimits = {};
        var residualTerms = [['ED', 'directivity'], ['ES', 'source_match']];
        if (!config.kx)
            residualTerms.push(['EL', 'load_match']);
        residualTerms.forEach(function (t) {
            var rows = P.rows(residual[t[1]], 3);
            if (!rows)
                fail("ERROR 'calculation/residual/" + t[1] + "'");
            config.residualLimits[t[0]] = rows || [];
        });
        config.reflection = [];
        (residual.reflection instanceof Array ? residual.reflection : []).forEach(function (band) {
            var r = P.range(band && band.mhz);
            var lin = P.scale(band && band.scale_linear);
            var log = P.scale(band && band.scale_log);
            if (!r || !lin || !log) {
                fail("ERROR 'calculation/residual/reflection'");
                return;
            }
            config.reflection.push({ start: r[0], stop: r[1], lin: lin, log: log });
        });
        config.transmission = [];
        (residual.transmission instanceof Array ? residual.transmission : []).forEach(function (band) {
            var r = P.range(band && band.mhz);
            var log = P.scale(band && band.scale_log);
            var ifbw = configNumber(band && band.ifbw);
            if (!r || !log || !(ifbw > 0)) {
                fail("ERROR 'calculation/residual/transmission'");
                return;
            }
            config.transmission.push({ start: r[0], stop: r[1], ifbw: ifbw, log: log });
        });
        return errors.length > 0 ? { errors: errors } : { errors: [], config: config };
    },

    // The specification (dBm per hertz, one decimal) of each noise band: the receivers'
    // isolation of the device's residual parameters, the largest of the rows the band
    // overlaps. False when a band has none.
    noiseSpecifications: function (bands) {
        var rows = ResidualParameters.rows();
        for (var i = 0; i < bands.length; ++i) {
            var isolation = null;
            rows.forEach(function (row) {
                if (row[0] < bands[i].stop && row[1] > bands[i].start && (isolation === null || row[7] > isolation))
                    isolation = row[7];
            });
            if (!(isolation > 0))
                return false;
            bands[i].specification = Math.round(200 * Math.log(isolation) / Math.LN10) / 10;
        }
        return true;
    },

    // ---- the computation

    // Sets the computation up over `frequency` (MHz). False when the residual parameters
    // cannot be loaded (the set-up stops).
    initModel: function (frequency) {
        var P = OnePathAccuracy;
        var config = P.config;
        MODEL.setFrequency(frequency);
        var kit = CalibrationKit.lists(GetUserCalibrationKitData());
        MODEL.setUserCalibrationKit(kit[0], kit[1], kit[2], kit[3], kit[4]);
        var residual = loadResidualParameters();
        if (residual.length === 0) {
            Logger.warning("OnePathAccuracy.initModel: ERROR LOAD 'residual_parameters'");
            return false;
        }
        MODEL.setResidualParameters(residual);
        MODEL.setCountPorts(config.modelPorts);
        var marlow = config.devType === P.DEV_TYPE.MARLOW210;
        MODEL.setDevice(marlow ? P.DEV_TYPE.MARLOW210 : P.DEV_TYPE.NONE);
        MODEL.setDeviceType(marlow ? P.DEV_TYPE.PORTS2 : config.devType);
        MODEL.setUncorrectedEnabled(config.uncorrected);
        MODEL.init(config.reflection.length, config.transmission.length, config.noise ? config.noise.bands.length : 0);
        P.observers().forEach(function (o) { MODEL.regObserver(o[0], o[1]); });
        MODEL.regObserver('table_result', 'table_result', { string_res: table_result.rowKeys() });
        MODEL.regObserver('verdict', 'table_result');
        if (config.uncorrected) {
            ['ED', 'ES', 'EL'].forEach(function (t) { MODEL.setUncorrectedLimit(t, flatRows(config.uncorrectedLimits[t])); });
        }
        // The computation takes the bands of each residual term; their limits follow from the
        // device's residual parameters and the kits.
        var ranges = function (rows) { return flatRows(rows.map(function (row) { return [row[0], row[1]]; })); };
        ['ED', 'ES', 'EL'].forEach(function (t) {
            if (config.residualLimits[t])
                MODEL.setResidualBands(t, ranges(config.residualLimits[t]));
        });
        MODEL.setResidualBands('ER', ranges(config.reflection.map(function (b) { return [b.start, b.stop]; })));
        MODEL.setResidualBands('ET', ranges(config.transmission.map(function (b) { return [b.start, b.stop]; })));
        MODEL.setCalibrationPower(flatRows(config.bands.map(function (b) { return [b.start, b.stop, b.power]; })));
        config.reflection.forEach(function (b, i) {
            MODEL.setReflectionLinScale(i, b.lin);
            MODEL.setReflectionLogScale(i, b.log);
        });
        config.transmission.forEach(function (b, i) { MODEL.setTransmissionLogScale(i, b.log); });
        MODEL.setTransmissionIfbw(flatRows(config.transmission.map(function (b) { return [b.start, b.stop, b.ifbw]; })));
        MODEL.clear();
        // The reference kit is the kit table's, from the set-up on: a run and its reopened
        // report judge with the same kit.
        kit = CalibrationKit.lists(P.kitTable ? P.kitTable.rows : GetBaseCalibrationKitData());
        MODEL.updateRefCalibrationKit(kit[0], kit[1], kit[2], kit[3], kit[4]);
        P.initialised = true;
        return true;
    },

    // [page object, data name] of every plot the computation publishes, in page order.
    observers: function () {
        var config = OnePathAccuracy.config;
        var list = [];
        if (config.uncorrected) {
            list.push(['plots.uncorrected.directivity', 'uncorrected_directivity'],
                      ['plots.uncorrected.source_match', 'uncorrected_source_match'],
                      ['plots.uncorrected.load_match', 'uncorrected_load_match']);
        }
        list.push(['plots.residual.directivity', 'residual_directivity'],
                  ['plots.residual.source_match', 'residual_source_match']);
        if (!config.kx)
            list.push(['plots.residual.load_match', 'residual_load_match']);
        list.push(['plots.residual.reflection_trackin', 'residual_reflection_tracking'],
                  ['plots.residual.transmission_trackin', 'residual_transmission_tracking']);
        config.reflection.forEach(function (b, i) {
            var at = 'plots.residual.reflection[' + i + '].';
            list.push([at + 'reflection_accuracy_linear', 'reflection_accuracy_lin_' + i],
                      [at + 'reflection_accuracy_dB', 'reflection_accuracy_db_' + i],
                      [at + 'reflection_phase_degrees', 'reflection_accuracy_deg_' + i]);
        });
        config.transmission.forEach(function (b, i) {
            var at = 'plots.residual.transmission[' + i + '].';
            list.push([at + 'S21_transmission_accuracy', 'transmission_accuracy_db_' + i],
                      [at + 'S21_transmission_phase', 'transmission_accuracy_deg_' + i]);
        });
        return list;
    },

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
    },

    // ---- the page

    plotOptions: function (title, transmission) {
        return { title: title, yName: L('dB'),
                 seriesName: function (index) {
                     return transmission ? OnePathAccuracy.TRANSMISSIONS[index] || String(index + 1) : 'P' + (index + 1);
                 } };
    },

    buildViews: function (parent) {
        var P = OnePathAccuracy;
        var config = P.config;
        window.plots = { uncorrected: {}, residual: { reflection: [], transmission: [] } };
        var add = function (spoiler, id, title, transmission) {
            var element = spoiler.content.appendChild(document.createElement('div'));
            element.id = id;
            element.className = 'plot';
            return new Plot(id, P.plotOptions(title, transmission));
        };
        if (config.noise) {
            var noise = new Spoiler(parent, L('NoiseFloor'));
            noise.content.appendChild(document.createElement('div')).id = 'noise_result';
        }
        if (config.uncorrected) {
            var u = new Spoiler(parent, L('UncorrectedParameters'));
            plots.uncorrected.directivity = add(u, 'plot_uncorrected_directivity', L('Directivity'));
            plots.uncorrected.source_match = add(u, 'plot_uncorrected_source_match', L('SourceMatch'));
            plots.uncorrected.load_match = add(u, 'plot_uncorrected_load_match', L('LoadMatch'));
        }
        var r = new Spoiler(parent, L('ResidualParameters'));
        plots.residual.directivity = add(r, 'plot_residual_directivity', L('Directivity'));
        plots.residual.source_match = add(r, 'plot_residual_source_match', L('SourceMatch'));
        if (!config.kx)
            plots.residual.load_match = add(r, 'plot_residual_load_match', L('LoadMatch'));
        plots.residual.reflection_trackin = add(r, 'plot_residual_reflection_tracking', L('ReflectionTracking'));
        plots.residual.transmission_trackin = add(r, 'plot_residual_transmission_tracking', L('TransmissionTracking'),
                                                  true);
        var several = function (list, i) {
            return list.length > 1 ? '. ' + createStrBand(list[i].start, list[i].stop) : '';
        };
        config.reflection.forEach(function (band, i) {
            var s = new Spoiler(parent, L('ReflectionAccuracy') + several(config.reflection, i));
            plots.residual.reflection.push({
                reflection_accuracy_linear: add(s, 'plot_reflection_lin_' + i, L('ReflectionLinear')),
                reflection_accuracy_dB: add(s, 'plot_reflection_db_' + i, L('ReflectionDb')),
                reflection_phase_degrees: add(s, 'plot_reflection_deg_' + i, L('ReflectionDeg'))
            });
        });
        config.transmission.forEach(function (band, i) {
            var s = new Spoiler(parent, L('TransmissionAccuracy') + several(config.transmission, i));
            plots.residual.transmission.push({
                S21_transmission_accuracy: add(s, 'plot_transmission_db_' + i, L('TransmissionDb'), true),
                S21_transmission_phase: add(s, 'plot_transmission_deg_' + i, L('TransmissionDeg'), true)
            });
        });
        var results = new Spoiler(parent, L('Results'), true);
        results.content.appendChild(document.createElement('div')).id = 'table_result';
        createResultViews(P.tableRows(), { decimals: 1 }, qt_ModeAppSRP === qt_VNATemplateMode.EDIT, ResultTableV2);
    },

    // The rows of a term judged per row of `rows` ([start, stop, ...]): one row "_0" when a
    // single row covers the analyzer's range, else a heading and a row per limit row.
    termRows: function (rows, name, prefix, cellsOf, decimals, unit) {
        var config = OnePathAccuracy.config;
        var list = [];
        var whole = rows.length === 1 && rows[0][0] <= config.minFreq && rows[0][1] >= config.maxFreq;
        if (rows.length === 0)
            return list;
        if (whole) {
            list.push({ key: prefix + '0', description: name, cells: cellsOf(rows[0]), decimals: decimals, unit: unit });
            return list;
        }
        list.push({ caption: true, description: name });
        rows.forEach(function (row, i) {
            list.push({ key: prefix + i, description: createStrBand(row[0], row[1]), cells: cellsOf(row),
                        decimals: decimals, unit: unit });
        });
        return list;
    },

    tableRows: function () {
        var P = OnePathAccuracy;
        var config = P.config;
        var rows = [];
        if (config.noise) {
            config.noise.bands.forEach(function (band, i) {
                rows.push({ key: 'id_noise_flor_band_' + i, description: LS('NoiseFloorBand', createStrBand(band.start, band.stop)),
                            cells: { low: null, res: null, hi: band.specification, ver: null }, decimals: 1,
                            unit: L('dBm') });
            });
        }
        var low = function (row) { return { low: -row[2], res: null, hi: null, ver: null }; };
        var none = function () { return null; };
        if (config.uncorrected) {
            rows.push({ caption: true, description: L('UncorrectedCaption') });
            [['ED', 'directivity', 'Directivity'], ['ES', 'source_match', 'SourceMatch'],
             ['EL', 'load_match', 'LoadMatch']].forEach(function (t) {
                rows = rows.concat(P.termRows(config.uncorrectedLimits[t[0]], L(t[2]), 'uncorrected_' + t[1] + '_', low,
                                              1, L('dB')));
            });
        }
        rows.push({ caption: true, description: L('ResidualCaption') });
        [['ED', 'directivity', 'Directivity'], ['ES', 'source_match', 'SourceMatch'],
         ['EL', 'load_match', 'LoadMatch']].forEach(function (t) {
            if (config.residualLimits[t[0]])
                rows = rows.concat(P.termRows(config.residualLimits[t[0]], L(t[2]), 'residual_' + t[1] + '_', none, 1,
                                              L('dB')));
        });
        var pairs = function (list) { return list.map(function (b) { return [b.start, b.stop]; }); };
        rows = rows.concat(P.termRows(pairs(config.reflection), L('ReflectionTracking'), 'residual_reflection_', none, 2,
                                      L('dB')));
        rows = rows.concat(P.termRows(pairs(config.transmission), L('TransmissionTracking'), 'residual_transmission_',
                                      none, 3, L('dB')));
        return rows;
    },

    // Builds the page of the current mode. False when the configuration is refused: its
    // errors are listed one per line and nothing else is built.
    build: function () {
        var P = OnePathAccuracy;
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        PageHeader.create(document.body);
        var loaded = P.loadConfig(edit ? ENGINE.getPortCount() : undefined);
        P.config = loaded.config || null;
        P.initialised = false;
        P.frequency = null;
        P.wizard = null;
        if (!P.config) {
            PageHeader.fill();
            var error = document.getElementById('config_error');
            loaded.errors.forEach(function (text, i) {
                if (i > 0)
                    error.appendChild(document.createElement('br'));
                error.appendChild(document.createTextNode(text));
            });
            return false;
        }
        if (edit)
            document.body.appendChild(document.createElement('div')).id = 'controls';
        var views = document.body.appendChild(document.createElement('div'));
        views.id = 'plots';
        PageHeader.fill();
        if (!P.config.uncorrected)
            document.getElementById('header_title').textContent = L('FullNameAlt');
        P.noise = P.config.noise ? new NoiseFloorTest(P.config.noise.bands) : null;
        if (P.noise)
            P.noise.set(Convert.JSON_parse(String(REPORT.GetData('initialization/noise_floor_measurement') || '')));
        if (edit)
            P.buildWizard();
        P.buildViews(views);
        var kitRows = GetBaseCalibrationKitData();
        P.kitTable = new CalibrationKitDataTable('kit_table', kitRows, edit ? P.takeKit : null);
        P.showNoise();
        var done = P.restore();
        if (P.wizard)
            P.wizard.unlock(done);
        return true;
    },

    initialization: function () {
        var P = OnePathAccuracy;
        if (!P.config)
            return;
        atKX_Default();
        atKX_Inicialization(P.config.segments.list);
        if (P.frequency)
            return;
        var frequency = atKX_GetFreqList(P.config.segments.list, P.config.segments.points);
        if (!frequency || !frequency.freq_list)
            return;
        P.frequency = Convert.ArrayHzToMHz(frequency.freq_list);
        P.save('freq_list', P.frequency);
        if (P.initModel(P.frequency))
            MODEL.update();
    },

    clearTable: function () {
        var P = OnePathAccuracy;
        if (!P.config)
            return;
        REPORT.Clear('initialization');
        if (P.frequency)
            P.save('freq_list', P.frequency);
        var kitRows = GetBaseCalibrationKitData();
        if (P.kitTable)
            P.kitTable.setRows(kitRows);
        if (P.initialised) {
            // The computation judges with the kit the table shows again.
            var kit = CalibrationKit.lists(kitRows);
            MODEL.updateRefCalibrationKit(kit[0], kit[1], kit[2], kit[3], kit[4]);
        }
        if (P.noise) {
            P.noise.set(null);
            P.showNoise();
        }
        MODEL.clear();
        MODEL.update();
        if (P.wizard)
            P.wizard.reset();
    },

    slotUpdate: function () {
        if (!OnePathAccuracy.initialised)
            return;
        var kit = CalibrationKit.lists(GetUserCalibrationKitData());
        MODEL.updateUserCalibrationKit(kit[0], kit[1], kit[2], kit[3], kit[4]);
        MODEL.update();
    },

    finishPrint: function () {
        var roles = { header_title: 'main_header', config_error: 'main_header' };
        Array.prototype.forEach.call(document.querySelectorAll('#plots .plot'), function (plot) {
            roles[plot.id] = 'plot';
        });
        PrintLayout.arrange(roles, 'header');
        REPORT.setPrintReady();
    },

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
};
