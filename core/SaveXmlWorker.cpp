#include "SaveXmlWorker.h"

#include <QDebug>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QThread>

namespace {

QMutex hooksMutex;
SaveXmlWorker::TestHooks testHooks;

SaveXmlWorker::TestHooks currentTestHooks()
{
    QMutexLocker lock(&hooksMutex);
    return testHooks;
}

bool interruptionRequested()
{
    return QThread::currentThread()->isInterruptionRequested();
}

const QString declaration = QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>");
const QChar replacementCharacter(0xFFFD);

} // namespace

SaveXmlWorker::SaveXmlWorker(const QString &path, const QStringList &textOnlyTags, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_textOnlyTags(textOnlyTags)
{
    setObjectName(QStringLiteral("XmlSaver"));
}

SaveXmlWorker::~SaveXmlWorker() = default;

void SaveXmlWorker::lowerStop()
{
    m_stop.store(false);
}

bool SaveXmlWorker::isWorking() const
{
    return m_working.load();
}

quint64 SaveXmlWorker::lastWrittenSerial() const
{
    return m_lastWritten.load();
}

void SaveXmlWorker::setTestHooks(const TestHooks &hooks)
{
    QMutexLocker lock(&hooksMutex);
    testHooks = hooks;
}

QString SaveXmlWorker::toFileText(const QDomNode &xml, const QStringList &textOnlyTags)
{
    SaveXmlWorker writer(QString(), textOnlyTags);
    QString text;
    writer.buildText(xml, text);
    return text;
}

void SaveXmlWorker::termineteSerialize()
{
    m_stop.store(true);
}

void SaveXmlWorker::savingToBuffer(const QDomNode &xml, quint64 serial)
{
    m_working.store(true);
    const TestHooks hooks = currentTestHooks();
    m_beforeNode = hooks.beforeNode;

    QString text;
    const bool complete = buildText(xml, text);
    m_beforeNode = nullptr;
    if (!complete) {
        // Cancelled: a newer request follows, the file stays as it is.
        m_stop.store(false);
        m_working.store(false);
        emit savingFinished(interruptionRequested());
        return;
    }

    if (m_replacedCharacters > 0) {
        qWarning().noquote() << QStringLiteral("SaveXmlWorker::savingToBuffer(): %1 characters not allowed in XML "
                                               "were written as U+FFFD.")
                                    .arg(m_replacedCharacters);
    }
    if (xml.isNull()) {
        // A declaration alone is no XML document; keep whatever the file holds.
        qWarning().noquote() << "SaveXmlWorker::savingToBuffer(): The report has no root element, nothing written.";
    } else {
        if (hooks.beforeWrite)
            hooks.beforeWrite();
        writeFile(text, serial);
    }

    m_stop.store(false);
    m_working.store(false);
    emit savingFinished(interruptionRequested());
    if (hooks.afterEnd)
        hooks.afterEnd();
}

bool SaveXmlWorker::buildText(const QDomNode &xml, QString &text)
{
    m_replacedCharacters = 0;
    text = declaration;
    serializeXmlNode(xml, text, QString(), false);
    return !m_stop.load();
}

// Writes `node` and its following siblings. Inline content (the content of an
// element that holds text) gets no line breaks or indentation, which would
// otherwise become part of its text.
void SaveXmlWorker::serializeXmlNode(QDomNode node, QString &out, const QString &indent, bool inlineContent)
{
    for (; !node.isNull(); node = node.nextSibling()) {
        if (m_beforeNode)
            m_beforeNode();
        if (m_stop.load())
            return;
        switch (node.nodeType()) {
        case QDomNode::ElementNode:
            serializeElement(node.toElement(), out, indent, inlineContent);
            break;
        case QDomNode::TextNode:
        case QDomNode::CDATASectionNode:
            appendEscaped(out, node.nodeValue(), Escape::Text);
            break;
        case QDomNode::CommentNode:
            if (!inlineContent) {
                out += QLatin1Char('\n');
                out += indent;
            }
            out += QLatin1String("<!--");
            appendEscaped(out, node.nodeValue(), Escape::Comment);
            out += QLatin1String("-->");
            break;
        default:
            // Processing instructions and entity references are not kept.
            break;
        }
    }
}

void SaveXmlWorker::serializeElement(const QDomElement &element, QString &out, const QString &indent,
                                     bool inlineContent)
{
    const QString tag = element.tagName();
    if (!inlineContent) {
        out += QLatin1Char('\n');
        out += indent;
    }
    out += QLatin1Char('<');
    out += tag;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        out += QLatin1Char(' ');
        out += attribute.name();
        out += QLatin1String("='");
        appendEscaped(out, attribute.value(), Escape::Attribute);
        out += QLatin1Char('\'');
    }

    const QDomNode first = element.firstChild();
    if (first.isNull()) {
        out += QLatin1String("/>");
        return;
    }
    out += QLatin1Char('>');

    if (m_textOnlyTags.contains(tag, Qt::CaseInsensitive)) {
        if (first.isText() || first.isCDATASection())
            appendEscaped(out, first.nodeValue(), Escape::Text);
    } else {
        bool holdsText = inlineContent;
        for (QDomNode child = first; !holdsText && !child.isNull(); child = child.nextSibling())
            holdsText = child.isText() || child.isCDATASection();
        if (holdsText) {
            serializeXmlNode(first, out, QString(), true);
        } else {
            serializeXmlNode(first, out, indent + QLatin1Char('\t'), false);
            out += QLatin1Char('\n');
            out += indent;
        }
    }
    out += QLatin1String("</");
    out += tag;
    out += QLatin1Char('>');
}

// Escapes with the predefined entities; CR (and in attribute values tab and LF)
// as character references so that they read back unchanged. Characters that XML
// 1.0 does not allow at all become U+FFFD.
void SaveXmlWorker::appendEscaped(QString &out, const QString &value, Escape mode)
{
    const bool attribute = mode == Escape::Attribute;
    const bool markup = mode != Escape::Comment;
    const int size = value.size();
    const QChar *data = value.constData();

    int plainFrom = 0; // start of the run of characters copied unchanged
    const auto flush = [&](int to) {
        if (to > plainFrom)
            out.append(data + plainFrom, to - plainFrom);
    };
    for (int i = 0; i < size; ++i) {
        const ushort c = data[i].unicode();
        const char *entity = nullptr;
        bool replace = false;
        switch (c) {
        case '&': entity = markup ? "&amp;" : nullptr; break;
        case '<': entity = markup ? "&lt;" : nullptr; break;
        case '>': entity = markup ? "&gt;" : nullptr; break;
        case '"': entity = markup ? "&quot;" : nullptr; break;
        case '\'': entity = attribute ? "&apos;" : nullptr; break;
        case '\r': entity = markup ? "&#13;" : nullptr; break;
        case '\t': entity = attribute ? "&#9;" : nullptr; break;
        case '\n': entity = attribute ? "&#10;" : nullptr; break;
        default:
            if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) {
                replace = true;
            } else if (QChar::isHighSurrogate(c)) {
                if (i + 1 < size && QChar::isLowSurrogate(data[i + 1].unicode()))
                    ++i; // a valid pair stays as it is
                else
                    replace = true;
            } else if (QChar::isLowSurrogate(c)) {
                replace = true;
            }
            break;
        }
        if (!entity && !replace)
            continue;
        flush(i);
        plainFrom = i + 1;
        if (entity) {
            out += QLatin1String(entity);
        } else {
            out += replacementCharacter;
            ++m_replacedCharacters;
        }
    }
    flush(size);
}

bool SaveXmlWorker::writeFile(const QString &text, quint64 serial)
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("SaveXmlWorker(): File is not open.");
        qWarning("SaveXmlWorker::savingToBuffer(): File is not open.");
        reportFailure(file.errorString());
        return false;
    }
    const QByteArray data = text.toUtf8();
    if (file.write(data) != data.size() || !file.commit()) {
        const QString reason = file.errorString();
        qWarning().noquote() << QStringLiteral("SaveXmlWorker::savingToBuffer(): File is not saved: %1").arg(reason);
        reportFailure(reason);
        return false;
    }
    m_failing = false;
    m_lastWritten.store(serial);
    return true;
}

void SaveXmlWorker::reportFailure(const QString &reason)
{
    if (m_failing)
        return;
    m_failing = true;
    emit signalSaveFailed(m_path, reason);
}
