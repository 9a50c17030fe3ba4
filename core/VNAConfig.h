#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <memory>

class QTimer;
class XmlSaver;

// The report document of an open report: the whole report as one DOM document,
// edited in place by the engine and the pages, and saved to its report file in
// the background after each change.
class VNAConfig
{
public:
    VNAConfig();
    ~VNAConfig();
    VNAConfig(const VNAConfig &) = delete;
    VNAConfig &operator=(const VNAConfig &) = delete;

    QDomDocument *document();
    QDomElement documentElement() const;
    // Shares `document`, as DOM documents do.
    void setDocument(const QDomDocument &document);

    QString getFullPath() const;
    // Points every later save at `path` and creates its folder. A save still
    // owed to the previous file is written there first, with the document as it
    // is now.
    void setFullPath(const QString &path);
    // Forgets the path: nothing is saved until a path is set again. A save still owed
    // to the previous file is written there first.
    void clearFullPath();
    // Asks for a background save and returns at once.
    void save();
    // Asks for a background save within kSaveDelayMs: measured values reach the file while
    // the operator is still on the page, and the writes of one burst share one save.
    // Nothing happens before a path is set.
    void saveSoon();
    static constexpr int kSaveDelayMs = 500;

    // The saver of the current path (null before a path is set). It is replaced
    // by each setFullPath: connect to its signalSaveFailed again after that.
    XmlSaver *getSaver() const;

private:
    // Hands a pending saveSoon to the saver now (before the saver is replaced or destroyed).
    void flushPendingSave();

    std::unique_ptr<XmlSaver> m_saver;
    std::unique_ptr<QTimer> m_saveTimer; // the pending saveSoon
    QDomDocument m_document;
    QString m_fullPath;
};
