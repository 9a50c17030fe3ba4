#pragma once

#include <QDomNode>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Writes snapshots of a report document to the report file, on the saving thread
// of an XmlSaver. A snapshot is a deep copy of the document element; the worker
// never sees the live document.
//
// Each save builds the whole text first and then replaces the file through
// QSaveFile, so the report on disk is always either the previous or the new
// complete file. A save whose stop flag is raised while the text is being built
// gives up at the next node and leaves the file as it was.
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
        std::function<void()> beforeWrite; // after the text is built, before the file is replaced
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

    // Builds the file text; false when the stop flag cut it short.
    bool buildText(const QDomNode &xml, QString &text);
    void serializeXmlNode(QDomNode node, QString &out, const QString &indent, bool inlineContent);
    void serializeElement(const QDomElement &element, QString &out, const QString &indent, bool inlineContent);
    void appendEscaped(QString &out, const QString &value, Escape mode);
    bool writeFile(const QString &text, quint64 serial);
    void reportFailure(const QString &reason);

    const QString m_path;
    const QStringList m_textOnlyTags;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_working{false};
    std::atomic<quint64> m_lastWritten{0};
    bool m_failing = false;        // the last save failed (saving thread only)
    int m_replacedCharacters = 0;  // characters not allowed in XML, in the current save
    std::function<void()> m_beforeNode;
};
