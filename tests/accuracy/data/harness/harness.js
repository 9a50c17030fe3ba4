// A test page of the accuracy tests, reduced to what reaches MODEL: the page script calls its
// slots by name, registers its script objects for the result table, and draws the rows the
// table object fetches when the view tells it to update.

// Runs one call written as page script ("MODEL.setThru(0, [1, 2], [3], [4])") and tells what
// came of it: a script error (no such slot, no overload for that many arguments) is an
// answer too.
function tryCall(text) {
    try {
        var result = eval(text);
        return { ok: true, result: result === undefined ? null : result };
    } catch (e) {
        return { ok: false, error: String(e) };
    }
}

// The result table as the page shows it: one line per row key, the cells' values as text.
var tableRows = {
    updates: 0,
    Update: function (name) {
        var table = MODEL.GetNewData(name);
        var data = table.data || {};
        var key;
        this.updates += 1;
        for (key in data) {
            if (data.hasOwnProperty(key))
                drawRow(key, data[key]);
        }
    }
};

function cellText(row, name) {
    var cell = row[name];
    return cell === undefined || cell === null ? "" : String(cell.value);
}

function drawRow(key, row) {
    var table = document.getElementById("rows");
    var line = document.getElementById("row_" + key);
    var texts = [key, String(row.port), String(row.num_point), cellText(row, "loLim"), cellText(row, "res"),
        cellText(row, "hiLim"), cellText(row, "ver")];
    var i;
    var cell;
    if (!line) {
        line = document.createElement("tr");
        line.id = "row_" + key;
        table.appendChild(line);
    }
    while (line.firstChild)
        line.removeChild(line.firstChild);
    for (i = 0; i < texts.length; i += 1) {
        cell = document.createElement("td");
        cell.textContent = texts[i];
        line.appendChild(cell);
    }
}

// The drawn rows, each as its cells' texts.
function drawnRows() {
    var lines = document.getElementById("rows").getElementsByTagName("tr");
    var rows = [];
    var cells;
    var row;
    var i;
    var j;
    for (i = 0; i < lines.length; i += 1) {
        cells = lines[i].getElementsByTagName("td");
        row = [];
        for (j = 0; j < cells.length; j += 1)
            row.push(cells[j].textContent);
        rows.push(row);
    }
    return rows;
}

// Rows [start, stop, values...] as the flat list the slots take.
function flat(rows) {
    var list = [];
    var i;
    for (i = 0; i < rows.length; i += 1)
        list = list.concat(rows[i]);
    return list;
}

// `points` complex values z as the flat list [re, im, re, im, ...].
function complexList(points, re, im) {
    var list = [];
    var i;
    for (i = 0; i < points; i += 1)
        list.push(re, im);
    return list;
}

// Measured dB and degrees as a flat complex list (the Smith chart's trace).
function smith(mg, ph) {
    var list = [];
    var i;
    var r;
    for (i = 0; i < mg.length; i += 1) {
        r = Math.pow(10, mg[i] / 20);
        list.push(r * Math.cos(ph[i] * Math.PI / 180), r * Math.sin(ph[i] * Math.PI / 180));
    }
    return list;
}

// The accuracy test of a two-port analyzer without errors as its page runs it, one step per
// operator action: set-up, calibrations, thru, receivers, attenuators, shorts. Each step ends
// with MODEL.update(); the view then has the table object fetch and draw the changed rows.
function accuracyFlow(run) {
    var n = run.grid.length;
    var zero = complexList(n, 0, 0);
    var one = complexList(n, 1, 0);
    var keys = [];
    var key;
    for (key in run.rows) {
        if (run.rows.hasOwnProperty(key))
            keys.push(key);
    }
    return [
        function () {
            var a;
            MODEL.setFrequency(run.grid);
            MODEL.setReflectionLowLimit(run.low_limit);
            MODEL.setResidualParameters(flat(run.residual));
            MODEL.setBaseCalibrationKit(flat(run.kit.ED), flat(run.kit.ES), flat(run.kit.EL), flat(run.kit.ER),
                flat(run.kit.ET));
            MODEL.setUncertaintiesData("attenuator", flat(run.attenuator_unc));
            MODEL.setUncertaintiesData("short", flat(run.short_unc), 0);
            MODEL.init(2, 2, false, 2, 0, true, true, 1, 0);
            MODEL.regObserver("tableRows", "table_result", { string_res: keys });
            for (a = 0; a < 2; a += 1)
                MODEL.setLimit("transmission", a, flat(run.bands), flat(run.settings));
            MODEL.setLimit("low_reflection", 0, flat(run.bands), flat(run.settings));
            MODEL.setLimit("high_reflection", 0, flat(run.bands), []);
            MODEL.clear();
        },
        function () {
            var port;
            for (port = 0; port < 2; port += 1) {
                MODEL.setCalibration(port, 0, zero, zero, one);
                MODEL.setCalibration(port, 1, zero, zero, one);
            }
        },
        function () {
            MODEL.setThru(0, zero, one, one);
            MODEL.setThru(1, zero, one, one);
        },
        function () {
            MODEL.setReceiver(0, one, zero);
            MODEL.setReceiver(1, one, zero);
            if (MODEL.getTXYZCalibration(0, 1).error !== undefined)
                throw new Error("no two-port terms after the receivers");
        },
        function () {
            var f = run.file;
            var a;
            var port;
            var m;
            MODEL.setLoadAttenuator(f.frequency, f.s11mg, f.s11ph, f.s21mg, f.s21ph, f.s12mg, f.s12ph, f.s22mg,
                f.s22ph);
            for (a = 0; a < 2; a += 1) {
                for (port = 0; port < 2; port += 1) {
                    m = run.attenuators[a][String(port)];
                    MODEL.setAttenuator(port, a, m.r_mg, m.r_ph, m.t_mg, m.t_ph);
                }
            }
        },
        function () {
            var port;
            var m;
            var s;
            MODEL.setLoadShort(0, run.short_file.frequency, run.short_file.mg, run.short_file.ph);
            for (port = 0; port < 2; port += 1) {
                m = run.shorts[String(port)];
                s = smith(m.mg, m.ph);
                MODEL.setShort(port, 0, s, s, m.mg, m.ph);
            }
        }
    ];
}

var flow = [];

// Loads a run; runStep(i) then runs step i and asks for the update.
function loadFlow(run) {
    flow = accuracyFlow(run);
    return flow.length;
}

function runStep(i) {
    var answer = tryCall("flow[" + i + "]()");
    if (answer.ok)
        MODEL.update();
    return answer;
}
