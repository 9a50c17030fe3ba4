#!/usr/bin/python3
"""Checks the viewer maps that tst_VNAViewer wrote as JSON against the shapes a page reads.

Usage: check_viewer_json.py <folder with plot.json, table.json, table_v2.json>
Prints every difference and exits with 1 when there is one.
"""
import json
import os
import sys

errors = []


def check(condition, text):
    if not condition:
        errors.append(text)


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def check_plot(plot):
    check(set(plot) == {"limits", "data", "data_turn_ph_load", "data_turn_ph_meas", "freq", "info",
                        "max_markers", "user_markers"}, "plot keys: %s" % sorted(plot))
    check(sorted(plot["limits"]) == ["0", "1", "2"], "plot limits: %s" % sorted(plot["limits"]))
    for group in ("data", "data_turn_ph_load", "data_turn_ph_meas"):
        check(sorted(plot[group], key=int) == [str(i) for i in range(16)], "plot %s keys" % group)
        for key, values in plot[group].items():
            check(isinstance(values, list) and all(is_number(v) for v in values), "plot %s %s" % (group, key))
    check(all(is_number(v) for v in plot["freq"]), "plot freq")
    check(plot["info"] == ["plots.a", "plots.b"], "plot info: %s" % plot["info"])
    for family in ("max_markers", "user_markers"):
        check(sorted(plot[family], key=int) == [str(i) for i in range(15)], "plot %s keys" % family)
        for key, record in plot[family].items():
            check(set(record) == {"freq_l", "freq_r", "frequency", "value", "reference", "error", "limit"}
                  and all(is_number(v) for v in record.values()), "plot %s %s: %s" % (family, key, record))
    check(plot["max_markers"]["0"]["frequency"] == 2 and plot["max_markers"]["0"]["value"] == 5,
          "plot max marker 0: %s" % plot["max_markers"]["0"])


def check_table(table):
    check(table["info"] == ["table_result"], "table info")
    check(table["verdict"] == "pass", "table verdict: %s" % table["verdict"])
    check(table["row_0"] == {"ver": True, "res": -40.5, "freq": 10, "port": 1}, "table row_0: %s" % table["row_0"])
    check(table["row_1"].get("res", "missing") is None, "table row_1 res: %s" % table["row_1"])


def check_table_v2(table):
    check(set(table) == {"info", "verdict", "data"}, "v2 keys: %s" % sorted(table))
    check(table["verdict"] == "pass_intermediate", "v2 verdict: %s" % table["verdict"])
    for key, row in table["data"].items():
        check(set(row) == {"id", "port", "num_point", "freq", "ref", "k", "loLim", "res", "hiLim", "mu", "ver"},
              "v2 row %s keys: %s" % (key, sorted(row)))
        check(row["id"] == key, "v2 row id")
        for cell in ("loLim", "res", "hiLim", "mu", "ver"):
            c = row[cell]
            check(set(c) == {"value", "key", "key_string"} and isinstance(c["key"], int)
                  and isinstance(c["key_string"], str), "v2 row %s cell %s: %s" % (key, cell, c))
    check(table["data"]["a_0"]["ver"]["value"] == "pass", "v2 a_0 ver")
    check(table["data"]["b_0"]["ver"]["value"] is None, "v2 b_0 ver value")


def main():
    folder = sys.argv[1]
    load = lambda name: json.load(open(os.path.join(folder, name)))
    check_plot(load("plot.json"))
    check_table(load("table.json"))
    check_table_v2(load("table_v2.json"))
    for e in errors:
        print(e)
    sys.exit(1 if errors else 0)


if __name__ == "__main__":
    main()
