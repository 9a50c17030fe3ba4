// The Accuracy Test page (accuracy_test.js): the computation's setup, the plots it publishes and
// the result table it judges.

extendObject(AccuracyTest, {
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
    }
});
