/*
 * Keeps a log of received lines in a bounded list and, once open() has succeeded, also in a
 * tab-separated file that readFile() can parse back. record() feeds both, while the queries and
 * clear() work on the list alone, so the file may hold more than they report.
 */
#include "SimTranscript.h"

namespace {
// In the order of SimTranscript::Flag, whose value is the index. Writing and reading both rely on
// it, and readFile() has the count of 5 written out.
const char *const FlagNames[] = {"ok", "unknown", "error", "refused", "control"};
}

bool SimTranscript::open(const QString &path, QString *error)
{
    m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("Cannot write the transcript %1: %2").arg(path, m_file.errorString());
        return false;
    }
    return true;
}

void SimTranscript::record(qint64 ms, int connection, Flag flag, const QByteArray &text)
{
    Entry entry{ms, connection, flag, text};
    // At the limit the oldest entry makes room, so commands() and flaggedCount() cover only what
    // is still held.
    if (m_entries.size() >= MaxEntries)
        m_entries.removeFirst();
    m_entries.append(entry);
    if (m_file.isOpen()) {
        m_file.write(QByteArray::number(ms) + '\t' + QByteArray::number(connection) + '\t' + flagName(flag) + '\t');
        m_file.write(text);
        m_file.write("\n");
        m_file.flush();   // readable while the simulator runs
    }
}

void SimTranscript::clear()
{
    m_entries.clear();
}

QList<QByteArray> SimTranscript::commands() const
{
    QList<QByteArray> result;
    for (const Entry &e : m_entries) {
        if (e.flag != Control)
            result.append(e.text);
    }
    return result;
}

int SimTranscript::flaggedCount() const
{
    int count = 0;
    for (const Entry &e : m_entries) {
        if (e.flag == Unknown || e.flag == Error || e.flag == Refused)
            ++count;
    }
    return count;
}

QByteArray SimTranscript::flagName(Flag flag)
{
    return FlagNames[int(flag)];
}

bool SimTranscript::readFile(const QString &path, QList<Entry> *entries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QList<Entry> result;
    const QByteArray data = file.readAll();
    int pos = 0;
    while (pos < data.size()) {
        int end = data.indexOf('\n', pos);
        // A last record without its line end, as when writing was cut short, fails the whole read.
        if (end < 0)
            return false;
        const QByteArray record = data.mid(pos, end - pos);
        pos = end + 1;
        // The text is the last field and may itself hold tabs.
        const int t1 = record.indexOf('\t');
        // For "12\t1\tok\tFREQ 1" the tabs are at 2, 4 and 7, giving 12, 1, "ok" and the text from
        // position 8.
        const int t2 = record.indexOf('\t', t1 + 1);
        const int t3 = record.indexOf('\t', t2 + 1);
        if (t1 < 0 || t2 < 0 || t3 < 0)
            return false;
        Entry e;
        bool okMs = false, okConnection = false;
        e.ms = record.left(t1).toLongLong(&okMs);
        e.connection = record.mid(t1 + 1, t2 - t1 - 1).toInt(&okConnection);
        const QByteArray flag = record.mid(t2 + 1, t3 - t2 - 1);
        int f = 0;
        while (f < 5 && flag != FlagNames[f])
            ++f;
        // f reaches 5 when no name matched. `entries` is assigned only after the last record, so a
        // failure leaves the caller's list as it was.
        if (!okMs || !okConnection || f == 5)
            return false;
        e.flag = Flag(f);
        e.text = record.mid(t3 + 1);
        result.append(e);
    }
    *entries = result;
    return true;
}
