#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// Every line the simulator received, in order: when, on which connection, how it went.
// Kept in memory (the most recent MaxEntries) and, when a file is named, written to it as
// one record per line: "<ms>\t<connection>\t<flag>\t<text>\n", the text byte for byte as
// received without its line end.
class SimTranscript
{
public:
    enum Flag {
        Ok,        // a system command that ran
        Unknown,   // a header the simulator does not know
        Error,     // a known command that was refused (bad argument, missing file, ...)
        Refused,   // not run: the connection was dropped or refused on it (faults)
        Control,   // a test control line
    };
    struct Entry {
        qint64 ms = 0;
        int connection = 0;
        Flag flag = Ok;
        QByteArray text;
    };
    static constexpr int MaxEntries = 100000;

    // Starts the file afresh. False with a reason when it cannot be written.
    bool open(const QString &path, QString *error);

    void record(qint64 ms, int connection, Flag flag, const QByteArray &text);
    void clear();

    const QList<Entry> &entries() const { return m_entries; }
    // The texts of the system's lines (control lines left out), in order.
    QList<QByteArray> commands() const;
    // System lines flagged Unknown, Error or Refused.
    int flaggedCount() const;

    static QByteArray flagName(Flag flag);
    // Reads a transcript file back. False when it cannot be read or a record is malformed.
    static bool readFile(const QString &path, QList<Entry> *entries);

private:
    QList<Entry> m_entries;
    QFile m_file;
};
