// The Accuracy Test page: the operator makes one-port calibrations of the test ports and
// measures a thru cable and the receivers; the accuracy-test computation (MODEL) works out
// the uncorrected parameters, their stability and a two-port calibration, which the page
// writes into the analyzer to measure verification attenuators and shorts defined by files.
// The computation judges them into a result table and a verdict. The wizard's steps stay
// locked until the step before has succeeded;
// every step's data is kept in the report under "initialization/result/" and pushed to the
// computation again when the report is reopened, without the analyzer.
//
// One family script for every page mode; the step functions (at_...) come from the
// version's script.js, or script_demo.js in demo mode.

var AccuracyTest = {
    // Kinds of analyzer the configuration names (`dev_type`).
    DEV_TYPE: { KX: 1, PORTS2: 2, PORTS4: 4, MARLOW210: 5 },
    TERM_QUERY: 'SENSe1:CORRection:COEFficient? ',
    POLL_MS: 100,
    SAVED: 'initialization/result/',
    MAX_BANDS: 99,
    MAX_DEVICES: 16,

    config: null,
    wizard: null,
    frequency: null,
    initialised: false,
    // The computation's calibration has been written into the analyzer in this page life.
    calibrationWritten: false,
    // Names of the plots the computation publishes, in page order.
    plotNames: [],
    // The page's result table (a ResultTable of the judged rows).
    results: null,

    // ---- configuration

    // The text of "config/<path>" of the page's item ('' when missing).
    text: function (path) {
        var value = REPORT.GetData('config/' + path);
        return value === null || value === undefined ? '' : String(value).replace(/^\s+|\s+$/g, '');
    },

    has: function (path) {
        return AccuracyTest.text(path).length > 0;
    },

    // A flag of the configuration: `fallback` when missing.
    flag: function (path, fallback) {
        return AccuracyTest.has(path) ? parseBool(AccuracyTest.text(path)) : fallback;
    },

    // A table of the configuration (Convert.rows), rows of `width` numbers (start <= stop);
    // null when missing or anything else.
    table: function (path, width) {
        return UNC.check(Convert.rows(AccuracyTest.text(path)), width);
    },

    // A whole number of the configuration within [low, high]; `fallback` when missing, NaN
    // when present and anything else.
    integer: function (path, low, high, fallback) {
        if (!AccuracyTest.has(path))
            return fallback;
        var value = configInteger(AccuracyTest.text(path));
        return value >= low && value <= high ? value : NaN;
    },

    // The measurement bands (`measurement/band` children): MHz "start,stop", count_points,
    // calibration, thru and per attenuator IF bandwidth and power. {code, bands}.
    readBands: function (countAttenuators) {
        var A = AccuracyTest;
        var bands = [];
        for (var i = 0; i < A.MAX_BANDS && A.has('measurement/band[' + i + ']'); ++i) {
            var at = 'measurement/band[' + i + ']/';
            var range = A.text(at + 'MHz').split(',');
            var band = { start: configNumber(range[0] && range[0].replace(/^\s+|\s+$/g, '')),
                         stop: configNumber(range[1] && range[1].replace(/^\s+|\s+$/g, '')),
                         points: configInteger(A.text(at + 'count_points')) };
            if (range.length !== 2 || isNaN(band.start) || isNaN(band.stop) || band.start < 0 || band.start > band.stop
                || !(band.points >= 1))
                return { code: -4 };
            var settings = [['calibration', 'calibration/', -5], ['base', 'thru/base_power/', -6],
                            ['max', 'thru/max_power/', -6]];
            for (var n = 0; n < countAttenuators; ++n)
                settings.push(['attenuator' + n, 'attenuator[' + n + ']/', -7]);
            for (var s = 0; s < settings.length; ++s) {
                var ifbw = configNumber(A.text(at + settings[s][1] + 'ifbw'));
                var power = configNumber(A.text(at + settings[s][1] + 'power'));
                if (!(ifbw > 0) || isNaN(power))
                    return { code: settings[s][2] };
                band[settings[s][0]] = { ifbw: ifbw, power: power };
            }
            bands.push(band);
        }
        return bands.length === 0 ? { code: -4 } : { code: 0, bands: bands };
    },

    // The segment list of the bands with the settings `name` ("calibration", "base", "max",
    // "attenuator<n>").
    segments: function (bands, name) {
        return Segments.build(bands.map(function (b) {
            return [b.start, b.stop, b.points, b[name].ifbw, b[name].power];
        }));
    },

    // The checked configuration of the page's item: {code, config}. Codes are those of
    // "Error load configuration! Code: ".
    loadConfig: function () {
        var A = AccuracyTest;
        var config = {};
        config.devType = configInteger(A.text('dev_type'));
        var kinds = Object.keys(A.DEV_TYPE).map(function (k) { return A.DEV_TYPE[k]; });
        if (kinds.indexOf(config.devType) < 0)
            return { code: -1 };
        config.kx = config.devType === A.DEV_TYPE.KX;
        // The computation's port count: the kind's number, a Marlow 210 measures two.
        config.modelPorts = config.devType === A.DEV_TYPE.MARLOW210 ? 2 : config.devType;

        config.countPorts = A.integer('count_ports', 1, 4, config.modelPorts);
        if (isNaN(config.countPorts))
            return { code: -2 };
        config.countSource = A.integer('count_source_ports', 1, config.countPorts, config.countPorts);
        if (isNaN(config.countSource))
            return { code: -2 };
        // The ports the wizard calibrates: the selected pair (ports within count_ports).
        var selected = A.has('selected_ports') ? AccuracyMeasurement.portList(A.text('selected_ports'), config.countPorts)
                                               : (config.kx ? [1] : [1, 2]);
        if (!selected || selected.length === 0 || selected.length > 2)
            return { code: -3 };
        config.ports = selected;
        if (A.has('second_selected_port')) {
            var second = A.integer('second_selected_port', 1, config.countPorts, NaN);
            if (isNaN(second))
                return { code: -3 };
            config.secondPort = second;
        }
        config.adapter = A.flag('adapter', false);
        config.stabilities = A.flag('stabilities_enabled', true);
        config.compression = A.flag('compression_enabled', true);
        config.reflectionLowLimit = A.has('reflection_low_limit') ? configNumber(A.text('reflection_low_limit')) : 0;
        if (isNaN(config.reflectionLowLimit))
            return { code: -9 };

        // Limits.
        var limits = {};
        var read = function (path, width, required) {
            var rows = A.table('calculation/' + path, width);
            if (!rows && required)
                return null;
            return rows || [];
        };
        var uncorrected = [['ED', 'uncorrected/directivity'], ['ES', 'uncorrected/source_match'],
                           ['EL', 'uncorrected/load_match']];
        limits.uncorrected = [];
        for (var u = 0; u < uncorrected.length; ++u) {
            var rows = read(uncorrected[u][1], 3, true);
            if (!rows)
                return { code: -8 };
            limits.uncorrected.push([uncorrected[u][0], rows]);
        }
        limits.stabilities = [];
        if (config.stabilities) {
            var stability = [['eED', 'stabilities/directivity', 3], ['eES', 'stabilities/source_match', 3]];
            if (!config.kx)
                stability.push(['eEL', 'stabilities/load_match', 3]);
            stability.push(['eER', 'stabilities/reflection', 4], ['eET', 'stabilities/transmission', 4]);
            for (var s = 0; s < stability.length; ++s) {
                var srows = read(stability[s][1], stability[s][2], true);
                if (!srows)
                    return { code: -8 };
                limits.stabilities.push([stability[s][0], srows]);
            }
        }
        limits.compression = [];
        if (config.compression) {
            var compression = [['transmission', 'compression/transmission'], ['reflection', 'compression/reflection']];
            for (var c = 0; c < compression.length; ++c) {
                var crows = read(compression[c][1], 4, true);
                if (!crows)
                    return { code: -8 };
                limits.compression.push([compression[c][0], crows]);
            }
        }
        config.limits = limits;

        // Attenuators and shorts of the calculation.
        config.attenuators = [];
        for (var a = 0; a < A.MAX_DEVICES && A.has('calculation/attenuators/attenuator[' + a + ']'); ++a) {
            var base = 'calculation/attenuators/attenuator[' + a + ']/';
            var transmission = A.table(base + 'transmission', 2);
            var reflection = A.has(base + 'reflection') ? A.table(base + 'reflection', 2) : [];
            if (!transmission || !reflection)
                return { code: -10 };
            config.attenuators.push({ name: A.text(base + 'name'), transmission: transmission, reflection: reflection });
        }
        // The attenuator of the low-reflection test: the first with reflection limits.
        config.lowReflection = 0;
        for (var r = 0; r < config.attenuators.length; ++r) {
            if (config.attenuators[r].reflection.length > 0) {
                config.lowReflection = r;
                break;
            }
        }
        config.shorts = [];
        for (var k = 0; k < A.MAX_DEVICES && A.has('calculation/shorts/short[' + k + ']'); ++k) {
            var bandsOf = A.table('calculation/shorts/short[' + k + ']/bands', 2);
            if (!bandsOf)
                return { code: -11 };
            config.shorts.push({ name: A.text('calculation/shorts/short[' + k + ']/name'), bands: bandsOf });
        }
        config.shortForCompression = A.integer('num_short_for_compression', 0, Math.max(0, config.shorts.length - 1), 0);
        if (isNaN(config.shortForCompression))
            return { code: -11 };

        var bands = A.readBands(config.attenuators.length);
        if (bands.code !== 0)
            return bands;
        config.bands = bands.bands;
        config.calibrationSegments = A.segments(config.bands, 'calibration');
        if (!config.calibrationSegments)
            return { code: -4 };
        return { code: 0, config: config };
    },

    // The calibrations the wizard makes: [port, number] per selected port, numbers 0 and 1
    // with stabilities (the stability compares them), else 1.
    calibrations: function (config) {
        var list = [];
        config.ports.forEach(function (port) {
            if (config.stabilities)
                list.push([port, 0]);
            list.push([port, 1]);
        });
        return list;
    },

    // ---- the computation

    // The measured settings of a device per band: [start, stop, points, power, ifbw, ...].
    deviceSettings: function (name) {
        var list = [];
        AccuracyTest.config.bands.forEach(function (b) {
            list.push(b.start, b.stop, b.points, b[name].power, b[name].ifbw);
        });
        return list;
    },

    // The plot names the computation publishes for this configuration.
    plots: function (config) {
        var names = ['uncorrected_directivity', 'uncorrected_source_match', 'uncorrected_load_match'];
        if (config.stabilities) {
            names.push('stabilities_directivity', 'stabilities_source_match');
            if (!config.kx)
                names.push('stabilities_load_match');
            names.push('stabilities_reflection_tracking', 'stabilities_transmission_tracking');
        }
        if (config.compression)
            names.push('compression_reflection', 'compression_transmission');
        var directions = config.kx ? ['S21'] : ['S21', 'S12'];
        config.attenuators.forEach(function (attenuator, i) {
            directions.forEach(function (direction) {
                names.push('attenuation_transmission_atten_' + i + '_' + direction + '_mg',
                           'attenuation_transmission_atten_' + i + '_' + direction + '_ph');
            });
        });
        names.push('attenuation_reflection_mg', 'attenuation_reflection_ph');
        config.shorts.forEach(function (s, i) {
            names.push('high_reflection_shotr_' + i + '_mg', 'high_reflection_shotr_' + i + '_ph');
        });
        return names;
    },

    // The rows of the result table: every quantity the computation judges, with the bands of
    // its limits; a row's key is the computation's ("<quantity>_<band>"). Phases are in
    // degrees. The computation judges return losses (the negated dB levels) against the
    // negated specification and leaves the limits of those rows, the stabilities and the
    // compressions to the page: their rows show the configuration's limits from the start.
    tableGroups: function (config) {
        var limits = config.limits;
        var groups = [];
        var add = function (key, name, rows, unit, cellsOf) {
            groups.push({ name: name, prefix: key + '_', bands: rows, decimals: 2, unit: unit, cellsOf: cellsOf });
        };
        var lowerOnly = function (band) { return { low: -band[2], res: null, hi: null, ver: null }; };
        var between = function (band) { return { low: band[2], res: null, hi: band[3], ver: null }; };
        var degree = L('Degree');
        var uncorrected = ['uncorrected_directivity', 'uncorrected_source_match', 'uncorrected_load_match'];
        limits.uncorrected.forEach(function (l, i) {
            add(uncorrected[i], L(uncorrected[i]), l[1], undefined, lowerOnly);
        });
        var stability = { eED: 'stabilities_directivity', eES: 'stabilities_source_match',
                          eEL: 'stabilities_load_match', eER: 'stabilities_reflection',
                          eET: 'stabilities_transmission' };
        limits.stabilities.forEach(function (l) {
            var twoLimits = l[0] === 'eER' || l[0] === 'eET';
            add(stability[l[0]], L(stability[l[0]]), l[1], undefined, twoLimits ? between : lowerOnly);
        });
        limits.compression.forEach(function (l) {
            add('compression_' + l[0], L('compression_' + l[0]), l[1], undefined, between);
        });
        config.attenuators.forEach(function (attenuator, i) {
            add('attenuation_transmission_atten_' + i + '_mg', LS('TransmissionMg', attenuator.name),
                attenuator.transmission);
            add('attenuation_transmission_atten_' + i + '_ph', LS('TransmissionPh', attenuator.name),
                attenuator.transmission, degree);
        });
        if (config.attenuators.length > 0) {
            var low = config.attenuators[config.lowReflection];
            if (low.reflection.length > 0) {
                add('attenuation_reflection_mg', L('attenuation_reflection_mg'), low.reflection);
                add('attenuation_reflection_ph', L('attenuation_reflection_ph'), low.reflection, degree);
            }
        }
        config.shorts.forEach(function (s, i) {
            add('high_reflection_shotr_' + i + '_mg', LS('ShortMg', s.name), s.bands);
            add('high_reflection_shotr_' + i + '_ph', LS('ShortPh', s.name), s.bands, degree);
        });
        return groups;
    },

    // The title shown over plot `name`: the test's own name; a transmission plot adds its
    // direction.
    plotTitle: function (name) {
        var A = AccuracyTest;
        var transmission = /^attenuation_transmission_atten_(\d+)_(S\d+)_(mg|ph)$/.exec(name);
        if (transmission && A.config.attenuators[Number(transmission[1])]) {
            var attenuator = A.config.attenuators[Number(transmission[1])];
            return LS(transmission[3] === 'mg' ? 'TransmissionMg' : 'TransmissionPh', attenuator.name) + ', '
                + transmission[2];
        }
        var short = /^high_reflection_shotr_(\d+)_(mg|ph)$/.exec(name);
        if (short && A.config.shorts[Number(short[1])])
            return LS(short[2] === 'mg' ? 'ShortMg' : 'ShortPh', A.config.shorts[Number(short[1])].name);
        return L(name);
    },

    // The computation's table rows (key -> {loLim, res, hiLim, ver} cells of {value, key})
    // as the page table's cells: numbers where a cell holds a value, the verdict true or false
    // where it is "pass" or "fail", null otherwise. A cell the computation leaves to the page
    // (NO_UPDATE) keeps what `table`'s row shows.
    tableCells: function (published, table) {
        var rows = published && published.data && typeof published.data === 'object' ? published.data : {};
        var shown = {};
        if (table) {
            table.rows.forEach(function (row) {
                if (row.key !== '')
                    shown[row.key] = row.cells || row.initial || {};
            });
        }
        var cellOf = function (key, cell, name) {
            if (cell && cell.key === RESPARAM.NO_UPDATE) {
                var kept = shown[key] ? shown[key][name] : null;
                return typeof kept === 'number' ? kept : null;
            }
            return cell && cell.key === RESPARAM.VALUE && typeof cell.value === 'number' && isFinite(cell.value)
                ? cell.value : null;
        };
        var cells = {};
        Object.keys(rows).forEach(function (key) {
            var row = rows[key];
            if (!row || typeof row !== 'object')
                return;
            var ver = row.ver && row.ver.key === RESPARAM.VALUE ? row.ver.value : null;
            cells[key] = { low: cellOf(key, row.loLim, 'low'), res: cellOf(key, row.res, 'res'),
                           hi: cellOf(key, row.hiLim, 'hi'), ver: ver === 'pass' ? true : ver === 'fail' ? false : null };
        });
        return cells;
    },

    // The computation published its table: the page table (`table`, else this page's) takes
    // the rows, shows the verdict (empty while a row is not judged) and, in the editing view,
    // keeps both in the report.
    showResults: function (name, table) {
        var results = table || AccuracyTest.results;
        var published = MODEL.GetNewData(name);
        results.fill(AccuracyTest.tableCells(published, results));
        var verdict = results.verdict();
        ['verdict_result', 'header_verdict'].forEach(function (id) { setVerdict(document.getElementById(id), verdict); });
        if (!table)
            AccuracyTest.showUnjudged(AccuracyTest.unjudgedRows(published, results));
        if (qt_ModeAppSRP === qt_VNATemplateMode.EDIT) {
            REPORT.SetData('initialization/resultTable', results.toJSON());
            REPORT.SetData('initialization/verdict', verdict);
        }
    },

    // The rows of `table` the computation went through without a point to judge (no point
    // of the measured device lies inside a limit band): their names, with their group's.
    unjudgedRows: function (published, table) {
        var rows = published && published.data && typeof published.data === 'object' ? published.data : {};
        var nothing = function (cell) { return !!cell && cell.key === RESPARAM.NOTHING; };
        var names = [];
        var caption = '';
        table.rows.forEach(function (row) {
            if (row.caption || row.gap) {
                caption = row.caption ? row.description : '';
                return;
            }
            var source = row.key !== '' ? rows[row.key] : null;
            if (source && typeof source === 'object' && nothing(source.res) && nothing(source.ver))
                names.push(caption ? caption + ', ' + row.description : row.description);
        });
        return names;
    },

    // Says below the result table which rows could not be judged and why: their verdict,
    // and so the test's, stays open.
    showUnjudged: function (names) {
        var note = document.getElementById('unjudged_note');
        if (!note) {
            var table = document.getElementById('table_result');
            if (!table || !table.parentNode)
                return;
            note = document.createElement('p');
            note.id = 'unjudged_note';
            table.parentNode.insertBefore(note, table.nextSibling);
        }
        note.textContent = names.length > 0 ? LS('NoPointInBand', names.join('; ')) : '';
        note.style.display = names.length > 0 ? '' : 'none';
    },

    // Sets up the computation over `frequency` (MHz): grid, tables, blocks, observers and
    // limits, then clears it. Runs once per page life.
    initModel: function (frequency) {
        var A = AccuracyTest;
        var config = A.config;
        MODEL.setFrequency(frequency);
        MODEL.setReflectionLowLimit(config.reflectionLowLimit);
        MODEL.setResidualParameters(loadResidualParameters());
        var kit = CalibrationKit.lists(GetBaseCalibrationKitData());
        MODEL.setBaseCalibrationKit(kit[0], kit[1], kit[2], kit[3], kit[4]);
        UNC.ACCURACY_TEST_KEYS.forEach(function (key) {
            MODEL.setUncertaintiesData(key, UNC.accuracyTestTable(key, ''));
        });
        MODEL.init(config.devType, config.modelPorts, config.adapter, config.attenuators.length, config.lowReflection,
                   config.stabilities, config.compression, config.shorts.length, config.shortForCompression);
        A.plotNames.forEach(function (name) { MODEL.regObserver('at_plots.' + name, name); });
        MODEL.regObserver('table_result', 'table_result', { string_res: A.results.rowKeys() });
        MODEL.regObserver('verdict', 'table_result');

        var limits = config.limits;
        limits.uncorrected.forEach(function (l) { MODEL.setLimit('uncorrected', l[0], flatRows(l[1])); });
        limits.stabilities.forEach(function (l) { MODEL.setLimit('stabilities', l[0], flatRows(l[1])); });
        limits.compression.forEach(function (l) { MODEL.setLimit('compression', l[0], flatRows(l[1])); });
        config.attenuators.forEach(function (attenuator, i) {
            MODEL.setLimit('transmission', i, flatRows(attenuator.transmission), A.deviceSettings('attenuator' + i));
        });
        if (config.attenuators.length > 0) {
            var low = config.attenuators[config.lowReflection];
            MODEL.setLimit('low_reflection', config.lowReflection, flatRows(low.reflection),
                           A.deviceSettings('attenuator' + config.lowReflection));
        }
        config.shorts.forEach(function (s, i) {
            MODEL.setLimit('high_reflection', i, flatRows(s.bands), A.deviceSettings('base'));
        });
        MODEL.clear();
        A.frequency = frequency;
        A.initialised = true;
        // An adapter's terms are taken out of the calibrations that follow it.
        A.savedAdapters().forEach(function (adapter) { A.pushAdapter(adapter[0], adapter[1]); });
    },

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
    },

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
    },

    buildControls: function () {
        var A = AccuracyTest;
        var steps = [];
        A.adapterPorts().forEach(function (port) {
            steps.push({ title: LS('AdapterStep', port), text: LS('AdapterText', port), button: L('LoadFile'),
                         run: function () { return A.measureAdapter(port); } });
        });
        A.calibrations(A.config).forEach(function (c) {
            var title = A.config.stabilities ? LS('CalibrationStepN', c[0], c[1] + 1) : LS('CalibrationStep', c[0]);
            if (!A.config.adapter) {
                steps.push({ title: title, text: LS('CalibrationText', c[0]), button: L('Calibration'),
                             run: function () { return A.calibrate(c[0], c[1]); } });
                return;
            }
            steps.push({ title: title, text: LS('ReferenceText', c[0]), buttons: A.STANDARDS.map(function (standard) {
                return { text: L(standard), run: function () { return A.measureReference(c[0], c[1], standard); } };
            }) });
        });
        A.pairSteps(steps);
        if (A.hasCableKX()) {
            steps.push({ title: L('ThruStep'), text: LS('ThruText', A.config.ports[0], A.secondPort()),
                         button: L('Measurement'), run: A.measureCableKX });
            steps.push({ title: L('LoadMatchStep'), text: LS('LoadMatchText', A.secondPort(), A.config.ports[0]),
                         button: L('Measurement'), run: A.measureLoadMatchKX });
        }
        if (A.hasThru() || A.hasCableKX()) {
            var second = A.config.kx ? A.secondPort() : A.config.ports[1];
            A.deviceSteps().forEach(function (d) {
                if (d.kind === 'attenuator') {
                    steps.push({ title: LS('AttenuatorStep', d.name),
                                 text: LS('AttenuatorText', d.name, A.config.ports[0], second),
                                 button: L('Measurement'), run: function () { return A.measureAttenuator(d.index); } });
                } else {
                    steps.push({ title: LS('ShortStep', d.name, d.port), text: LS('ShortText', d.name, d.port),
                                 button: L('Measurement'), run: function () { return A.measureShort(d.index, d.port); } });
                }
            });
        }
        A.wizard = new Wizard('controls', steps, { locked: true });
    },

    // The thru and the receivers of a two- or four-port analyzer (after the calibrations).
    pairSteps: function (steps) {
        var A = AccuracyTest;
        if (A.hasThru()) {
            steps.push({ title: L('ThruStep'), text: LS('ThruText', A.config.ports[0], A.config.ports[1]),
                         button: L('Measurement'), run: A.measureThru });
            steps.push({ title: L('ReceiverStep'), text: LS('ReceiverText', A.config.ports[0], A.config.ports[1]),
                         button: L('Measurement'), run: A.measureReceivers });
        }
    },

    // ---- the page

    buildViews: function (parent) {
        var A = AccuracyTest;
        window.at_plots = {};
        var groups = [['uncorrected_', 'UncorrectedParameters'], ['stabilities_', 'Stabilities'],
                      ['compression_', 'Compression'], ['attenuation_transmission_', 'TransmissionAccuracy'],
                      ['attenuation_reflection_', 'LowReflection'], ['high_reflection_', 'HighReflection']];
        var spoilers = {};
        A.plotNames.forEach(function (name) {
            var group = groups.filter(function (g) { return name.indexOf(g[0]) === 0; })[0];
            if (!spoilers[group[0]])
                spoilers[group[0]] = new Spoiler(parent, L(group[1]));
            var element = spoilers[group[0]].content.appendChild(document.createElement('div'));
            element.id = 'plot_' + name;
            element.className = 'plot';
            var phase = /_ph$/.test(name);
            at_plots[name] = new Plot(element.id, { title: A.plotTitle(name), yName: phase ? L('Degree') : L('dB'),
                                                    seriesName: function (index) { return LS('PortN', index + 1); } });
        });
        // The result table and the verdict: both objects are told of the computation's table;
        // the table's update shows both.
        var results = parent.appendChild(document.createElement('div'));
        results.id = 'table_result';
        addVerdictLine(parent);
        A.results = new ResultTable('table_result', ResultTable.bandRows(A.tableGroups(A.config)), { decimals: 2 });
        window.table_result = { Update: function (name) { A.showResults(name); } };
        window.verdict = { Update: function () {} };
    },

    // Builds the page of the current mode. False when the configuration is refused (the
    // error is shown and nothing is sent).
    build: function () {
        var A = AccuracyTest;
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        var plots = null;
        buildPageLayout({ controls: edit }, function (add) { plots = add('div', 'plots'); });
        var loaded = A.loadConfig();
        if (loaded.code !== 0) {
            TemplateConfig.showError(loaded.code);
            return false;
        }
        A.config = loaded.config;
        A.plotNames = A.plots(A.config);
        A.initialised = false;
        A.frequency = null;
        A.buildViews(plots);
        var restored = A.restore();
        if (edit) {
            A.buildControls();
            A.wizard.unlock(restored);
        }
        return true;
    },

    clearTable: function () {
        var A = AccuracyTest;
        if (!A.config)
            return;
        // The computation stays set up over its grid, so the next run saves no new list: the
        // grid is kept, or the run could not be reopened or printed.
        var frequency = A.numbers(A.saved('freq_list'));
        REPORT.Clear('initialization');
        if (frequency)
            A.save('freq_list', frequency);
        MODEL.clear();
        A.calibrationWritten = false;
        A.results = new ResultTable('table_result', ResultTable.bandRows(A.tableGroups(A.config)), { decimals: 2 });
        ['verdict_result', 'header_verdict'].forEach(function (id) { setVerdict(document.getElementById(id), ''); });
        A.showUnjudged([]);
        A.plotNames.forEach(function (name) { at_plots[name].clear(); });
        if (A.wizard)
            A.wizard.reset();
    },

    // The user's kit again (the report may hold new data), then the recalculation.
    slotUpdate: function () {
        if (!AccuracyTest.initialised)
            return;
        updateUserCalibrationKit();
        MODEL.update();
    },

    // Print views: the plots and the verdict line take their print roles; the page is ready.
    finishPrint: function () {
        var roles = { header_title: 'main_header', config_error: 'main_header', verdict_line: 'main_header' };
        Array.prototype.forEach.call(document.querySelectorAll('#plots .plot'), function (plot) {
            roles[plot.id] = 'plot';
        });
        PrintLayout.arrange(roles, 'header');
        REPORT.setPrintReady();
    },

    // The first number of each pair of a scalar trace's data (value, 0, value, 0, ...).
    firstOfPairs: function (pairs) {
        var values = [];
        for (var i = 0; i < pairs.length; i += 2)
            values.push(pairs[i]);
        return values;
    },

    // A list of numbers as the analyzer is sent it: each in the shortest text that reads back
    // as the same double, comma-separated.
    valuesText: function (values) {
        return values.map(function (v) { return String(v); }).join(',');
    },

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
};

// The user's calibration kit to the computation: the kit's configured defaults (the page
// library's kit data) until the report holds the operator's own rows.
function updateUserCalibrationKit() {
    var kit = CalibrationKit.lists(GetUserCalibrationKitData());
    MODEL.setCalibrationKit(kit[0], kit[1], kit[2], kit[3], kit[4]);
}
