/*
 * Drives one instrument session: connecting() opens it, exec() sends a command, execReturn() sends
 * one and collects the reply, and disconnecting() closes it. Each of these stores its outcome as 0
 * or 1 in the performance status and reports progress through the logging signal. Text goes out
 * through write() and comes back through readReply() and VisaTools.
 */
#include "VisaInterface.h"

#include "VisaTools.h"

#include <QDebug>

VisaInterface::VisaInterface(ViSession defaultRM, QObject *parent)
    : QObject(parent)
    , m_defaultRM(defaultRM)
{
}

VisaInterface::~VisaInterface()
{
    // The resource-manager session belongs to the controller and stays open.
    if (m_sessionOpen)
        viClose(m_session);
}

// Reflects the latest connect, close or command, not a history: a successful exec() clears the
// error of the one before. Callers have to ask before issuing the next command.
bool VisaInterface::isError() const
{
    return m_performanceStatus != 0;
}

int VisaInterface::getPerformanceStatus() const
{
    return m_performanceStatus;
}

bool VisaInterface::isConnected() const
{
    return m_connected;
}

bool VisaInterface::connecting(const QString &connect_string)
{
    m_connected = false;
    m_status = viOpen(m_defaultRM, connect_string.toUtf8().constData(), 0, 0, &m_session);
    // Only negative values are errors; a positive status is a success with a completion code. A
    // VISA library that cannot be loaded also ends up here, because Visa::UnresolvedStatus is
    // negative.
    if (m_status < 0) {
        m_performanceStatus = 1;
        const QString message = QStringLiteral("VISA: Connection error with %1. Status:%2").arg(connect_string).arg(m_status);
        qWarning().noquote() << QStringLiteral("VisaInterface::connecting::") + message;
        emit logging(message);
        return false;
    }
    qDebug() << "VisaInterface::connecting: connected successfully";
    emit logging(QStringLiteral("VISA: Connected successfully with %1").arg(connect_string));
    m_connected = true;
    m_sessionOpen = true;
    m_performanceStatus = 0;
    // 10 is the line feed, the same character that ends the commands sent by exec() and
    // execReturn().
    viSetAttribute(m_session, Visa::TermCharAttribute, 10);
    return true;
}

bool VisaInterface::disconnecting()
{
    const bool closed = closeSession(m_session, QStringLiteral("VISA: Error while closing session"),
                                     QStringLiteral("VISA: Connect session closed"));
    // After a failed close the flag stays set, so the destructor tries once more.
    if (closed)
        m_sessionOpen = false;
    return closed;
}

// VISA closes the sessions opened through a resource manager along with it, so this call belongs
// after disconnecting() and affects other instruments that share the manager.
bool VisaInterface::closeDefaultSession()
{
    return closeSession(m_defaultRM, QStringLiteral("VISA: Error while closing default session"),
                        QStringLiteral("VISA: Default session closed"));
}

bool VisaInterface::closeSession(ViSession session, const QString &failed, const QString &closed)
{
    m_status = viClose(session);
    if (m_status < 0) {
        emit logging(failed);
        m_performanceStatus = 1;
        return false;
    }
    emit logging(closed);
    m_performanceStatus = 0;
    return true;
}

bool VisaInterface::write(const QString &command)
{
    // The command travels as a format: a doubled percent sign arrives as one.
    QByteArray format = command.toLocal8Bit();
    // A bare percent sign would start a conversion and make viPrintf look for an argument that is
    // not passed. "LEV 50%" is sent as the format "LEV 50%%" and reaches the instrument as "LEV
    // 50%".
    format.replace('%', "%%");
    m_status = viPrintf(m_session, format.constData());
    return m_status >= 0;
}

bool VisaInterface::exec(const QString &cmd)
{
    qInfo().noquote() << QStringLiteral("Executing: ") + cmd;
    emit logging(QStringLiteral("%1: Executing\n").arg(cmd));
    QString command = cmd;
    // The line feed is added only when missing, so "INIT" and "INIT\n" are both sent as "INIT\n".
    if (!command.endsWith(QLatin1Char('\n')))
        command += QLatin1Char('\n');
    if (!write(command)) {
        emit logging(QStringLiteral("%1: Error writing to device.\n").arg(cmd));
        m_performanceStatus = 1;
        return false;
    }
    m_performanceStatus = 0;
    return true;
}

// A failure gives a null string. An instrument may also answer with empty text, so isError() is
// what tells the two apart.
QString VisaInterface::execReturn(const QString &cmd)
{
    emit logging(QStringLiteral("%1: Executing\n").arg(cmd));
    // A query is written as it is; anything else is followed by "*OPC?".
    QString command = cmd;
    // The "?\n" test must come before the plain "\n" test, or a finished query would get a second
    // query and leave an extra reply unread. "*IDN?\n" stays as it is, "*IDN?" becomes "*IDN?\n",
    // and both "INIT" and "INIT\n" become "INIT\n *OPC?\n".
    if (command.endsWith(QLatin1String("?\n"))) {
    } else if (command.endsWith(QLatin1Char('\n'))) {
        command += QLatin1String(" *OPC?\n");
    } else if (command.endsWith(QLatin1Char('?'))) {
        command += QLatin1Char('\n');
    } else {
        command += QLatin1String("\n *OPC?\n");
    }
    qInfo().noquote() << QStringLiteral("Command: ") + command;

    if (!write(command)) {
        emit logging(QStringLiteral("%1: Error writing to device.\n").arg(cmd));
        m_performanceStatus = 1;
        return QString();
    }
    QByteArray reply;
    if (!readReply(&reply)) {
        emit logging(QStringLiteral("%1: Error reading a response from the device.\n").arg(cmd));
        m_performanceStatus = 1;
        return QString();
    }
    // The reply is decoded as UTF-8 and ends at its first NUL, so binary data does not survive
    // this path.
    const QString text = VisaTools::UnsCharToStr(reinterpret_cast<const unsigned char *>(reply.constData()), reply.size());
    emit logging(QStringLiteral("%1: Result: %2\n").arg(cmd, text));
    m_performanceStatus = 0;
    return text;
}

// Reads one whole reply. A reply longer than the buffer comes in several reads: the
// status says when the buffer filled up and more is waiting. Leaving the rest unread
// would hand it to the next query as that query's reply.
bool VisaInterface::readReply(QByteArray *reply)
{
    do {
        // Cleared before each read so that a call which leaves the count untouched adds no bytes
        // from the previous round.
        m_returnCount = 0;
        m_status = viRead(m_session, m_buffer, ViUInt32(sizeof m_buffer), &m_returnCount);
        if (m_status < 0)
            return false;
        // The count is capped at the buffer size before copying. A reply of 10000 bytes is
        // collected as 4096, 4096 and 1808, with the first two reads returning SuccessMaxCount.
        reply->append(reinterpret_cast<const char *>(m_buffer), int(qMin<ViUInt32>(m_returnCount, sizeof m_buffer)));
    } while (m_status == Visa::SuccessMaxCount);
    return true;
}

// The value is in milliseconds and applies to the open session. The performance status is not
// touched.
void VisaInterface::setTimeout(int timeout)
{
    viSetAttribute(m_session, Visa::TimeoutAttribute, ViAttrState(timeout));
}

void VisaInterface::setDataFormat(ScpiDataFormat dformat)
{
    // This timeout stays in force after the format is set, replacing any value given to
    // setTimeout() before. Success of the format command itself is visible only through isError().
    setTimeout(3000);
    switch (dformat) {
    case ScpiDataFormat::Real32:
        exec(QStringLiteral("FORM:DATA REAL,32"));
        break;
    case ScpiDataFormat::Real64:
        exec(QStringLiteral("FORM:DATA REAL,64"));
        break;
    case ScpiDataFormat::Ascii:
        exec(QStringLiteral("FORM:DATA ASCII"));
        break;
    }
}
