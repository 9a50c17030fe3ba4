#pragma once

#include "VNADBCommand.h"
#include "VNADBEntry.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;
class DBInterfaceApiTestAccess;

namespace VNADatabase {

// Outcome of an upload: code 0 means no error.
struct VNADBError
{
    int code = 0;
    QString detail;
};

// REST client of the report database: uploads a saved report into the database's folder tree
// ("root/SN File List/Tessara" [/ "FactoryPeriodic"] / <device>), tags the stored file with the
// device and verification names and links it to the serial number.
//
// Every request carries the credentials in a Basic authorization header, so they go only over
// https with the default certificate checks; plain http is accepted for a server on this
// computer alone. Requests wait for their replies in a nested event loop bounded by
// replyTimeout(), so the window stays alive while the operator waits.
//
// The first failure is kept for the client's life and stops every later request: one client
// serves one upload. The client shows nothing; it writes debug lines, never with credentials.
// GUI thread only.
class VNADBInterfaceApi : public QObject
{
    Q_OBJECT

public:
    using ReplyMap = QMap<QString, QString>;
    using ReplyList = QList<ReplyMap>;
    using QueryItems = QVector<QPair<QString, QString>>;
    enum Method { Get, Post };

    static constexpr int DefaultReplyTimeout = 30000; // ms

    // `baseUrl` is the server's scheme, host and port (the settings store's report database
    // URL, read by the caller when it makes the client). `databaseEnabled` puts uploads below
    // the "FactoryPeriodic" folder.
    VNADBInterfaceApi(bool databaseEnabled, const QString& baseUrl, QObject* parent = nullptr);
    ~VNADBInterfaceApi() override;

    void setUserName(const QString& userName);
    void setPassword(const QString& password);
    QString getUserName() const;
    QString getPassword() const;

    // How long one request waits for its reply before it is aborted (code 1, "Timeout").
    void setReplyTimeout(int milliseconds);
    int replyTimeout() const { return m_replyTimeout; }

    VNADBError getLastError() const;
    // The operator's text of the last error, with its detail; empty when there is none.
    QString getErrorMessage() const;

    // The whole upload; the outcome is read with getLastError().
    void uploadReport(const QString& reportPath, const QString& deviceName, const QString& verificationName,
                      const QString& serialNumber);

    // Building blocks of uploadReport. They send nothing once an error is recorded.
    QList<VNADBEntry> browse(const QString& folderPath);
    static VNADBEntry findEntry(const QList<VNADBEntry>& entries, const QString& name);
    static VNADBEntry findEntryById(const QList<VNADBEntry>& entries, int id);
    void createDir(const QString& newFolderName, const QString& parentPath);
    // createDir, then a listing of the new folder: a folder that cannot be listed ends the upload.
    void createDirectory(const QString& newFolderName, const QString& parentPath);
    void uploadFile(const QString& localFilePath, const QString& databaseFolderPath);
    void linkTag(const QString& databaseFilePath, const QueryItems& items);
    void linkSerialNumber(const QueryItems& items);

    // A reply body as a list of flat objects, every value as text. JSON is read as JSON; any
    // other body by the service's older text rules (no white space, no brackets, objects
    // split at "},{", pairs at ",", key and value at the first ":").
    static ReplyList parseReply(const QByteArray& reply);
    // The name a local file is stored under: its base name without the characters that would
    // break the multipart header.
    static QString storedFileName(const QString& localFilePath);
    // A device name can name a folder: not empty, ".", "..", and no "/", "\" or control character.
    static bool isFolderName(const QString& name);

signals:
    void userNameChanged();
    void passwordChanged();

private:
    friend class ::DBInterfaceApiTestAccess;

    ReplyList ExecCommand(VNADBCommand command, const QString& suffix, Method method);
    ReplyList ExecCommandWithQuery(VNADBCommand command, const QString& suffix, const QueryItems& items,
                                   Method method);
    ReplyList ExecMultipartCommand(VNADBCommand command, const QString& suffix, QFile& file, Method method);

    // The command URL: base URL + "/api/" + command path + "/".
    QString buildUrl(VNADBCommand command) const;
    void setAuthorization(QNetworkRequest& request) const;
    // The URL of `text`, or an invalid one after code 3 and the debug line of `operation`.
    QUrl checkedUrl(const QString& text, const char* operation);
    // A GET, or a POST with an empty body, of `url` with the authorization header.
    QNetworkReply* sendPlain(const QUrl& url, Method method);
    // Waits for `reply` and reads it; failures are recorded under `operation`.
    ReplyList finish(QNetworkReply* reply, const char* operation);
    void setError(int code, const QString& detail);
    bool hasError() const { return m_lastErrorCode != 0; }

    QNetworkAccessManager* m_manager = nullptr;
    bool m_databaseEnabled = false;
    QString m_userName;
    QString m_password;
    QString m_baseUrl;
    const QString m_apiPrefix = QStringLiteral("api");
    int m_lastErrorCode = 0;
    QString m_lastErrorText;
    int m_replyTimeout = DefaultReplyTimeout;
};

} // namespace VNADatabase
