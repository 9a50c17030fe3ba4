"""The program started as the desktop starts it: command lines with Cyrillic letters and blanks,
under a UTF-8 locale and under a comma locale. Each run gets a home of its own whose analyzer
address list points at a closed port, so that no search reaches a real analyzer.

Usage: launcher_e2e.py <path of the Tessara program>
"""

import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = None
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The core checks an opened report against the analyzer once it has read the file.
REPORT_READ = "compareCurrentDeviceWithOpened: currenDevice: "
ANSI = re.compile(r"\x1b\[[0-9;]*m")
INTERACTIVE = "main: interactive start"
NOTHING_TO_OPEN = ("main: a single action needs a report to open (-rm -open:<report> or -open) or a new report "
                   "(-new -type:<device>); starting interactively")
LOCALES = ("C.UTF-8", "ru_RU.UTF-8")


def closed_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def installed_locales():
    out = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower()
    return {name.replace("utf8", "utf-8") for name in out.split()}


class Run:
    """One start of the program; collects its console lines until a line starting with each text
    of `until` appeared and `ready` (when given) returns true, the program ended, or the time ran
    out, then ends it."""

    def __init__(self, home, args, locale, until=(), timeout=20.0, ready=None, extra_env=None):
        env = dict(os.environ)
        env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
            "QT_QPA_PLATFORM": "offscreen",
            "LANG": locale,
            "LC_ALL": locale,
        })
        env.update(extra_env or {})
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        self.process = subprocess.Popen([PROGRAM] + args, cwd=home, env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)
        self.lines = []
        self.raw = []  # the lines with their level word
        self.returncode = None
        pending = list(until)
        deadline = time.monotonic() + timeout
        os.set_blocking(self.process.stdout.fileno(), False)
        buffer = b""
        while True:
            chunk = self.process.stdout.read()
            if chunk:
                buffer += chunk
                *complete, buffer = buffer.split(b"\n")
                for raw in complete:
                    line = ANSI.sub("", raw.decode("utf-8"))
                    self.raw.append(line)
                    line = re.sub(r"^(Debug|Warning|Critical|Info|Fatal): ", "", line)
                    self.lines.append(line)
                    pending = [wanted for wanted in pending if not line.startswith(wanted)]
            if (until or ready) and not pending and (ready is None or ready()):
                break
            if self.process.poll() is not None and not chunk:
                self.returncode = self.process.returncode
                break
            if time.monotonic() > deadline:
                break
            time.sleep(0.02)
        if self.returncode is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()

    def text(self):
        return "\n".join(self.lines)


class LauncherTest(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="tessara_e2e_")
        self.fresh_settings()
        self.reports = os.path.join(self.home, "Отчёты за март")
        os.makedirs(self.reports)
        self.report = os.path.join(self.reports, "ZN1103 21000001 (15_03_2026).orf")
        # A report of the shipped analyzer folder, under a name with Cyrillic letters and blanks.
        shutil.copy(os.path.join(SOURCE_DIR, "devices", "ZN1103", "periodic.orf"), self.report)

    def fresh_settings(self):
        """The settings file of a first start: configuration "periodic", no analyzer to reach."""
        config = os.path.join(self.home, "config", "Tessara")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "Tessara.ini"), "w", encoding="utf-8") as ini:
            ini.write("[periodic]\nanalyzer\\addresses=127.0.0.1:%d\n" % closed_port())

    def tearDown(self):
        shutil.rmtree(self.home, ignore_errors=True)

    def test_command_lines(self):
        path = self.report
        table = [
            # (name, arguments, lines that must appear, lines that must not)
            ("file association", ["-EN", "-rm", "-open:" + path],
             ["reportPath: " + path, 'main: opening the report "%s"' % path, REPORT_READ], [INTERACTIVE]),
            ("new report of a type", ["-new", "-type:ZN1103"],
             ['main: starting a new report for "ZN1103"'], [INTERACTIVE]),
            ("a path with -new only opens", ["-new", "-type:ZN1103", "-rm", "-open:" + path],
             ['main: opening the report "%s"' % path, REPORT_READ], ['main: starting a new report for "ZN1103"']),
            ("type alone", ["-type:ZN1103"], [NOTHING_TO_OPEN, INTERACTIVE], []),
            ("path without -rm", ["-open:" + path], [NOTHING_TO_OPEN, INTERACTIVE], []),
            ("-new across two arguments", ["-ne", "w"], [INTERACTIVE], [NOTHING_TO_OPEN]),
            ("switch as a prefix", ["-newer", "-rmx", "-open:" + path], [NOTHING_TO_OPEN, INTERACTIVE], []),
            ("nothing", [], [INTERACTIVE], []),
            ("developer values ignored", ["-mode:factory_brim", "-RU", "-demo"],
             ["main: configuration periodic, locale 0, demo off", INTERACTIVE], []),
            ("developer values in debug mode", ["-debug", "-mode:factory_brim", "-RU", "-demo"],
             ["main: configuration factory_brim, locale 1, demo on", INTERACTIVE], []),
            ("developer values as prefixes", ["-debug", "-RUS", "-demonstration", "x-mode:TEST"],
             ["main: configuration periodic, locale 0, demo off", INTERACTIVE], []),
        ]
        for locale in LOCALES:
            for name, args, expected, absent in table:
                with self.subTest(locale=locale, case=name):
                    # -mode: in debug mode changes the stored configuration.
                    self.fresh_settings()
                    run = Run(self.home, args, locale, until=expected)
                    for wanted in expected:
                        self.assertTrue(any(line.startswith(wanted) for line in run.lines),
                                        "missing %r in:\n%s" % (wanted, run.text()))
                    for line in absent:
                        self.assertNotIn(line, run.lines, run.text())
                    self.assertFalse(any("Received bad filename" in line for line in run.lines), run.text())

    def test_developer_tools_fail_without_a_window(self):
        # The run tree has no template sources and no certificate list: both tools fail, say
        # so with their result and end without a window.
        program_folder = os.path.dirname(PROGRAM)
        self.assertFalse(os.path.exists(os.path.join(program_folder, "templates")))
        certificates = os.path.join(program_folder, "..", "Corvex", "data", "resource",
                                    "certificate_devices_periodic.xml")
        for args, tool, result in ((["-RCC"], "RCC", 1), (["-EQP"], "EQP", -1), (["-debug", "-EQP"], "EQP", -1)):
            with self.subTest(args=args):
                if tool == "EQP" and os.path.exists(certificates):
                    self.skipTest("the run tree holds a certificate list: -EQP would write into it")
                run = Run(self.home, args, "C.UTF-8", timeout=30)
                self.assertEqual(run.returncode, 1, run.text())
                self.assertIn("Create %s: Error: %d" % (tool, result), run.lines)
                self.assertTrue(any(line.startswith("Time: ") for line in run.lines), run.text())
                self.assertNotIn(INTERACTIVE, run.lines)

    def test_start_logs_only_real_warnings(self):
        # No VISA library on this machine, no custom colour scheme in the run tree, and the
        # simulated analyzer at the stored address: the program finds it and loads its report
        # configuration. None of that is wrong, so nothing is logged at warning level or above
        # and warning.log stays empty; the missing VISA library is one information line.
        program_folder = os.path.dirname(PROGRAM)
        self.assertFalse(os.path.exists(os.path.join(program_folder, "..", "Corvex", "data", "resource",
                                                     "style configs", "custom.xml")))
        sim = subprocess.Popen([os.path.join(program_folder, "vna-sim"), "--port", "0"], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
        try:
            listening = sim.stdout.readline().decode()
            port = re.match(r"vna-sim listening on 127\.0\.0\.1:(\d+)", listening)
            self.assertTrue(port, listening)
            with open(os.path.join(self.home, "config", "Tessara", "Tessara.ini"), "w", encoding="utf-8") as ini:
                ini.write("[periodic]\nanalyzer\\addresses=127.0.0.1:%s\n" % port.group(1))
            debug_log = os.path.join(self.home, "debug.log")
            loaded = "firstScreen::DetectResult: full report path: "

            def configuration_loaded():
                if not os.path.exists(debug_log):
                    return False
                with open(debug_log, encoding="utf-8", errors="replace") as log:
                    return loaded in log.read()

            # Qt's own handler, before the program's is installed, then names the level too.
            pattern = "%{if-warning}Warning: %{endif}%{if-critical}Critical: %{endif}%{if-fatal}Fatal: %{endif}%{message}"
            run = Run(self.home, ["-logfile"], "C.UTF-8", ready=configuration_loaded, timeout=60.0,
                      extra_env={"QT_MESSAGE_PATTERN": pattern})
        finally:
            sim.terminate()
            sim.wait(10)
            sim.stdout.close()
        self.assertTrue(configuration_loaded(), run.text())
        with open(debug_log, encoding="utf-8", errors="replace") as log:
            logged = log.read()
        levels = re.compile(r"^\[[^]]*\] (Warning|Critical|Fatal): ", re.M)
        self.assertEqual(levels.findall(logged), [], logged)
        warnings = os.path.join(self.home, "warning.log")
        self.assertFalse(os.path.exists(warnings) and os.path.getsize(warnings) > 0,
                         open(warnings, encoding="utf-8", errors="replace").read() if os.path.exists(warnings) else "")
        # Before the log file is set up the lines go to the console only.
        self.assertEqual([line for line in run.raw if re.match(r"(Warning|Critical|Fatal): ", line)], [], run.text())
        self.assertIn("VISA library not found: GPIB instruments unavailable", run.lines)

    def test_comma_locale_is_installed(self):
        # The comma-locale runs above need it: a missing locale fails instead of passing unseen.
        self.assertIn("ru_ru.utf-8", installed_locales(), "ru_RU.UTF-8 is not generated: run scripts/bootstrap")


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
