// The transmission accuracy test page: verification attenuators whose S-parameters are known
// from their definition files are measured after a calibration of each port pair; the
// general model compares the measured magnitude and phase with the definitions within the
// acceptance limits and publishes plots, a result table and a verdict.
//
// The step functions (tcmapat_...) come from the family's script.js, or script_demo.js in
// demo mode. Every value of the configuration reaches the analyzer only as a number the page
// checked and wrote itself; ports are integers within the analyzer's port count.

var TransmissionAccuracy = {
    // Source ports by analyzer; any other analyzer has one.
    SOURCE_PORTS: {
        KX1100: 1, KX4040: 1, KX6020: 1, QM4040: 2, QM6020: 2, Marlow210: 2, Marlow610: 2, ZN1107: 2, ZN1118: 2,
        ZN2118: 2, GL7402_2modules_ZN33xx: 2, Marlow620: 4
    },
    DEFAULT_PAIRS: {
        1: [[2, 1]], 2: [[1, 2]], 4: [[1, 2], [3, 4]], 8: [[1, 2], [3, 4], [5, 6], [7, 8]],
        16: [[1, 5], [2, 6], [3, 7], [4, 8], [9, 13], [10, 14], [11, 15], [12, 16]]
    },
    // The model's names of a pair's transmissions and reflections: the first pair is 1-2,
    // the second 3-4. The model has names for two pairs.
    PATHS: [['S21', 'S12'], ['S43', 'S34']],
    REFLECTIONS: [['S11', 'S22'], ['S33', 'S44']],

    CODE_SEGMENTS: -1,
    CODE_ATTENUATORS: -3,

    config: null,
    state: null,

    // ---- configuration

    // The checked configuration of the item below `base`: {code, config}.
    loadConfig: function (base, portCount) {
        var loaded = TemplateConfig.load([], ['under_range', 'count_source_port', 'selected_ports', 'attenuators'], base);
        var values = loaded.values;
        var config = {};
        if (values.under_range === undefined)
            return { code: TransmissionAccuracy.CODE_SEGMENTS };
        config.segments = Segments.build(values.under_range);
        if (!config.segments)
            return { code: TransmissionAccuracy.CODE_SEGMENTS };
        config.segmentRows = values.under_range.map(function (row) { return row.slice(0, 5).map(configNumber); });
        if (values.attenuators === undefined)
            return { code: TransmissionAccuracy.CODE_ATTENUATORS };
        config.attenuators = TransmissionAccuracy.attenuatorRows(values.attenuators);
        if (!config.attenuators)
            return { code: TransmissionAccuracy.CODE_ATTENUATORS };

        var device = typeof qt_CurrentDevice === 'undefined' ? '' : qt_CurrentDevice;
        if (values.count_source_port !== undefined)
            config.countSource = configInteger(values.count_source_port);
        else
            config.countSource = Object.prototype.hasOwnProperty.call(TransmissionAccuracy.SOURCE_PORTS, device)
                ? TransmissionAccuracy.SOURCE_PORTS[device] : 1;
        if (!(config.countSource >= 1))
            return { code: TemplateConfig.BAD_COUNT };
        var pairs = values.selected_ports;
        if (pairs === undefined)
            pairs = TransmissionAccuracy.DEFAULT_PAIRS[config.countSource];
        config.pairs = TemplateConfig.portPairs(pairs, portCount);
        if (!config.pairs)
            return { code: TemplateConfig.BAD_PORTS };
        // The plots of one attenuator: magnitude and phase of each transmission measured.
        config.plotCount = 2 * config.countSource;
        return { code: 0, config: config };
    },

    // Rows [nominal dB, [start, stop, tracking, source, load, isolation, magnitude tol., phase
    // tol.], ...] as [{value, bands}]; null when a row is not of that form.
    attenuatorRows: function (rows) {
        if (!(rows instanceof Array) || rows.length === 0)
            return null;
        var attenuators = [];
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i];
            if (!(row instanceof Array) || row.length < 2)
                return null;
            var value = configNumber(row[0]);
            if (isNaN(value))
                return null;
            var bands = [];
            for (var b = 1; b < row.length; ++b) {
                if (!(row[b] instanceof Array) || row[b].length < 8)
                    return null;
                var band = row[b].slice(0, 8).map(configNumber);
                if (band.some(isNaN) || band[0] > band[1])
                    return null;
                bands.push(band);
            }
            attenuators.push({ value: value, bands: bands });
        }
        return attenuators;
    },

    // The attenuator values of the test: the operator's list when one is saved (of as many
    // values as the configuration has attenuators), else the configured ones.
    attenuatorValues: function (config) {
        var saved = SavedData.numbers('initialization/user_attenuators_list');
        if (saved && saved.length === config.attenuators.length)
            return saved;
        return config.attenuators.map(function (a) { return a.value; });
    },

    // The model's transmissions measured on pair `index` (one source port: S21 only).
    pathsOf: function (config, index) {
        var paths = TransmissionAccuracy.PATHS[index];
        if (!paths)
            return [];
        return config.countSource === 1 ? [paths[0]] : paths;
    },

    // Every transmission name the model judges, in its order.
    judgedPaths: function (config) {
        var paths = [];
        config.pairs.forEach(function (pair, index) {
            paths = paths.concat(TransmissionAccuracy.pathsOf(config, index));
        });
        return paths.slice(0, config.plotCount / 2);
    },

    // ---- the data kept in the report and pushed to the model

    RESULT: 'initialization/result/',

    // Pushes `values` under `name` and keeps them under "initialization/result/".
    keep: function (name, values) {
        MODEL.SetData(name, values, false);
        REPORT.SetData(TransmissionAccuracy.RESULT + name, JSON.stringify(values));
    },

    // The names of everything measured or loaded that a saved report holds.
    savedNames: function (config, values) {
        var names = ['measFreq'];
        values.forEach(function (value) {
            names.push('loadFreq' + value);
            config.pairs.forEach(function (pair, index) {
                var paths = TransmissionAccuracy.PATHS[index];
                if (!paths)
                    return;
                TransmissionAccuracy.REFLECTIONS[index].concat(paths).forEach(function (s) {
                    names.push('load' + s + 'mg' + value, 'load' + s + 'ph' + value);
                });
                TransmissionAccuracy.pathsOf(config, index).forEach(function (s) {
                    names.push('meas' + s + 'mg' + value, 'meas' + s + 'ph' + value);
                });
            });
        });
        return names;
    },

    // Limits, counts, attenuators and uncertainties, stored without recalculation.
    pushSettings: function () {
        var config = TransmissionAccuracy.config;
        var values = TransmissionAccuracy.state.values;
        MODEL.SetData('count_params', [config.plotCount], false);
        MODEL.SetData('under_range', config.segmentRows, false);
        MODEL.SetData('NominalValueAttenuators', values, false);
        values.forEach(function (value, i) {
            var bands = config.attenuators[i].bands;
            var magnitude = bands.map(function (band) { return band.slice(0, 7); });
            var phase = bands.map(function (band) { return band.slice(0, 6).concat([band[7]]); });
            TransmissionAccuracy.judgedPaths(config).forEach(function (s) {
                MODEL.SetData('lim' + s + 'mg' + value, magnitude, false);
                MODEL.SetData('lim' + s + 'ph' + value, phase, false);
            });
            TransmissionAccuracy.pushUncertainties(value, TransmissionAccuracy.uncertaintyRows(value), false);
        });
    },

    // ---- uncertainties: rows [start, stop, magnitude S21, phase S21, magnitude S12, phase S12]

    // Rows without any value (or without their band) are dropped; cells that are no number
    // become null.
    killEmptyFields: function (rows) {
        var kept = [];
        rows.forEach(function (row) {
            if (!(row instanceof Array))
                return;
            var cells = [];
            for (var c = 0; c < 6; ++c)
                cells.push(typeof row[c] === 'number' && isFinite(row[c]) ? row[c] : null);
            var hasValue = cells.slice(2).some(function (cell) { return cell !== null; });
            if (hasValue && cells[0] !== null && cells[1] !== null)
                kept.push(cells);
        });
        return kept;
    },

    UNCERTAINTY_NAMES: ['climS21mg', 'climS21ph', 'climS12mg', 'climS12ph'],

    uncertaintyRows: function (value) {
        var rows = Convert.JSON_parse(String(REPORT.GetData('initialization/result/correct_table' + value) || ''));
        return TransmissionAccuracy.killEmptyFields(rows instanceof Array ? rows : []);
    },

    // The four uncertainty tables of the rows, by name; each gets the rows that carry its
    // value.
    climTables: function (rows) {
        var tables = {};
        TransmissionAccuracy.UNCERTAINTY_NAMES.forEach(function (name, column) {
            tables[name] = [];
            rows.forEach(function (row) {
                if (typeof row[2 + column] === 'number')
                    tables[name].push([row[0], row[1], row[2 + column]]);
            });
        });
        return tables;
    },

    pushUncertainties: function (value, rows, save) {
        var tables = TransmissionAccuracy.climTables(rows);
        for (var name in tables)
            MODEL.SetData(name + value, tables[name], false);
        if (save)
            REPORT.SetData('initialization/result/correct_table' + value, JSON.stringify(rows));
    },

    // ---- the page

    // The elements of a page, in order: the header, then by `parts` the controls, the
    // instruction and the results.
    layout: function (parts) {
        buildPageLayout(parts, function (add) {
            if (!parts.results)
                return;
            add('div', 'plots');
            add('div', 'table_result');
            addVerdictLine(document.body);
        });
    },

    // Builds the page of the current mode. Returns false when the configuration is refused.
    build: function () {
        var edit = qt_ModeAppSRP === qt_VNATemplateMode.EDIT;
        while (document.body.firstChild)
            document.body.removeChild(document.body.firstChild);
        TransmissionAccuracy.layout({ controls: edit, instruction: edit, results: true });
        var loaded = TransmissionAccuracy.loadConfig('', edit ? ENGINE.getPortCount() : undefined);
        if (loaded.code !== 0) {
            TransmissionAccuracy.config = null;
            TemplateConfig.showError(loaded.code);
            return false;
        }
        var config = TransmissionAccuracy.config = loaded.config;
        TransmissionAccuracy.state = { values: TransmissionAccuracy.attenuatorValues(config), measured: {},
                                       reversed: TransmissionAccuracy.reverseFlags() };
        if (edit) {
            TransmissionAccuracy.startScreen();
            fillInstruction();
        }
        TransmissionAccuracy.buildViews(config, edit);

        MODEL.Clear();
        MODEL.Init(qt_TypeTest.TCMaPAT);
        MODEL.SetReCalcForced(false);
        // Each plot is also a page global of its own name, which the model's notification calls.
        Plots.forEach(function (plot, i) {
            window['plot_' + i] = plot;
            MODEL.RegObserver(qt_TypeViewer.PLOT, 'plot_' + i, plot.dataName);
        });
        var rows = { string_res: table_result.rowKeys() };
        MODEL.RegObserver(qt_TypeViewer.TableResult, 'table_result', 'main_result', rows);
        MODEL.RegObserver(qt_TypeViewer.TableResult, 'verdict', 'main_result', rows);
        TransmissionAccuracy.pushSettings();
        TransmissionAccuracy.restore();
        MODEL.SetReCalcForced(true);
        return true;
    },

    // Pushes every saved array again, without storing it again.
    restore: function () {
        var config = TransmissionAccuracy.config;
        TransmissionAccuracy.savedNames(config, TransmissionAccuracy.state.values).forEach(function (name) {
            var values = SavedData.numbers(TransmissionAccuracy.RESULT + name);
            if (values)
                MODEL.SetData(name, values, false);
        });
    },

    // The plots of every attenuator, the result table and the verdict.
    buildViews: function (config, edit) {
        var container = document.getElementById('plots');
        window.Plots = [];
        TransmissionAccuracy.state.values.forEach(function (value) {
            TransmissionAccuracy.judgedPaths(config).forEach(function (s) {
                ['mg', 'ph'].forEach(function (kind) {
                    var id = 'plot_' + s + kind + String(value).replace(/[^0-9A-Za-z]/g, '_');
                    var element = container.appendChild(document.createElement('div'));
                    element.id = id;
                    element.className = 'plot';
                    var plot = new Plot(id, { title: LS(kind === 'mg' ? 'PlotMagnitude' : 'PlotPhase', s, value),
                                              yName: kind === 'mg' ? L('dB') : L('deg') });
                    plot.dataName = 'Attenuation' + s + kind + value;
                    // After a new attenuator list the model still knows the viewers of the old
                    // one under the same page names: a plot draws only its own data.
                    plot.Update = function (name) {
                        if (name === plot.dataName)
                            Plot.prototype.Update.call(plot, name);
                    };
                    Plots.push(plot);
                });
            });
        });
        createResultViews(TransmissionAccuracy.tableRows(config), { decimals: 2 }, edit);
    },

    // Rows resultMg<value>_<band> under the magnitude caption and resultPh<value>_<band>
    // under the phase caption; an attenuator of several bands gets a caption row of its own.
    tableRows: function (config) {
        var rows = [];
        [['resultMg', 'MagnitudeError', L('dB')], ['resultPh', 'PhaseError', L('deg')]].forEach(function (group, g) {
            if (g > 0)
                rows.push({ gap: true });
            rows.push({ caption: true, description: L(group[1]) });
            TransmissionAccuracy.state.values.forEach(function (value, i) {
                var bands = config.attenuators[i].bands;
                var name = '-' + value + ' ' + L('dB');
                if (bands.length > 1)
                    rows.push({ caption: true, description: name });
                bands.forEach(function (band, m) {
                    rows.push({ key: group[0] + value + '_' + m, unit: group[2],
                                description: bands.length > 1 ? createStrBand(band[0], band[1]) : name });
                });
            });
        });
        return rows;
    },

    // ---- analyzer set-up

    initialization: function () {
        var config = TransmissionAccuracy.config;
        if (!config)
            return;
        tcmapat_Default();
        tcmapat_Initialization(config.segments.list, config.countSource, config.pairs[0]);
        if (SavedData.numbers(TransmissionAccuracy.RESULT + 'measFreq'))
            return;
        TransmissionAccuracy.readFrequency();
    },

    readFrequency: function () {
        var frequency = tcmapat_GetArrayFrequecyAndInit(TransmissionAccuracy.config.segments.points);
        if (!frequency)
            return false;
        MODEL.SetReCalcForced(false);
        TransmissionAccuracy.keep('measFreq', Convert.ArrayHzToMHz(frequency));
        MODEL.SetReCalcForced(true);
        return true;
    },

    measFreq: function () {
        return SavedData.numbers(TransmissionAccuracy.RESULT + 'measFreq');
    },

    // ---- operator controls

    // The start screen: "Start" builds the steps, "Settings" edits the attenuator list.
    startScreen: function () {
        var controls = document.getElementById('controls');
        while (controls.firstChild)
            controls.removeChild(controls.firstChild);
        var start = controls.appendChild(createTextElement('button', L('Start')));
        start.id = 'start_button';
        start.onclick = function () { TransmissionAccuracy.buildSteps(); };
        var settings = controls.appendChild(createTextElement('button', L('Settings')));
        settings.id = 'settings_button';
        settings.onclick = function () { return TransmissionAccuracy.editAttenuators(); };
    },

    // The operator's attenuator list: accepted when every field holds a number, no two are
    // equal and one changed. The test's data are then cleared (the frequencies stay), the
    // list saved and the page rebuilt. True when the list was taken.
    editAttenuators: function () {
        var values = TransmissionAccuracy.state.values;
        var answer = ENGINE.ShowSelectEditDialog(L('Settings'), L('SettingsHint'), values.map(function (v, i) {
            return LS('AttenuatorN', i + 1);
        }), values.map(String));
        if (!(answer instanceof Array) || answer.length !== values.length)
            return false;
        var list = answer.map(function (text) { return configNumber(String(text).replace(/^\s+|\s+$/g, '')); });
        if (list.some(isNaN))
            return false;
        var distinct = list.every(function (v, i) { return list.indexOf(v) === i; });
        var changed = list.some(function (v, i) { return v !== values[i]; });
        if (!distinct || !changed)
            return false;
        var frequency = TransmissionAccuracy.measFreq();
        REPORT.Clear('initialization');
        if (frequency)
            REPORT.SetData(TransmissionAccuracy.RESULT + 'measFreq', JSON.stringify(frequency));
        REPORT.SetData('initialization/user_attenuators_list', JSON.stringify(list));
        TransmissionAccuracy.build();
        return true;
    },

    // The step selector: per attenuator its definition and its uncertainties, then per port
    // pair its calibration and its measurements.
    buildSteps: function () {
        var config = TransmissionAccuracy.config;
        var steps = [];
        TransmissionAccuracy.state.values.forEach(function (value) {
            steps.push({ title: value + ' ' + L('dB') + ' ' + L('Def'), show: function (box) {
                TransmissionAccuracy.definitionStep(box, value);
            } });
            steps.push({ title: value + ' ' + L('dB') + ' ' + L('Unc'), show: function (box) {
                TransmissionAccuracy.uncertaintyStep(box, value);
            } });
        });
        config.pairs.forEach(function (pair, index) {
            var one = config.pairs.length === 1;
            steps.push({ title: one ? L('CalibrationStep') : LS('CalibrationPorts', pair[0], pair[1]), show: function (box) {
                TransmissionAccuracy.calibrationStep(box, pair);
            } });
            steps.push({ title: one ? L('MeasurementStep') : LS('MeasurementPorts', pair[0], pair[1]), show: function (box) {
                TransmissionAccuracy.measurementStep(box, pair, index);
            } });
        });
        var controls = document.getElementById('controls');
        while (controls.firstChild)
            controls.removeChild(controls.firstChild);
        var state = TransmissionAccuracy.state;
        state.steps = steps;
        state.selector = new Combobox('controls', L('Step'), steps.map(function (s) { return s.title; }), function (i) {
            TransmissionAccuracy.goTo(i);
        });
        state.box = controls.appendChild(document.createElement('div'));
        state.box.id = 'step';
        TransmissionAccuracy.goTo(0);
    },

    goTo: function (index) {
        var state = TransmissionAccuracy.state;
        if (!state.steps || index < 0 || index >= state.steps.length)
            return;
        state.current = index;
        state.selector.select.selectedIndex = index;
        while (state.box.firstChild)
            state.box.removeChild(state.box.firstChild);
        state.steps[index].show(state.box);
    },

    next: function () {
        TransmissionAccuracy.goTo(TransmissionAccuracy.state.current + 1);
    },

    button: function (box, id, text, onclick) {
        var button = box.appendChild(createTextElement('button', text));
        button.id = id;
        button.onclick = onclick;
        return button;
    },

    // ---- definitions

    definitionStep: function (box, value) {
        box.appendChild(createTextElement('p', LS('DefinitionText', value), 'wizard_text'));
        TransmissionAccuracy.button(box, 'definition_button', LS('DefinitionButton', value), function () {
            if (TransmissionAccuracy.loadDefinition(value)) {
                TransmissionAccuracy.next();
                return true;
            }
            return false;
        });
    },

    // The attenuator's definition from a Touchstone two-port file, in MHz and dB. The model
    // brings it onto the measurement frequencies. True when it was taken.
    loadDefinition: function (value) {
        var frequency = TransmissionAccuracy.measFreq();
        if (frequency)
            LOAD_FILE.SetSourceFreq(frequency);
        if (!(LOAD_FILE.Load('s2p;') > 0))
            return false;
        var file = LOAD_FILE.GetAll(qt_FileInfo.Freq_units.MHz, qt_FileInfo.Format.DB);
        var count = 0;
        for (var key in file)
            ++count;
        // Only a two-port file gives its frequency, four magnitudes and four phases.
        if (count !== 10 && count !== 11)
            return false;
        if (file.fValidFreq === false)
            return false;
        ENGINE.ShowMessage(L('Information'), L('DefinitionLoading'));
        var definition = { frequency: file.frequency };
        ['S11', 'S21', 'S12', 'S22'].forEach(function (s) {
            definition[s + 'mg'] = file[s + 'amp'];
            definition[s + 'ph'] = file[s + 'ph'];
        });
        MODEL.SetReCalcForced(false);
        TransmissionAccuracy.pushDefinition(value, definition, TransmissionAccuracy.state.reversed[value] === true);
        MODEL.SetReCalcForced(true);
        ENGINE.signalCloseMessage();
        return true;
    },

    // Pushes and keeps a definition ({frequency, S11mg, S11ph, ...} of the file's pair) for
    // every named pair; `swap` exchanges the reflections and the transmissions.
    pushDefinition: function (value, definition, swap) {
        var config = TransmissionAccuracy.config;
        TransmissionAccuracy.keep('loadFreq' + value, definition.frequency);
        var order = swap ? ['S22', 'S12', 'S21', 'S11'] : ['S11', 'S21', 'S12', 'S22'];
        config.pairs.forEach(function (pair, index) {
            if (!TransmissionAccuracy.PATHS[index])
                return;
            var names = [TransmissionAccuracy.REFLECTIONS[index][0], TransmissionAccuracy.PATHS[index][0],
                         TransmissionAccuracy.PATHS[index][1], TransmissionAccuracy.REFLECTIONS[index][1]];
            names.forEach(function (name, n) {
                TransmissionAccuracy.keep('load' + name + 'mg' + value, definition[order[n] + 'mg']);
                TransmissionAccuracy.keep('load' + name + 'ph' + value, definition[order[n] + 'ph']);
            });
        });
    },

    // The saved definition of the first pair, as the file's pair.
    savedDefinition: function (value) {
        var read = function (name) { return SavedData.numbers(TransmissionAccuracy.RESULT + name + value); };
        var definition = { frequency: read('loadFreq') };
        if (!definition.frequency)
            return null;
        var names = { S11: 'S11', S21: 'S21', S12: 'S12', S22: 'S22' };
        for (var s in names) {
            definition[s + 'mg'] = read('load' + s + 'mg');
            definition[s + 'ph'] = read('load' + s + 'ph');
            if (!definition[s + 'mg'] || !definition[s + 'ph'])
                return null;
        }
        return definition;
    },

    reverseFlags: function () {
        var flags = Convert.JSON_parse(String(REPORT.GetData('initialization/state_check') || ''));
        return flags && typeof flags === 'object' && !(flags instanceof Array) ? flags : {};
    },

    // Flips the reverse flag of an attenuator and saves the flags; 400 ms later the saved
    // definition is pushed again swapped (or restored).
    toggleReverse: function (value, button) {
        var flags = TransmissionAccuracy.state.reversed;
        flags[value] = flags[value] !== true;
        REPORT.SetData('initialization/state_check', JSON.stringify(flags));
        if (button)
            button.textContent = LS(flags[value] ? 'ReverseOn' : 'ReverseOff', value);
        setTimeout(function () {
            var definition = TransmissionAccuracy.savedDefinition(value);
            if (!definition)
                return;
            MODEL.SetReCalcForced(false);
            TransmissionAccuracy.pushDefinition(value, definition, true);
            MODEL.SetReCalcForced(true);
        }, 400);
    },

    // ---- uncertainties

    uncertaintyStep: function (box, value) {
        var table = box.appendChild(document.createElement('table'));
        table.id = 'uncertainty_table';
        var head = table.appendChild(document.createElement('tr'));
        ['StartMHz', 'StopMHz', 'UncS21mg', 'UncS21ph', 'UncS12mg', 'UncS12ph'].forEach(function (key) {
            head.appendChild(createTextElement('th', L(key)));
        });
        var rows = TransmissionAccuracy.uncertaintyRows(value);
        var addRow = function (cells) {
            var tr = table.appendChild(document.createElement('tr'));
            for (var c = 0; c < 6; ++c) {
                var input = tr.appendChild(document.createElement('td')).appendChild(document.createElement('input'));
                input.value = cells && typeof cells[c] === 'number' ? String(cells[c]) : '';
                input.onchange = function () { TransmissionAccuracy.takeUncertainties(value); };
            }
        };
        rows.forEach(addRow);
        addRow(null);
        TransmissionAccuracy.button(box, 'add_row_button', L('AddRow'), function () { addRow(null); });
        TransmissionAccuracy.button(box, 'recall_button', LS('RecallUncertainties', value), function () {
            return TransmissionAccuracy.recallUncertainties(value);
        });
        TransmissionAccuracy.button(box, 'save_button', LS('SaveUncertainties', value), function () {
            return TransmissionAccuracy.saveUncertainties(value);
        });
    },

    // The table's rows as the operator left them.
    tableCells: function () {
        var rows = [];
        var trs = document.querySelectorAll('#uncertainty_table tr');
        for (var i = 1; i < trs.length; ++i) {
            var inputs = trs[i].querySelectorAll('input');
            var row = [];
            for (var c = 0; c < inputs.length; ++c) {
                var text = String(inputs[c].value).replace(/^\s+|\s+$/g, '');
                row.push(text.length === 0 ? null : configNumber(text));
            }
            rows.push(row);
        }
        return rows;
    },

    takeUncertainties: function (value) {
        var rows = TransmissionAccuracy.killEmptyFields(TransmissionAccuracy.tableCells());
        MODEL.SetReCalcForced(false);
        TransmissionAccuracy.pushUncertainties(value, rows, true);
        MODEL.SetReCalcForced(true);
        return rows;
    },

    recallUncertainties: function (value) {
        if (!(LOAD_FILE.Load('odsf;', qt_FileInfo.Type_freq_ODSF.FREQ_SF, qt_FileInfo.Type_data_ODSF.UNC_ATT) > 0))
            return false;
        var file = LOAD_FILE.GetAll(qt_FileInfo.Freq_units.MHz, qt_FileInfo.Format.DB);
        var columns = ['frequency_start', 'frequency_finish', 'S21mg', 'S21ph', 'S12mg', 'S12ph'];
        if (!columns.every(function (c) { return file[c] instanceof Array; }))
            return false;
        var rows = [];
        for (var i = 0; i < file.frequency_start.length; ++i)
            rows.push(columns.map(function (c) { return file[c][i]; }));
        rows = TransmissionAccuracy.killEmptyFields(rows);
        MODEL.SetReCalcForced(false);
        TransmissionAccuracy.pushUncertainties(value, rows, true);
        MODEL.SetReCalcForced(true);
        TransmissionAccuracy.goTo(TransmissionAccuracy.state.current);
        return true;
    },

    // Writes the complete rows of the table.
    saveUncertainties: function (value) {
        var rows = TransmissionAccuracy.takeUncertainties(value).filter(function (row) {
            return row.every(function (cell) { return typeof cell === 'number'; });
        });
        return LOAD_FILE.SaveFileDOSF('attenuator_' + value + 'dB', [LS('UncertaintyComment', value)],
                                      qt_FileInfo.Type_data_ODSF.UNC_ATT, qt_FileInfo.Freq_units.MHz,
                                      qt_FileInfo.Type_freq_ODSF.FREQ_SF, qt_FileInfo.Format.DB, rows) === 0;
    },

    // ---- calibration and measurement

    calibrationStep: function (box, pair) {
        var onePath = TransmissionAccuracy.config.countSource === 1;
        TransmissionAccuracy.button(box, 'calibration_button', L('CalibrationStep'), function () {
            qt_JSCanceled = false;
            ENGINE.ShowMessage(L('Information'), L(onePath ? 'OnePathMessage' : 'SOLT2Message'));
            var ok = tcmapat_Calibration(pair[0], pair[1], onePath);
            ENGINE.signalCloseMessage();
            qt_JSCanceled = false;
            if (ok)
                TransmissionAccuracy.next();
            return ok;
        });
    },

    measurementStep: function (box, pair, index) {
        var config = TransmissionAccuracy.config;
        var state = TransmissionAccuracy.state;
        state.values.forEach(function (value) {
            var line = box.appendChild(document.createElement('p'));
            var text = config.pairs.length === 1 ? LS('MeasurementButton', value)
                                                 : LS('MeasurementPortsButton', value, pair[0], pair[1]);
            TransmissionAccuracy.button(line, 'measure_' + value, text, function () {
                return TransmissionAccuracy.measure(pair, index, value);
            });
            var reverse = TransmissionAccuracy.button(line, 'reverse_' + value,
                                                      LS(state.reversed[value] ? 'ReverseOn' : 'ReverseOff', value), null);
            reverse.onclick = function () { TransmissionAccuracy.toggleReverse(value, reverse); };
        });
    },

    // Measures attenuator `value` on pair `index`: the magnitude (dB) and the unwrapped phase
    // of each transmission. A sweep of another length than the measurement frequencies is
    // refused with the family's message and nothing is stored. True when stored.
    measure: function (pair, index, value) {
        var config = TransmissionAccuracy.config;
        var frequency = TransmissionAccuracy.measFreq();
        if (!frequency)
            return false;
        qt_JSCanceled = false;
        ENGINE.ShowMessage(L('Information'), L('MeasurementMessage'));
        var result = config.countSource === 1 ? tcmapat_Measure_KX(pair[0], pair[1], frequency.length, value)
                                              : tcmapat_Measure(pair[0], pair[1], frequency.length, value);
        ENGINE.signalCloseMessage();
        qt_JSCanceled = false;
        if (!result || result.cancel)
            return false;
        if (result.error) {
            ENGINE.ShowMessage(L('Attention'), L('ErrorSweepPoints'), qt_Buttons.OK);
            return false;
        }
        var paths = TransmissionAccuracy.pathsOf(config, index);
        if (paths.length === 0)
            return false;
        MODEL.SetReCalcForced(false);
        paths.forEach(function (s, t) {
            TransmissionAccuracy.keep('meas' + s + 'mg' + value, result.traces[t].mg);
            TransmissionAccuracy.keep('meas' + s + 'ph' + value, result.traces[t].ph);
        });
        MODEL.SetReCalcForced(true);
        var measured = TransmissionAccuracy.state.measured;
        measured[index] = measured[index] || {};
        measured[index][value] = true;
        var all = TransmissionAccuracy.state.values.every(function (v) { return measured[index][v] === true; });
        if (all && config.countSource >= 4)
            TransmissionAccuracy.next();
        return true;
    },

    // ---- page functions

    slotUpdate: function () {
        if (!TransmissionAccuracy.config)
            return;
        MODEL.SetReCalcForced(false);
        TransmissionAccuracy.pushSettings();
        MODEL.SetReCalcForced(true);
    },

    // Clears the model and the test's data except the frequencies and the attenuator list,
    // pushes the configuration again and restarts the steps.
    clearTable: function () {
        if (!TransmissionAccuracy.config)
            return;
        var frequency = TransmissionAccuracy.measFreq();
        var list = REPORT.GetData('initialization/user_attenuators_list');
        REPORT.Clear('initialization');
        if (frequency)
            REPORT.SetData(TransmissionAccuracy.RESULT + 'measFreq', JSON.stringify(frequency));
        if (list)
            REPORT.SetData('initialization/user_attenuators_list', String(list));
        TransmissionAccuracy.build();
    },

    // ---- print and instruction views

    finishPrint: function () {
        if (TransmissionAccuracy.config) {
            Plots.forEach(function (plot) { plot.Update(plot.dataName); });
            verdict.Update('main_result');
        }
        finishResultsPrint(TransmissionAccuracy.config ? Plots.map(function (plot) { return plot.element.id; }) : []);
    },

    instruction: function () {
        TransmissionAccuracy.layout({ instruction: true });
        showInstructionView(function () {
            var loaded = TransmissionAccuracy.loadConfig('');
            if (loaded.code !== 0)
                TemplateConfig.showError(loaded.code);
        });
    },

    // The summary of the test for the main table: its saved result table.
    summary: function (base) {
        var table = ResultTable.fromJSON(REPORT.GetData(base + 'initialization/resultTable'), null, { decimals: 2 });
        return {
            getTableResult: function () { return table ? [table.render()] : ['NONE']; },
            getVerdict: function () { return table ? table.verdict() : VERDICT_TYPE.EMPTY; }
        };
    },

    // ---- analyzer sequences of the steps (script.js wraps them)

    analyzer: {
        preset: function () {
            ENGINE.send('ABORt\n');
            ENGINE.send('SYSTem:PRESet\n');
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            ENGINE.send('SENSe1:SWEep:TYPE SEGMent\n');
        },

        setUp: function (segments, countSource, pair) {
            ENGINE.send('SENSe1:SEGMent:DATA ' + segments + '\n');
            if (countSource === 1) {
                Analyzer.defineTraces([['S21', '']]);
                return;
            }
            ENGINE.send('SENSe1:CORRection:COEFficient:METHod:SOLT2 ' + pair[0] + ',' + pair[1] + '\n');
            ENGINE.send('CALCulate1:PARameter:COUNt 2\n');
            Analyzer.defineTraces([['S' + pair[1] + pair[0], ''], ['S' + pair[0] + pair[1], '']]);
        },

        calibrate: function (p1, p2, onePath) {
            if (onePath) {
                Analyzer.defineTraces([['S' + p2 + p1, '']]);
                ENGINE.send('SENSe1:CORRection:COLLect:METHod:ERES ' + p2 + ',' + p1 + '\n');
            } else {
                ENGINE.send('CALCulate1:PARameter:COUNt 2\n');
                Analyzer.defineTraces([['S' + p2 + p1, ''], ['S' + p1 + p2, '']]);
                ENGINE.send('SENSe1:CORRection:COLLect:METHod:SOLT2 ' + p1 + ',' + p2 + '\n');
            }
            ENGINE.send('SENSe1:CORRection:CLEar\n');
            ENGINE.send('SYSTem:CORRection:STATe 0\n');
            return Analyzer.waitCalibration(onePath ? '1PATH' : 'SOLT2',
                                            { switchOffOthers: true, switchOffCommand: 'SYSTem:CORRection:STATe 0',
                                              pollMs: 100 });
        },

        // One sweep of the traces `parameters`, each read in magnitude (dB) and unwrapped
        // phase: {traces: [{mg, ph}]}, `error` when the sweep has another number of points
        // than `points`, `cancel` when the sweep or a reply failed.
        measure: function (parameters, points) {
            if (parameters.length > 1)
                ENGINE.send('CALCulate1:PARameter:COUNt ' + parameters.length + '\n');
            Analyzer.defineTraces(parameters.map(function (p) { return [p, '']; }));
            if (!Analyzer.singleSweep())
                return { cancel: true };
            var frequency = convertAnalyzerDataToNumArray(ENGINE.sendAndRead('SENSe1:FREQuency:DATA?\n'));
            if (frequency.length !== points)
                return { error: true };
            var traces = [];
            for (var t = 0; t < parameters.length; ++t) {
                var trace = {};
                var formats = [['MLOG', 'mg'], ['UPHase', 'ph']];
                for (var f = 0; f < formats.length; ++f) {
                    ENGINE.send('CALCulate1:PARameter' + (t + 1) + ':SELect\n');
                    ENGINE.send('CALCulate1:SELected:FORMat ' + formats[f][0] + '\n');
                    var values = Analyzer.numbers('CALCulate1:SELected:DATA:FDATa?\n', 2 * points);
                    if (values === null)
                        return { cancel: true };
                    trace[formats[f][1]] = values.filter(function (v, i) { return i % 2 === 0; });
                }
                traces.push(trace);
            }
            return { traces: traces };
        }
    },

    // Canned data of the demo steps (script_demo.js): an attenuator close to its nominal
    // value. Nothing is sent.
    demo: {
        segments: '',

        frequencies: function () {
            return Segments.frequencies(TransmissionAccuracy.demo.segments);
        },

        measure: function (count, points, value) {
            if (!ENGINE.sleepJs(300, true))
                return { cancel: true };
            var traces = [];
            for (var t = 0; t < count; ++t) {
                var trace = { mg: [], ph: [] };
                for (var k = 0; k < points; ++k) {
                    trace.mg.push(-value + 0.01 * Math.sin(k / 7 + t));
                    trace.ph.push(-0.5 * k + 0.2 * Math.cos(k / 5));
                }
                traces.push(trace);
            }
            return { traces: traces };
        }
    }
};
