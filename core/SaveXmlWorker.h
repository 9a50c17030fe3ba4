#pragma once

#include <QDomNode>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Writes snapshots of a report document to the report file, on the saving thread
// of an XmlSaver. A snapshot is a deep copy of the document element; the worker
// never sees the live document.
//
// Each save streams the text into a QSaveFile as UTF-8, a buffer at a time, and
// replaces the file only once the whole text is written, so the report on disk
// is always either the previous or the new complete file and the whole text is
// never held at once. A save whose stop flag is raised while the text is being
// written gives up at the next node and leaves the file as it was.
class SaveXmlWorker : public QObject
{
    Q_OBJECT

public:
    SaveXmlWorker(const QString &path, const QStringList &textOnlyTags, QObject *parent = nullptr);
    ~SaveXmlWorker() override;

    // Thread-safe: the saver lowers the flag from its own thread when it hands over a save.
    void lowerStop();
    bool isWorking() const;
    // Running number of the last snapshot that was written to the file (0: none yet).
    quint64 lastWrittenSerial() const;

    // The file text of a snapshot, as a save writes it (without the stop flag).
    static QString toFileText(const QDomNode &xml, const QStringList &textOnlyTags = {"vid_pid"});

    // Lets tests hold or slow the saving thread at fixed points. Called on the
    // thread that runs the save; never set by the program.
    struct TestHooks
    {
        std::function<void()> beforeNode;  // before each node is written
        std::function<void()> beforeWrite; // after the text is written, before the file is replaced
        std::function<void()> afterEnd;    // after a save that was not cut short announced its end
    };
    static void setTestHooks(const TestHooks &hooks);

public slots:
    // Serialises `xml` and replaces the file with it, unless stopped first.
    void savingToBuffer(const QDomNode &xml, quint64 serial = 0);
    void termineteSerialize();

signals:
    void savingFinished(bool interruptionRequested);
    // Emitted once for a run of consecutive failed saves; a successful save ends the run.
    void signalSaveFailed(const QString &path, const QString &reason);

private:
    enum class Escape { Text, Attribute, Comment };

    // Where the text goes: kept whole (no device), or handed to the device as UTF-8
    // whenever a buffer's worth has gathered.
    class Output
    {
    public:
        explicit Output(QIODevice *device = nullptr);
        void append(QChar c)
        {
            m_buffer += c;
            check();
        }
        void append(QLatin1String text)
        {
            m_buffer += text;
            check();
        }
        void append(const QString &text)
        {
            m_buffer += text;
            check();
        }
        void append(const QChar *text, int size)
        {
            m_buffer.append(text, size);
            check();
        }
        // Writes what has gathered; unless final, a high surrogate at the end waits for
        // its partner, so that the bytes are those of the whole text encoded at once.
        void flush(bool final);
        bool failed() const { return m_failed; }
        QString &text() { return m_buffer; }

    private:
        void check()
        {
            if (m_device && m_buffer.size() >= kChunk)
                flush(false);
        }

        static constexpr int kChunk = 1 << 16;
        QIODevice *m_device;
        QString m_buffer;
        bool m_failed = false;
    };

    // Writes the file text; false when the stop flag cut it short.
    bool buildText(const QDomNode &xml, Output &out);
    void serializeXmlNode(QDomNode node, Output &out, const QString &indent, bool inlineContent);
    void serializeElement(const QDomElement &element, Output &out, const QString &indent, bool inlineContent);
    void appendEscaped(Output &out, const QString &value, Escape mode);
    bool writeFile(const QDomNode &xml, quint64 serial, const std::function<void()> &beforeWrite);
    void reportFailure(const QString &reason);
    void warnReplacedCharacters() const;

    const QString m_path;
    const QStringList m_textOnlyTags;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_working{false};
    std::atomic<quint64> m_lastWritten{0};
    bool m_failing = false;        // the last save failed (saving thread only)
    int m_replacedCharacters = 0;  // characters not allowed in XML, in the current save
    std::function<void()> m_beforeNode;
};
