#pragma once

#include "PellanGlobal.h"
#include "VisaLibrary.h"

#include <QObject>
#include <QString>

enum class ScpiDataFormat { Real32 = 0, Real64 = 1, Ascii = 2 };

// One VISA instrument session and its two exchanges: writing a command, and writing
// a command so that exactly one reply follows and reading that reply. A command that
// is not a query gets "*OPC?" appended, so every exchange ends only when the
// instrument has finished and always yields one reply.
// Used by one thread at a time: the thread its device lives in.
class PELLAN_EXPORT VisaInterface : public QObject
{
    Q_OBJECT
public:
    explicit VisaInterface(ViSession defaultRM, QObject *parent = nullptr);
    ~VisaInterface() override;

    bool isError() const;
    int getPerformanceStatus() const;

public slots:
    bool connecting(const QString &connect_string);
    bool disconnecting();
    bool closeDefaultSession();
    bool isConnected() const;
    bool exec(const QString &cmd);
    QString execReturn(const QString &cmd);
    void setTimeout(int timeout);
    void setDataFormat(ScpiDataFormat dformat);

signals:
    void logging(const QString &text);

private:
    // Writes the command as it is; the format passed to VISA holds no conversion.
    bool write(const QString &command);
    bool readReply(QByteArray *reply);
    bool closeSession(ViSession session, const QString &failed, const QString &closed);

    ViSession m_defaultRM;
    ViSession m_session = 0;
    ViStatus m_status = 0;
    unsigned char m_buffer[Visa::ReadBufferSize];
    ViUInt32 m_returnCount = 0;
    bool m_connected = false;
    int m_performanceStatus = 0;
    bool m_sessionOpen = false;
};
