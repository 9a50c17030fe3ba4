#pragma once

#include "DBEntityList.h"

#include <QDomDocument>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class QHttpMultiPart;
class QNetworkAccessManager;
class QUrl;

// Outcome of the last operation of a VNADBInterface.
enum DBInterfaceStatus {
    StatusOk = 1,
    StatusConnectionError = -1,
    StatusSerialNumberError = -2,
    StatusBadUrl = -3,
    StatusDirectoryNotFound = -4,
    StatusWrongCredentials = -5,
    StatusAccessDenied = -6,
    StatusDatabaseError = -7,
    StatusUnexpectedAnswer = -8,
    StatusUnexpectedError = -9,
};

// Client of the report database's query service. Every request is a URL whose query items
// name the action, the database, the credentials and the action's arguments; the service
// answers with an XML document whose one inner element is either an error (a tag name holding
// "error") or a result with "row" children. Requests are synchronous for the caller: each waits
// for its reply in a nested event loop, bounded by replyTimeout(), so the window stays alive.
//
// On top of the requests sit the file-tree operations: listing a folder, creating one and
// granting groups full access, uploading a file, and uploading a report into
// "SN File list" / "Tessara" / <device>.
//
// The password travels as a query item because the service expects it there: use "https"
// (verified with the default certificate configuration) and never log a request URL.
// One request at a time per client; GUI thread only.
class VNADBInterface : public QObject
{
    Q_OBJECT

public:
    using QueryItems = QVector<QPair<QString, QString>>;
    using Row = QMap<QString, QString>;

    static constexpr int DefaultReplyTimeout = 30000; // ms
    static constexpr int DefaultDeviceFolderGroup = 13;

    explicit VNADBInterface(QObject* parent = nullptr);
    ~VNADBInterface() override;

    void setUser(const QString& user);
    void setPassword(const QString& password);
    void setConnection(const QString& scheme, const QString& host, int port, const QString& path,
                       const QString& dbName);

    // How long a request waits for its reply before it is aborted (status -1).
    void setReplyTimeout(int milliseconds);
    int replyTimeout() const { return m_replyTimeout; }

    // The group that gets full access to device folders created by uploadReport, and the rights
    // that a grant gives. The meaning of the values is the server's; the defaults are the
    // database's own (group 13, rights "127", meta rights "2").
    void setDeviceFolderGroup(int group);
    void setFullAccessRights(const QString& rights, const QString& metaRights);

    // Finds or creates "SN File list" / "Tessara" / `deviceName` and uploads the report there
    // tagged with the device and version names. False when the walk stops or the upload fails.
    bool uploadReport(const QString& reportPath, const QString& deviceName, const QString& versionName,
                      const QString& serialNumber);

public slots:
    DBInterfaceStatus getStatus() const;
    QString getErrorMessage() const;
    QList<QDomDocument> getDomResponses() const;
    QStringList getNameResponses() const;

    DBEntityList getFileList(int foulder_id = 0);
    // The entity of the folder of that name in the parent after the attempt (the default
    // entity when none is listed). Groups are granted full access only to a folder this call
    // created and found listed with its security descriptor.
    DBEntity createFoulder(const QString& foulder_name, int parent_id,
                           const QVector<int>& groups_with_full_access = QVector<int>());
    bool getUserGroups();
    bool uploadFile(const QString& filename, int foulder_id, const QString& serial_number, const QStringList& tags);

private slots:
    bool execProcedure(const QString& command, const QueryItems& params);
    bool execCommand(const QString& command, const QueryItems& params);
    bool parseResponse(const QByteArray& _response);

private:
    friend class DBInterfaceTestAccess;

    // A raw SQL channel of the service. Not a slot and not invokable: nothing in the program
    // sends SQL text, and pages must never reach it through the meta-object.
    bool execSql(const QString& command);

    // The URL of a request with `items` as its query, or an invalid URL (status -3, logged
    // under `who` without query or user info) when the connection parameters give none.
    QUrl requestUrl(const QueryItems& items, const QString& who);
    QueryItems accountItems() const; // dbname, user, password
    bool request(const QString& who, const QString& command, const QueryItems& items, const QString& responseName,
                 bool announceWait);
    // Sends the request (a POST of `body` when given, else a GET), waits for the reply and
    // reads it. `responseName` is recorded in nameResponses when a reply arrives (not when empty).
    bool sendAndRead(const QUrl& url, QHttpMultiPart* body, const QString& who, const QString& command,
                     const QString& responseName);

    QString user;
    QString password;
    QString scheme;
    QString host;
    qint32 port = 80;
    QString path;
    QString dbName;
    QNetworkAccessManager* manager = nullptr;
    DBInterfaceStatus status = StatusOk;
    QList<Row> rows;
    QList<QDomDocument> domResponses;
    QStringList nameResponses;

    int m_replyTimeout = DefaultReplyTimeout;
    int m_deviceFolderGroup = DefaultDeviceFolderGroup;
    QString m_rights = QStringLiteral("127");
    QString m_metaRights = QStringLiteral("2");
};
