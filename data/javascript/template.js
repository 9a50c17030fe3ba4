// Conventions every test page follows: the page header, the test's configuration, the raw
// data kept in the report, the segment table sent to the analyzer, the calibration wait and
// the measurement pattern of the pages that feed the general model.

// Set by the host when the operator cancels; pages reset it before each new step.
var qt_JSCanceled = false;

function isCanceled() {
    return qt_JSCanceled === true || ENGINE.getCancelState();
}

// The page header: analyzer model, serial number and date, inserted as text.
var PageHeader = {
    // The header table, the title and the line for configuration errors, appended to `parent`.
    create: function (parent) {
        var header = parent.appendChild(document.createElement('table'));
        header.id = 'header';
        header.className = 'header';
        [['Model', 'header_model', 'SerialNumber', 'header_serial'],
         ['Date', 'header_date', 'Verdict', 'header_verdict']].forEach(function (cells) {
            var row = header.appendChild(document.createElement('tr'));
            row.appendChild(createTextElement('td', L(cells[0])));
            row.appendChild(document.createElement('td')).id = cells[1];
            row.appendChild(createTextElement('td', L(cells[2])));
            row.appendChild(document.createElement('td')).id = cells[3];
        });
        PageHeader.title(parent);
        var error = parent.appendChild(document.createElement('p'));
        error.id = 'config_error';
        error.className = 'error';
    },

    // The test's title. Print views carry it as a block heading (a div with the class
    // page_title), which the print layout makes the page's first heading.
    title: function (parent) {
        var print = qt_ModeAppSRP === qt_VNATemplateMode.PRINT || qt_ModeAppSRP === qt_VNATemplateMode.INSTR;
        var title = parent.appendChild(document.createElement(print ? 'div' : 'h1'));
        title.id = 'header_title';
        if (print)
            title.className = 'page_title';
        return title;
    },

    fill: function () {
        var set = function (id, text) {
            var element = document.getElementById(id);
            if (element)
                element.textContent = text === null || text === undefined ? '' : String(text);
        };
        set('header_model', ENGINE.getDisplayedModel());
        set('header_serial', REPORT.GetData('main/device_info/serial_number'));
        set('header_date', REPORT.GetData('main/info/date'));
        set('header_title', L('FullName'));
    }
};

// The elements of a test page, in order: the header, then by `parts` the controls and the
// instruction, then what more(add) appends, add(tag, id, className) appending one element.
function buildPageLayout(parts, more) {
    var body = document.body;
    var add = function (tag, id, className) {
        var element = body.appendChild(document.createElement(tag));
        element.id = id;
        if (className)
            element.className = className;
        return element;
    };
    PageHeader.create(body);
    if (parts.controls)
        add('div', 'controls');
    if (parts.instruction)
        add('div', 'instruction');
    if (more)
        more(add);
    PageHeader.fill();
}

// The operator instruction of the test (the template author's markup) in the page element
// "instruction", which it returns.
function fillInstruction() {
    var text = REPORT.GetInstruction();
    var target = document.getElementById('instruction');
    if (text)
        target.innerHTML = text;
    return target;
}

// The instruction view of a page laid out with an "instruction" element: the operator
// instruction, what showProblems() puts into "config_error" when the configuration is refused,
// and the instruction moved into the printed block "content".
function showInstructionView(showProblems) {
    var target = fillInstruction();
    showProblems();
    var content = document.createElement('div');
    content.id = 'content';
    target.parentNode.insertBefore(content, target);
    target.className += ' tess_text';
    content.appendChild(target);
    PrintLayout.arrange({ header_title: 'main_header', config_error: 'main_header' }, 'header');
}

// The print view of a page with plots above its result table: a "Results" heading over the
// table, the print roles of the header, the plots (element ids `plotIds`) and the verdict line;
// the page is then ready.
function finishResultsPrint(plotIds) {
    var heading = createTextElement('div', L('Results'));
    heading.id = 'table_heading';
    var results = document.getElementById('table_result');
    results.parentNode.insertBefore(heading, results);
    var roles = { header_title: 'main_header', config_error: 'main_header', table_heading: 'header',
                  verdict_line: 'main_header' };
    plotIds.forEach(function (id) { roles[id] = 'plot'; });
    PrintLayout.arrange(roles, 'header');
    REPORT.setPrintReady();
}

// The line "Verdict: <verdict>" of a page's results; the verdict goes into #verdict_result.
function addVerdictLine(body) {
    var line = body.appendChild(createTextElement('p', L('Verdict') + ': '));
    line.id = 'verdict_line';
    line.appendChild(document.createElement('span')).id = 'verdict_result';
}

// Print pages (the print contract is written down in the template bundle's README). arrange()
// gives the page's elements their print roles (element id -> role) and wraps the body: the
// buffer area first, then everything in the no_visible block, ending with the end-of-document
// block. The table `headerId` becomes the page header and gets the page number cells.
var PrintLayout = {
    arrange: function (roles, headerId) {
        Object.keys(roles).forEach(function (id) {
            var element = document.getElementById(id);
            if (element)
                element.setAttribute('print', roles[id]);
        });
        // The test's title is the page's heading, kept with what follows it; the workbook
        // export names the page's sheet after the first heading of its print view.
        var title = document.getElementById('header_title');
        if (title && title.tagName === 'DIV')
            title.setAttribute('print', 'header');
        var header = document.getElementById(headerId);
        if (header) {
            header.setAttribute('print', 'page_header');
            var cell = header.appendChild(document.createElement('tr')).appendChild(document.createElement('td'));
            cell.colSpan = 4;
            cell.appendChild(document.createTextNode(L('Page') + ' '));
            cell.appendChild(document.createElement('span')).id = 'idNumPage';
            cell.appendChild(document.createTextNode(' ' + L('Of') + ' '));
            cell.appendChild(document.createElement('span')).id = 'idCountPage';
        }
        var body = document.body;
        var content = document.createElement('div');
        content.setAttribute('print', 'no_visible');
        while (body.firstChild)
            content.appendChild(body.firstChild);
        content.appendChild(document.createElement('div')).id = 'EndDocument';
        body.appendChild(document.createElement('div')).setAttribute('print', 'page');
        body.appendChild(content);
    }
};

// The analyzer settings table of the test (instruction pages): the host builds it as markup,
// with every text taken from the configuration already escaped, into the element "config_table".
function CreateConfigurationTable() {
    var target = document.getElementById('config_table');
    if (!target)
        return;
    target.innerHTML = REPORT.GetDeviceConfigurationTable() || '';
}

// Whether the print job prints this page; a page that never does defines its own.
function isPrinted() {
    return true;
}

// The end of a certificate: the print job passes the free space on the last printer page (CSS
// pixels) and whether the operator wants the date of issue.
function InsertEndDocument(free, dateOfIssue) {
    var end = document.getElementById('EndDocument');
    if (!end)
        return;
    while (end.firstChild)
        end.removeChild(end.firstChild);
    if (dateOfIssue)
        end.appendChild(createTextElement('p', L('DateOfIssue') + ': ' + (REPORT.GetData('main/info/date') || '')));
}

// The engine asks every page to refresh what it shows of the calibration data; the page
// header is all a page without such data shows.
function UpdateCalibrationData() {
    PageHeader.fill();
}

// A number of the configuration: a JSON number, or a text holding nothing but a decimal
// number. Anything else is NaN, so a cell can never carry other text into a command.
function configNumber(cell) {
    if (typeof cell === 'number')
        return isFinite(cell) ? cell : NaN;
    if (typeof cell === 'string' && /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(cell))
        return Number(cell);
    return NaN;
}

function configInteger(cell) {
    var value = configNumber(cell);
    return Math.floor(value) === value ? value : NaN;
}

// The test configuration of an item: the values of `config/<key>` as JSON.
var TemplateConfig = {
    // Configuration error codes shown in "Error load configuration! Code: ...".
    UNKNOWN_ANALYZER: -1,
    MISSING: -2,
    BAD_SEGMENTS: -3,
    BAD_PORTS: -4,
    BAD_LIMITS: -5,
    BAD_COUNT: -6,

    // {code, values}: code 0 when every key of `required` is present as JSON; keys of
    // `optional` may be missing (undefined in values). `base` leads the paths ("" for the
    // page's own item, "item[3]/" for another).
    load: function (required, optional, base) {
        var values = {};
        var read = function (key) {
            var text = REPORT.GetData((base || '') + 'config/' + key);
            return text === null || text === undefined || String(text).length === 0 ? undefined
                                                                                  : Convert.JSON_parse(String(text));
        };
        for (var i = 0; i < required.length; ++i) {
            var value = read(required[i]);
            if (value === undefined || value === null)
                return { code: TemplateConfig.MISSING, values: values };
            values[required[i]] = value;
        }
        (optional || []).forEach(function (key) {
            var value = read(key);
            if (value !== null)
                values[key] = value;
        });
        return { code: 0, values: values };
    },

    // Band rows [start, stop, value] of a limit table; null when a row is not three numbers.
    bands: function (rows) {
        if (!(rows instanceof Array) || rows.length === 0)
            return null;
        var bands = [];
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i];
            if (!(row instanceof Array) || row.length < 3)
                return null;
            var band = [configNumber(row[0]), configNumber(row[1]), configNumber(row[2])];
            if (isNaN(band[0]) || isNaN(band[1]) || isNaN(band[2]) || band[0] > band[1])
                return null;
            bands.push(band);
        }
        return bands;
    },

    // Port pairs [[a, b], ...]: two different integer ports each, from 1 up to `portCount`
    // when given; null when any pair is not.
    portPairs: function (pairs, portCount) {
        if (!(pairs instanceof Array) || pairs.length === 0)
            return null;
        var inRange = function (port) { return port >= 1 && (portCount === undefined || port <= portCount); };
        var checked = [];
        for (var i = 0; i < pairs.length; ++i) {
            var pair = pairs[i] instanceof Array && pairs[i].length === 2
                ? [configInteger(pairs[i][0]), configInteger(pairs[i][1])] : [NaN, NaN];
            if (!inRange(pair[0]) || !inRange(pair[1]) || pair[0] === pair[1])
                return null;
            checked.push(pair);
        }
        return checked;
    },

    showError: function (code) {
        var element = document.getElementById('config_error');
        if (element)
            element.textContent = 'Error load configuration! Code: ' + code;
    }
};

// The segment table of the analyzer from the configuration's rows start (MHz), stop (MHz),
// points, IF bandwidth (Hz) and power (dBm). Every value is checked and written by the
// page itself: {list, points} with the comma-separated list of "SENSe1:SEGMent:DATA" and the
// total number of points, or null when a row is not five such numbers.
var Segments = {
    build: function (rows) {
        if (!(rows instanceof Array) || rows.length === 0)
            return null;
        var list = ['5', '0', '1', '1', '0', '0', String(rows.length)];
        var points = 0;
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i];
            if (!(row instanceof Array) || row.length < 5)
                return null;
            var start = configNumber(row[0]);
            var stop = configNumber(row[1]);
            var count = configInteger(row[2]);
            var ifbw = configNumber(row[3]);
            var power = configNumber(row[4]);
            if (isNaN(start) || isNaN(stop) || isNaN(count) || isNaN(ifbw) || isNaN(power) || start < 0
                || stop < start || count < 1 || ifbw <= 0)
                return null;
            list.push(String(Math.round(start * 1e6)), String(Math.round(stop * 1e6)), String(count),
                      String(ifbw), String(power));
            points += count;
        }
        return { list: list.join(','), points: points };
    },

    // The frequencies (Hz) a segment list of build() sweeps, evenly spaced in each segment.
    frequencies: function (list) {
        var fields = String(list).split(',').map(Number);
        var frequency = [];
        for (var i = 7; i + 4 < fields.length; i += 5) {
            for (var k = 0; k < fields[i + 2]; ++k) {
                var step = fields[i + 2] > 1 ? (fields[i + 1] - fields[i]) / (fields[i + 2] - 1) : 0;
                frequency.push(fields[i] + step * k);
            }
        }
        return frequency;
    }
};

// The limit polyline of band rows for the model: the points [start, spec] and [stop, spec]
// of every band, in band order.
function limitPoints(bands) {
    var points = [];
    bands.forEach(function (band) {
        points.push([band[0], band[2]], [band[1], band[2]]);
    });
    return points;
}

// Band rows [start, stop, value...] as the computation takes them: one flat list, row after row.
function flatRows(rows) {
    var list = [];
    rows.forEach(function (row) { list.push.apply(list, row); });
    return list;
}

// The raw data of a test kept in the report: every array pushed to MODEL is also stored as
// JSON under "initialization/data/<name>", and its name in the list
// "initialization/data/keys", so that a reopened report feeds the model again.
var SavedData = {
    NAME: /^[A-Za-z_][A-Za-z0-9_]*$/,

    keys: function () {
        var text = REPORT.GetData('initialization/data/keys');
        // An empty list ("[]") or less is no list.
        if (text === null || text === undefined || String(text).length < 3)
            return [];
        var keys = Convert.JSON_parse(String(text));
        if (!(keys instanceof Array))
            return [];
        return keys.filter(function (key) { return typeof key === 'string' && SavedData.NAME.test(key); });
    },

    // Pushes `values` to the model under `name` and keeps them in the report.
    push: function (name, values) {
        MODEL.SetData(name, values);
        REPORT.SetData('initialization/data/' + name, JSON.stringify(values));
        var keys = SavedData.keys();
        if (keys.indexOf(name) < 0) {
            keys.push(name);
            REPORT.SetData('initialization/data/keys', JSON.stringify(keys));
        }
    },

    // Pushes every saved array to the model again (without storing it again); the names it
    // pushed.
    restore: function () {
        var pushed = [];
        SavedData.keys().forEach(function (name) {
            var values = SavedData.numbers('initialization/data/' + name);
            if (!values)
                return;
            MODEL.SetData(name, values, false);
            pushed.push(name);
        });
        return pushed;
    },

    // The list of numbers saved as JSON at `path`; null when there is none or it holds
    // anything else.
    numbers: function (path) {
        var values = Convert.JSON_parse(String(REPORT.GetData(path) || ''));
        if (!(values instanceof Array))
            return null;
        for (var i = 0; i < values.length; ++i) {
            if (typeof values[i] !== 'number')
                return null;
        }
        return values;
    }
};

// The result table and the verdict of a page fed by the model, as the page objects
// "table_result" and "verdict"; with `keep` (EDIT mode) each update is saved in the report.
// `Table` is the table's kind (ResultTable when not given; ResultTableV2 for the accuracy
// computations).
function createResultViews(rows, options, keep, Table) {
    window.table_result = new (Table || ResultTable)('table_result', rows, options);
    window.verdict = new Verdict(table_result, ['verdict_result', 'header_verdict']);
    if (!keep)
        return;
    table_result.onUpdate = function (table) {
        REPORT.SetData('initialization/resultTable', table.toJSON());
    };
    verdict.onUpdate = function (v) {
        REPORT.SetData('initialization/verdict', v.value);
    };
}

// The SCPI every test step shares. Commands end with a line feed; the engine adds none.
var Analyzer = {
    POLL_MS: 400,

    // Defines trace i+1 as traces[i] = [parameter, format or ""], then shows the formats
    // asked for and selects trace 1.
    defineTraces: function (traces) {
        traces.forEach(function (trace, i) {
            ENGINE.send('CALCulate1:PARameter' + (i + 1) + ':DEFine ' + trace[0] + '\n');
        });
        traces.forEach(function (trace, i) {
            if (!trace[1])
                return;
            ENGINE.send('CALCulate1:PARameter' + (i + 1) + ':SELect\n');
            ENGINE.send('CALCulate1:SELected:FORMat ' + trace[1] + '\n');
        });
        ENGINE.send('CALCulate1:PARameter1:SELect\n');
    },

    // The `count` numbers the analyzer answers to `query`, or null when there are none to
    // use: the engine checks the answer as it arrives, and when it could not be read or the
    // link failed it has told the operator, closed the message window and cancelled the page.
    numbers: function (query, count) {
        var text = ENGINE.sendAndReadNumbers(query, count);
        return text ? convertAnalyzerDataToNumArray(text) : null;
    },

    // The frequency list of a sweep of `points` points, in Hz; null as for numbers.
    frequencies: function (points) {
        return Analyzer.numbers('SENSe1:FREQuency:DATA?\n', points);
    },

    // Waits for the operator to finish a calibration on the analyzer: polls until the
    // correction is on and its type (first field of "SENSe1:CORRection:TYPE1?") contains
    // `type`. Options: switchOffOthers (a finished calibration of another type is switched
    // off, with switchOffCommand when given), pauseOnlyWhenOn (the pause follows only a poll
    // that found the correction on), pollMs (the pause between polls, POLL_MS when not given),
    // ports (the calibration's ports, the further fields of the type answer, must be exactly
    // these).
    // True when the calibration is there, false when the operator cancelled or an answer could
    // not be used.
    waitCalibration: function (type, options) {
        options = options || {};
        var pause = options.pollMs > 0 ? options.pollMs : Analyzer.POLL_MS;
        var switchOff = options.switchOffCommand || 'SENSe1:CORRection:STATe 0';
        var portsMatch = function (fields) {
            if (!options.ports)
                return true;
            var given = fields.slice(1).map(function (f) { return f.replace(/^\s+|\s+$/g, ''); });
            return given.join(',') === options.ports.join(',');
        };
        for (;;) {
            if (isCanceled())
                return false;
            // An answer that is no state or no type ends the wait: the engine has told the
            // operator and closed the message window.
            var state = ENGINE.sendAndReadFlag('SENSe1:CORRection:STATe?\n');
            if (state === '' || isCanceled())
                return false;
            var on = state === '1';
            if (on) {
                var kind = ENGINE.sendAndReadText('SENSe1:CORRection:TYPE1?\n');
                if (kind === '')
                    return false;
                var fields = kind.split(',');
                if (fields[0].indexOf(type) >= 0 && portsMatch(fields))
                    return true;
                if (options.switchOffOthers)
                    ENGINE.send(switchOff + '\n');
            }
            if (on || !options.pauseOnlyWhenOn)
                ENGINE.sleepJs(pause, true);
        }
    },

    TERM_QUERY: 'SENSe1:CORRection:COEFficient:DATA? ',

    // The complex error term `term` of the port pair over `points` points as re,im pairs;
    // null as for numbers. `query` is the query's head, TERM_QUERY when not given (some
    // families ask with the short form "SENSe1:CORRection:COEFficient? ").
    term: function (term, a, b, points, query) {
        return Analyzer.numbers((query || Analyzer.TERM_QUERY) + term + ',' + a + ',' + b + '\n', 2 * points);
    },

    // Reads terms = [[term, a, b, name], ...] over `points` points into result[name]; true
    // when any complex value read has a magnitude below 1e-18, null when a term could not be
    // read (no further term is asked for then). `query` as for term.
    readTerms: function (result, terms, points, query) {
        var arrays = [];
        for (var i = 0; i < terms.length; ++i) {
            var t = terms[i];
            var values = Analyzer.term(t[0], t[1], t[2], points, query);
            if (values === null)
                return null;
            result[t[3]] = values;
            arrays.push(values);
        }
        return Analyzer.hasZeros(arrays);
    },

    // The frequencies and the terms [[term, a, b, name], ...] of a finished calibration over
    // `points` points: `cancel` when an answer could not be read (the engine told the
    // operator), `error` when a term holds zeros. `query` as for term.
    calibrationResult: function (terms, points, query) {
        var result = { frequency: Analyzer.frequencies(points) };
        if (result.frequency === null)
            return { cancel: true };
        var zeros = Analyzer.readTerms(result, terms, points, query);
        if (zeros === null)
            return { cancel: true };
        if (zeros)
            result.error = true;
        return result;
    },

    hasZeros: function (arrays) {
        for (var n = 0; n < arrays.length; ++n) {
            var list = arrays[n];
            for (var i = 0; i + 1 < list.length; i += 2) {
                if (!(Math.sqrt(list[i] * list[i] + list[i + 1] * list[i + 1]) >= 1e-18))
                    return true;
            }
        }
        return false;
    },

    // One sweep triggered from the bus; false unless "*OPC?" answers "1".
    singleSweep: function () {
        ENGINE.send('INITiate:CONTinuous 1\n');
        ENGINE.send('TRIGger:SEQuence:SOURce BUS\n');
        ENGINE.send('TRIGger:SEQuence:SINGle\n');
        return ENGINE.sendAndRead('*OPC?\n') === '1';
    },

    // The formatted data of trace `trace` over `points` points as number pairs; null as for
    // numbers.
    traceData: function (trace, points) {
        ENGINE.send('CALCulate1:PARameter' + trace + ':SELect\n');
        return Analyzer.numbers('CALCulate1:SELected:DATA:FDATa?\n', 2 * points);
    }
};

// One measurement button of a page that feeds the general model: shows `text` in the
// message window, runs `step` (a step function's result: arrays by name, `cancel`, `error`),
// and pushes and keeps the arrays when they are usable. `points` is the expected number of
// frequency points, or null for a step that returns no data. `push`, when given, takes the
// usable result (frequencies in MHz) and sends it to the model itself, instead of every array
// being pushed and kept under its own name. True when the step succeeded (and its data went
// to the model).
function runMeasurement(text, step, points, push) {
    qt_JSCanceled = false;
    ENGINE.ShowMessage(L('Information'), text);
    var result = step() || {};
    var close = function () {
        ENGINE.signalCloseMessage();
        qt_JSCanceled = false;
    };
    if (result.cancel) {
        close();
        return false;
    }
    if (result.error) {
        close();
        ENGINE.ShowMessage(L('Attention'), L('MeasurementZeros'), qt_Buttons.OK);
        return false;
    }
    var count = result.frequency instanceof Array ? result.frequency.length : -1;
    if (count < 0) {
        // Steps without a frequency list return complex arrays of re,im pairs.
        for (var name in result) {
            if (result[name] instanceof Array) {
                count = result[name].length / 2;
                break;
            }
        }
    }
    if (points === null) {
        // A step that leaves its result on the analyzer
        close();
        return true;
    }
    if (count !== points) {
        ENGINE.ShowMessage(L('Attention'), L('PointsMismatch'), qt_Buttons.OK);
        return false;
    }
    if (result.frequency instanceof Array)
        result.frequency = Convert.ArrayHzToMHz(result.frequency);
    MODEL.SetReCalcForced(false);
    if (push) {
        push(result);
    } else {
        for (var key in result) {
            if (result[key] instanceof Array && SavedData.NAME.test(key))
                SavedData.push(key, result[key]);
        }
    }
    // The arrays went to the computation's own thread in order; the forced recalculation
    // must queue behind them (a direct one could run before they arrive, compute the old
    // data and leave the model collecting silently), so it is asked for the same way.
    MODEL.SetReCalcForced(true);
    close();
    return true;
}

// Runs the step function `step` under the message `text`, closed once the step returns, and
// gives the step's result (arrays by name, `cancel`, `error`), an empty object for none.
function stepUnderMessage(text, step) {
    qt_JSCanceled = false;
    ENGINE.ShowMessage(L('Information'), text);
    var result = step() || {};
    ENGINE.signalCloseMessage();
    qt_JSCanceled = false;
    return result;
}

// Whether a step's result is of no use: the operator cancelled, or the analyzer measured
// zeros (the operator is told).
function stepRefused(result) {
    if (result.cancel)
        return true;
    if (result.error) {
        ENGINE.ShowMessage(L('Attention'), L('MeasurementZeros'), qt_Buttons.OK);
        return true;
    }
    return false;
}


// The name of the S-parameter of `receiver` and `source`: "S21", or with a point between the
// two port numbers when either has two digits ("S12.3"), so that the name reads one way only.
function constructSParameter(receiver, source) {
    var separator = receiver >= 10 || source >= 10 ? '.' : '';
    return 'S' + receiver + separator + source;
}

// Port `port` outputs `hz` (text) at zero span at the analyzer's default power: its reflection
// trace is defined and selected, the source power set to 0 dBm and the sweep narrowed to the
// frequency. `port` may also be the name of the trace's parameter, built by the page.
Analyzer.zeroSpan = function (port, hz) {
    Analyzer.defineTraces([[typeof port === 'string' ? port : constructSParameter(port, port), '']]);
    ENGINE.send('SOURce1:POWer:LEVel:IMMediate:AMPLitude 0\n');
    ENGINE.send('SENSe1:FREQuency:CENTer ' + hz + '\n');
    ENGINE.send('SENSe1:FREQuency:SPAN 0\n');
};

// A frequency in MHz as the whole number of hertz the analyzer is sent.
function hzText(mhz) {
    return String(Math.round(mhz * 1e6));
}

// The summary a page judged in the page itself leaves for the main table: the result table it
// saved below `base` ("item[<n>]/") under "initialization/resultTable", whose cells it wrote
// as finished texts, or `fallback()` (a ResultTable, or null for "NONE") while it has none.
function savedTableSummary(base, fallback) {
    var table = ResultTable.fromJSON(REPORT.GetData(base + 'initialization/resultTable'));
    if (!table && fallback)
        table = fallback();
    return {
        getTableResult: function () { return table ? [table.render()] : ['NONE']; },
        getVerdict: function () { return table ? table.verdict() : VERDICT_TYPE.EMPTY; }
    };
}

// The verdict of a table of rows judged in the page: EMPTY while a row has no value, else
// FAIL when one failed, else PASS. rows: [{filled, pass}].
function pageVerdict(rows) {
    if (rows.length === 0)
        return VERDICT_TYPE.EMPTY;
    var failed = false;
    for (var i = 0; i < rows.length; ++i) {
        if (!rows[i].filled)
            return VERDICT_TYPE.EMPTY;
        if (!rows[i].pass)
            failed = true;
    }
    return failed ? VERDICT_TYPE.FAIL : VERDICT_TYPE.PASS;
}

// The port list of a configuration: whole numbers from 1 (to `portCount` when given), each
// once; null otherwise, so that nothing but a port number reaches a command.
TemplateConfig.ports = function (list, portCount) {
    if (!(list instanceof Array) || list.length === 0)
        return null;
    var ports = [];
    for (var i = 0; i < list.length; ++i) {
        var port = configInteger(list[i]);
        if (!(port >= 1) || (portCount !== undefined && port > portCount) || ports.indexOf(port) >= 0)
            return null;
        ports.push(port);
    }
    return ports;
};

// The views of pages that judge their results themselves: the header, the table element
// "table_result" with the verdict line below it, the print view and the instruction view.
var JudgedPage = {
    layout: function (controls) {
        var body = document.body;
        PageHeader.create(body);
        PageHeader.fill();
        if (controls)
            body.appendChild(document.createElement('div')).id = 'controls';
        body.appendChild(document.createElement('div')).id = 'table_result';
        var verdictLine = body.appendChild(createTextElement('p', L('Verdict') + ': '));
        verdictLine.id = 'verdict_line';
        verdictLine.appendChild(document.createElement('span')).id = 'verdict_result';
    },

    showVerdict: function (verdict) {
        ['verdict_result', 'header_verdict'].forEach(function (id) {
            setVerdict(document.getElementById(id), verdict);
        });
    },

    finishPrint: function () {
        PrintLayout.arrange({ header_title: 'main_header', config_error: 'main_header', verdict_line: 'main_header' },
                            'header');
        REPORT.setPrintReady();
    },

    // The instruction view: the header, the operator instruction, and what `showProblems`
    // puts into "config_error" when the configuration is refused.
    instruction: function (showProblems) {
        var body = document.body;
        PageHeader.create(body);
        PageHeader.fill();
        var content = body.appendChild(document.createElement('div'));
        content.id = 'content';
        var instruction = content.appendChild(document.createElement('div'));
        instruction.id = 'instruction';
        instruction.className = 'tess_text';
        var text = REPORT.GetInstruction();
        if (text)
            instruction.innerHTML = text;
        showProblems();
        PrintLayout.arrange({ header_title: 'main_header', config_error: 'main_header' }, 'header');
        REPORT.setPrintReady();
    }
};
