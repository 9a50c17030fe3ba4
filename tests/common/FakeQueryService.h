#pragma once

#include "FindPython.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// A report database double of tests/report in a child process, driven through its standard
// input: the query service (fake_query_service.py) or the REST file API (fake_report_api.py).
// Every command waits for the double's answer line, so the test acts only on the state the
// double has confirmed.
class FakeQueryService
{
public:
    static QString queryService() { return QStringLiteral(TESSARA_SOURCE_DIR "/tests/report/fake_query_service.py"); }
    static QString restApi() { return QStringLiteral(TESSARA_SOURCE_DIR "/tests/report/fake_report_api.py"); }

    explicit FakeQueryService(const QString& script = queryService())
        : m_script(script)
    {
    }
    ~FakeQueryService() { stop(); }

    // Starts the double; `cert` and `key` make it serve HTTPS. False when it does not start.
    bool start(const QString& cert = QString(), const QString& key = QString())
    {
        const QString python = findPython();
        if (python.isEmpty())
            return false;
        QStringList arguments{m_script};
        if (!cert.isEmpty())
            arguments << QStringLiteral("--cert") << cert << QStringLiteral("--key") << key;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(python, arguments);
        if (!m_process.waitForStarted(30000))
            return false;
        m_port = readLine().value(QStringLiteral("port")).toInt();
        return m_port > 0;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("{\"cmd\": \"quit\"}\n");
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }

    int port() const { return m_port; }

    QJsonObject command(const QJsonObject& command)
    {
        m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        return readLine();
    }

    // Folders as the service lists them: {parent, id, name, sid}, all folders.
    static QJsonObject folder(int parent, int id, const QString& name, int sid = 0)
    {
        const QJsonArray fields{QJsonArray{QStringLiteral("FDB_FILE_ID"), QString::number(id)},
                                QJsonArray{QStringLiteral("FDB_FILE_PARENT_ID"), QString::number(parent)},
                                QJsonArray{QStringLiteral("NAME_USER"), name},
                                QJsonArray{QStringLiteral("FILE_TYPE"), QStringLiteral("10")},
                                QJsonArray{QStringLiteral("SID"), QString::number(sid ? sid : id + 5000)}};
        return QJsonObject{{QStringLiteral("parent"), parent}, {QStringLiteral("fields"), fields}};
    }
    void setTree(const QJsonArray& entries)
    {
        command({{QStringLiteral("cmd"), QStringLiteral("tree")}, {QStringLiteral("entries"), entries}});
    }
    void setNames(const QString& which, const QStringList& names)
    {
        command({{QStringLiteral("cmd"), which}, {QStringLiteral("names"), QJsonArray::fromStringList(names)}});
    }
    void script(const QJsonArray& replies)
    {
        command({{QStringLiteral("cmd"), QStringLiteral("script")}, {QStringLiteral("replies"), replies}});
    }
    QJsonArray requests()
    {
        return command({{QStringLiteral("cmd"), QStringLiteral("requests")}}).value(QStringLiteral("requests")).toArray();
    }
    void clear() { command({{QStringLiteral("cmd"), QStringLiteral("clear")}}); }

    // A request's query items as "key=value" texts, decoded by Python's parse_qsl.
    static QStringList items(const QJsonValue& request)
    {
        QStringList result;
        for (const QJsonValue& pair : request.toObject().value(QStringLiteral("items")).toArray())
            result << pair.toArray().at(0).toString() + QLatin1Char('=') + pair.toArray().at(1).toString();
        return result;
    }
    static QString item(const QJsonValue& request, const QString& key)
    {
        for (const QJsonValue& pair : request.toObject().value(QStringLiteral("items")).toArray()) {
            if (pair.toArray().at(0).toString() == key)
                return pair.toArray().at(1).toString();
        }
        return QString();
    }

private:
    QJsonObject readLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000))
                return QJsonObject();
        }
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }

    QString m_script;
    QProcess m_process;
    int m_port = 0;
};
