/*
 * Runs a short Python script on a batch of HTML tables and hands back whatever it complains about.
 * The script travels on the command line, the tables go to its standard input as a JSON array, and
 * its output becomes the result. A process that fails to start or to finish also yields text, so a
 * caller can treat an empty string as the only success.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>

// Python's HTML parser (the outside reference) reads each of `tables` and reports, one line per
// problem, elements that are not properly nested or closed, tags other than those of the
// instruction tables, and tables of fewer than `minCells` cells. Empty when all is well.
inline QString htmlTableProblems(const QString& python, const QStringList& tables, int minCells)
{
    QProcess check;
    // The script keeps a stack of open tags, and br is left off it because it has no end tag. One
    // mistake can give several lines: for "<td><div></td>" the end tag pops div, which reports
    // "unbalanced </td>", and the td still on the stack is then reported as unclosed. Tables are
    // numbered from 0.
    check.start(python, {"-c", "import json, sys\n"
                               "from html.parser import HTMLParser\n"
                               "class Check(HTMLParser):\n"
                               "    def __init__(self):\n"
                               "        super().__init__(); self.stack = []; self.bad = []; self.cells = 0\n"
                               "    def handle_starttag(self, tag, attrs):\n"
                               "        if tag == 'br': return\n"
                               "        if tag not in ('table', 'thead', 'tbody', 'tr', 'td', 'div', 'span'):\n"
                               "            self.bad.append('unexpected <%s>' % tag)\n"
                               "        if tag == 'td': self.cells += 1\n"
                               "        self.stack.append(tag)\n"
                               "    def handle_endtag(self, tag):\n"
                               "        if not self.stack or self.stack.pop() != tag:\n"
                               "            self.bad.append('unbalanced </%s>' % tag)\n"
                               "bad = []\n"
                               "minimum = int(sys.argv[1])\n"
                               "for n, table in enumerate(json.load(sys.stdin)):\n"
                               "    c = Check(); c.feed(table); c.close()\n"
                               "    if c.stack: c.bad.append('unclosed %s' % c.stack)\n"
                               "    if c.cells < minimum: c.bad.append('only %d cells' % c.cells)\n"
                               "    bad += ['table %d: %s' % (n, b) for b in c.bad]\n"
                               "print('\\n'.join(bad))\n",
                         QString::number(minCells)});
    if (!check.waitForStarted())
        return QStringLiteral("%1 did not start").arg(python);
    check.write(QJsonDocument(QJsonArray::fromStringList(tables)).toJson());
    // json.load reads until end of input, so without closing the channel the script would wait
    // until the timeout below.
    check.closeWriteChannel();
    if (!check.waitForFinished(30000))
        return QStringLiteral("the check did not finish");
    // Standard error is included so that a Python traceback counts as a problem instead of passing
    // as an empty result.
    return QString::fromUtf8(check.readAllStandardError() + check.readAllStandardOutput()).trimmed();
}
