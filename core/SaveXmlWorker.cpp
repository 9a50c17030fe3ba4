/*
 * Turns a DOM snapshot into XML text and swaps it into the report file in one step. savingToBuffer
 * drives a save: writeFile opens the target, buildText starts the recursive walk, appendEscaped
 * escapes the values, and Output gathers the text and passes it on in chunks. A stopped walk still
 * unwinds through its callers, so buildText's return value, not the text produced, decides the
 * outcome. The failure state, replacement count and node hook are plain members and belong to the
 * running save.
 */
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
    // Returns a copy, so hooks run without the lock held and one that blocks cannot stall
    // setTestHooks.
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
    // A throwaway worker starts with its stop flag down, so the walk runs to the end; without a
    // device Output never empties its buffer and text() holds everything.
    SaveXmlWorker writer(QString(), textOnlyTags);
    Output out;
    writer.buildText(xml, out);
    return out.text();
}

SaveXmlWorker::Output::Output(QIODevice *device)
    : m_device(device)
{
    if (m_device)
        m_buffer.reserve(kChunk + 1024);
}

void SaveXmlWorker::Output::flush(bool final)
{
    if (!m_device || m_buffer.isEmpty())
        return;
    int size = m_buffer.size();
    // For 65536 gathered units ending in a high surrogate, 65535 are encoded and the last stays at
    // the front of the buffer for the next flush.
    if (!final && m_buffer.at(size - 1).isHighSurrogate())
        --size;
    const QByteArray bytes = QStringRef(&m_buffer, 0, size).toUtf8();
    // A short write counts as failure. Later chunks are then dropped, but the buffer is still
    // emptied, so memory stays bounded while the walk finishes.
    if (!m_failed && m_device->write(bytes) != bytes.size())
        m_failed = true;
    m_buffer.remove(0, size);
}

void SaveXmlWorker::termineteSerialize()
{
    // Has to run on the caller's thread: queued to the saving thread, it would be handled only
    // after the current save and would then cancel the next one.
    m_stop.store(true);
}

void SaveXmlWorker::savingToBuffer(const QDomNode &xml, quint64 serial)
{
    m_working.store(true);
    const TestHooks hooks = currentTestHooks();
    m_beforeNode = hooks.beforeNode;
    writeFile(xml, serial, hooks.beforeWrite);
    m_beforeNode = nullptr;
    // Lowered here, or a stop meant for this save would cancel the next as well. Clearing
    // m_working before the signal lets a directly connected slot see isWorking() as false.
    m_stop.store(false);
    m_working.store(false);
    // Sent for written, cancelled and failed saves alike; the argument reflects the thread's
    // interruption request, not the stop flag.
    emit savingFinished(interruptionRequested());
    if (hooks.afterEnd)
        hooks.afterEnd();
}

void SaveXmlWorker::warnReplacedCharacters() const
{
    if (m_replacedCharacters > 0) {
        qWarning().noquote() << QStringLiteral("SaveXmlWorker::savingToBuffer(): %1 characters not allowed in XML "
                                               "were written as U+FFFD.")
                                    .arg(m_replacedCharacters);
    }
}

// Streams the text into the file and replaces it; a cancelled save (a newer request
// follows) leaves the file as it is.
bool SaveXmlWorker::writeFile(const QDomNode &xml, quint64 serial, const std::function<void()> &beforeWrite)
{
    if (xml.isNull()) {
        Output discarded;
        if (!buildText(xml, discarded))
            return false;
        warnReplacedCharacters();
        // A declaration alone is no XML document; keep whatever the file holds.
        qWarning().noquote() << "SaveXmlWorker::savingToBuffer(): The report has no root element, nothing written.";
        return false;
    }

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        // The text is still walked, so that a save that cannot be written reports what
        // one that can would report.
        Output discarded;
        // Cancellation wins over the open error: no warning, no signal, and m_failing is
        // untouched, so the next save can still report the problem.
        if (!buildText(xml, discarded))
            return false;
        warnReplacedCharacters();
        qWarning("SaveXmlWorker(): File is not open.");
        qWarning("SaveXmlWorker::savingToBuffer(): File is not open.");
        reportFailure(file.errorString());
        return false;
    }

    Output out(&file);
    if (!buildText(xml, out)) {
        file.cancelWriting();
        return false;
    }
    // Text below kChunk is still in the buffer; without this flush the end of the file would be
    // missing. It precedes failed(), so that an error in the last write counts too.
    out.flush(true);
    warnReplacedCharacters();
    if (beforeWrite)
        beforeWrite();
    if (out.failed() || !file.commit()) {
        // Read before cancelWriting, which sets an error text of its own.
        const QString reason = file.errorString();
        qWarning().noquote() << QStringLiteral("SaveXmlWorker::savingToBuffer(): File is not saved: %1").arg(reason);
        file.cancelWriting();
        reportFailure(reason);
        return false;
    }
    m_failing = false;
    m_lastWritten.store(serial);
    return true;
}

bool SaveXmlWorker::buildText(const QDomNode &xml, Output &out)
{
    m_replacedCharacters = 0;
    out.append(declaration);
    serializeXmlNode(xml, out, QString(), false);
    // The walk returns nothing, so this check alone tells a cut text from a complete one; the flag
    // has to stay raised until it is read here.
    return !m_stop.load();
}

// Writes `node` and its following siblings. Inline content (the content of an
// element that holds text) gets no line breaks or indentation, which would
// otherwise become part of its text.
void SaveXmlWorker::serializeXmlNode(QDomNode node, Output &out, const QString &indent, bool inlineContent)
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
        // CDATA sections come out as ordinary escaped text: a section holding a<b is written as
        // a&lt;b.
        case QDomNode::CDATASectionNode:
            appendEscaped(out, node.nodeValue(), Escape::Text);
            break;
        case QDomNode::CommentNode:
            if (!inlineContent) {
                out.append(QLatin1Char('\n'));
                out.append(indent);
            }
            out.append(QLatin1String("<!--"));
            appendEscaped(out, node.nodeValue(), Escape::Comment);
            out.append(QLatin1String("-->"));
            break;
        default:
            // Processing instructions and entity references are not kept.
            break;
        }
    }
}

void SaveXmlWorker::serializeElement(const QDomElement &element, Output &out, const QString &indent,
                                     bool inlineContent)
{
    const QString tag = element.tagName();
    if (!inlineContent) {
        out.append(QLatin1Char('\n'));
        out.append(indent);
    }
    out.append(QLatin1Char('<'));
    out.append(tag);
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        out.append(QLatin1Char(' '));
        out.append(attribute.name());
        out.append(QLatin1String("='"));
        appendEscaped(out, attribute.value(), Escape::Attribute);
        out.append(QLatin1Char('\''));
    }

    const QDomNode first = element.firstChild();
    if (first.isNull()) {
        out.append(QLatin1String("/>"));
        return;
    }
    out.append(QLatin1Char('>'));

    // Such an element keeps just its first child, and only if that is text or CDATA; other
    // children are not written.
    if (m_textOnlyTags.contains(tag, Qt::CaseInsensitive)) {
        if (first.isText() || first.isCDATASection())
            appendEscaped(out, first.nodeValue(), Escape::Text);
    } else {
        // Inherited, so everything beneath an element holding text stays inline. Only direct
        // children are searched: an element with text and a child stays on one line, while one
        // with just a child puts it on its own line, one tab deeper.
        bool holdsText = inlineContent;
        for (QDomNode child = first; !holdsText && !child.isNull(); child = child.nextSibling())
            holdsText = child.isText() || child.isCDATASection();
        if (holdsText) {
            serializeXmlNode(first, out, QString(), true);
        } else {
            serializeXmlNode(first, out, indent + QLatin1Char('\t'), false);
            out.append(QLatin1Char('\n'));
            out.append(indent);
        }
    }
    out.append(QLatin1String("</"));
    out.append(tag);
    out.append(QLatin1Char('>'));
}

// Escapes with the predefined entities; CR (and in attribute values tab and LF)
// as character references so that they read back unchanged. Characters that XML
// 1.0 does not allow at all become U+FFFD.
void SaveXmlWorker::appendEscaped(Output &out, const QString &value, Escape mode)
{
    const bool attribute = mode == Escape::Attribute;
    // Entities are not recognised inside XML comments, so there they would change the text; only
    // the U+FFFD replacement applies.
    const bool markup = mode != Escape::Comment;
    const int size = value.size();
    const QChar *data = value.constData();

    int plainFrom = 0; // start of the run of characters copied unchanged
    const auto flush = [&](int to) {
        if (to > plainFrom)
            out.append(data + plainFrom, to - plainFrom);
    };
    // For a<b the loop finds the entity at i = 1, copies the a, writes &lt; and sets plainFrom to
    // 2; the last flush copies the b.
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
            // Tab, LF and CR never get here; their cases above catch them in each mode.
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
            out.append(QLatin1String(entity));
        } else {
            out.append(replacementCharacter);
            ++m_replacedCharacters;
        }
    }
    flush(size);
}

void SaveXmlWorker::reportFailure(const QString &reason)
{
    // Cancelled saves do not reset this, so failed, cancelled, failed gives one signal.
    if (m_failing)
        return;
    m_failing = true;
    emit signalSaveFailed(m_path, reason);
}
