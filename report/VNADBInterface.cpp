/*
 * Talks to the report database over HTTP: an operation becomes a list of query items, then a URL,
 * then a request that blocks in waitForReply until the XML answer can be parsed. The exec methods
 * build the items, sendAndRead does the exchange, and parseResponse fills the rows, the status and
 * the response history. These members are shared by all operations, so what one request left there
 * must be read before the next is sent. uploadReport chains the calls, finding or creating the
 * target folders before it sends the file.
 */
#include "VNADBInterface.h"

#include "ReplyWait.h"
#include "XmlLoader.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// Query text of `items`, every key and value percent-encoded in full. QUrlQuery would leave
// "+" and ";" as they are (decoders read "+" as a blank) and take a "%2B" in a value for an
// escape that is already there.
QString encodedQuery(const VNADBInterface::QueryItems& items)
{
    QByteArray query;
    for (const auto& item : items) {
        if (!query.isEmpty())
            query += '&';
        // The key sn_text with the value A+1 becomes sn_text=A%2B1.
        query += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return QString::fromLatin1(query);
}

// A file name as a quoted parameter of Content-Disposition, by the HTML form rule: a quote,
// CR or LF would end the parameter or the header and let the name add its own.
QByteArray dispositionFileName(const QString& name)
{
    // In UTF-8 the three replaced characters never occur inside a multi-byte sequence, so names
    // beyond ASCII stay intact.
    QByteArray text = name.toUtf8();
    text.replace('"', "%22");
    text.replace('\r', "%0D");
    text.replace('\n', "%0A");
    return text;
}

// Prints the values in plain text for the log, so it must not be given the account items, which
// hold the password.
QString paramsText(const VNADBInterface::QueryItems& params)
{
    QStringList pairs;
    for (const auto& item : params)
        pairs << QStringLiteral("(%1, %2)").arg(item.first, item.second);
    return pairs.join(QLatin1Char('\n'));
}

int rowNumber(const QString& text)
{
    return text.toInt(nullptr, 10); // 0 when the text is not a number
}

DBEntity entityFromRow(const VNADBInterface::Row& row)
{
    // Field names count only in the service's upper case; any other spelling is a missing field.
    DBEntity entity;
    // An absent field keeps the entity's default of -1, while a present one that is not a number
    // becomes 0. A row without an id therefore reads as a missing entry.
    auto field = row.constFind(QStringLiteral("FDB_FILE_ID"));
    if (field != row.constEnd())
        entity.id = rowNumber(*field);
    field = row.constFind(QStringLiteral("FDB_FILE_PARENT_ID"));
    if (field != row.constEnd())
        entity.parentId = rowNumber(*field);
    field = row.constFind(QStringLiteral("NAME_USER"));
    if (field != row.constEnd())
        entity.name = *field;
    field = row.constFind(QStringLiteral("FILE_TYPE"));
    // Type 0 is a folder, the same value createFoulder sends as _FILE_TYPE. The digit is looked
    // for anywhere in the text, so blanks around it do not matter.
    if (field != row.constEnd())
        entity.isDir = field->contains(QLatin1Char('0'));
    field = row.constFind(QStringLiteral("SID"));
    if (field != row.constEnd())
        entity.sid = rowNumber(*field);
    return entity;
}

} // namespace

// The network manager is a child object and is destroyed together with this one.
VNADBInterface::VNADBInterface(QObject* parent)
    : QObject(parent)
    , manager(new QNetworkAccessManager(this))
{
}

VNADBInterface::~VNADBInterface() = default;

// Takes effect with the next request, because accountItems reads the member each time.
void VNADBInterface::setUser(const QString& user)
{
    this->user = user;
}

void VNADBInterface::setPassword(const QString& password)
{
    this->password = password;
}

// Only stores the parts; a combination that forms no valid URL shows up as StatusBadUrl at the
// next request.
void VNADBInterface::setConnection(const QString& scheme, const QString& host, int port, const QString& path,
                                   const QString& dbName)
{
    this->scheme = scheme;
    this->host = host;
    this->port = port;
    this->path = path;
    this->dbName = dbName;
}

// Bounds each request on its own. uploadReport sends several in a row, so its total wait can be a
// multiple of this.
void VNADBInterface::setReplyTimeout(int milliseconds)
{
    m_replyTimeout = milliseconds;
}

// Used by uploadReport for a device folder it creates; a folder that already exists gets no grant.
void VNADBInterface::setDeviceFolderGroup(int group)
{
    m_deviceFolderGroup = group;
}

// Both texts go unchanged into every grant that createFoulder sends.
void VNADBInterface::setFullAccessRights(const QString& rights, const QString& metaRights)
{
    m_rights = rights;
    m_metaRights = metaRights;
}

// Tells the outcome of the latest step that set it, which after a chain such as createFoulder may
// be a listing or a grant rather than the creation.
DBInterfaceStatus VNADBInterface::getStatus() const
{
    return status;
}

QString VNADBInterface::getErrorMessage() const
{
    switch (status) {
    case StatusConnectionError:
        return tr("Connection error.");
    case StatusSerialNumberError:
        return tr("Serial number error.");
    case StatusBadUrl:
        return tr("Bad url error.");
    case StatusDirectoryNotFound:
        return tr("Requered directory not found.");
    case StatusWrongCredentials:
        return tr("Wrong username or password.");
    case StatusAccessDenied:
        return tr("Access denied. Check your write permissions.");
    case StatusDatabaseError:
        return tr("Database error.");
    case StatusUnexpectedAnswer:
        return tr("Unexpected answer from database.");
    case StatusUnexpectedError:
        return tr("Unexpected error.");
    // StatusOk has no text of its own and ends here with an empty string.
    default:
        return QString();
    }
}

// Holds one document per parsed reply, a null one where the XML was malformed. Only getUserGroups
// and uploadReport empty the list; other calls add to it.
QList<QDomDocument> VNADBInterface::getDomResponses() const
{
    return domResponses;
}

// Runs parallel to the documents by index, except that execSql adds a document without a name.
QStringList VNADBInterface::getNameResponses() const
{
    return nameResponses;
}

// Signals failure by an empty URL with StatusBadUrl set, so callers test isEmpty before sending.
QUrl VNADBInterface::requestUrl(const QueryItems& items, const QString& who)
{
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host, QUrl::DecodedMode);
    // Decoded mode takes a percent sign in the configured path literally, not as the start of an
    // escape.
    url.setPath(path, QUrl::DecodedMode);
    url.setPort(port); // last: every setter clears the error of the one before
    if (!url.isValid()) {
        // The URL has no query yet: its error text cannot carry the password.
        qDebug().noquote() << who + QStringLiteral(" : Invalid URL. Error: ") + url.errorString();
        status = StatusBadUrl;
        return QUrl();
    }
    // The text is fully encoded already, so strict mode has nothing to correct and a %2B stays a
    // %2B.
    url.setQuery(encodedQuery(items), QUrl::StrictMode);
    return url;
}

// These items are part of every request's query, uploads included, which is why complete URLs are
// kept out of the log.
VNADBInterface::QueryItems VNADBInterface::accountItems() const
{
    return {{QStringLiteral("dbname"), dbName}, {QStringLiteral("user"), user}, {QStringLiteral("password"), password}};
}

// Common tail of the three exec methods, always a GET. With an invalid URL it returns before
// anything is sent, leaving rows and response history as they were.
bool VNADBInterface::request(const QString& who, const QString& command, const QueryItems& items,
                             const QString& responseName, bool announceWait)
{
    const QUrl url = requestUrl(items, who);
    if (url.isEmpty())
        return false;
    if (announceWait)
        qDebug().noquote() << who + QStringLiteral(" : Waiting respond");
    return sendAndRead(url, nullptr, who, command, responseName);
}

// The procedure's name travels in sql_proc and its arguments follow the account items as ordinary
// query items. Rows it returns end up in the rows member.
bool VNADBInterface::execProcedure(const QString& command, const QueryItems& params)
{
    const QString who = QStringLiteral("VNADBInterface::execProcedure");
    qDebug().noquote() << who + QStringLiteral(" : ") + command;
    const QueryItems items = QueryItems{{QStringLiteral("act"), QStringLiteral("execute_procedure")},
                                        {QStringLiteral("sql_proc"), command}}
                             + accountItems() + params;
    return request(who, command, items, command, false);
}

// Here the command itself is the act value: listing folder 0 sends act=file_brw, the account items
// and FDB_FILE_PARENT_ID=0.
bool VNADBInterface::execCommand(const QString& command, const QueryItems& params)
{
    const QString who = QStringLiteral("VNADBInterface::execCommand");
    qDebug().noquote() << who + QStringLiteral(" : ") + command;
    const QueryItems items = QueryItems{{QStringLiteral("act"), command}} + accountItems() + params;
    return request(who, command, items, command, true);
}

// Passes an empty response name, so the reply is added to the documents but not to the names.
bool VNADBInterface::execSql(const QString& command)
{
    const QString who = QStringLiteral("VNADBInterface::execSql");
    qDebug().noquote() << who + QStringLiteral(" : ") + command;
    const QueryItems items = QueryItems{{QStringLiteral("act"), QStringLiteral("execute_sql")},
                                        {QStringLiteral("sql"), command}}
                             + accountItems();
    return request(who, command, items, QString(), false);
}

// Posts `body` when there is one and takes it over, otherwise sends a GET. True needs three
// things: a well-formed reply, no error element in it, and no HTTP status outside 200 to 299.
bool VNADBInterface::sendAndRead(const QUrl& url, QHttpMultiPart* body, const QString& who, const QString& command,
                                 const QString& responseName)
{
    QNetworkRequest request(url);
    QNetworkReply* reply = body ? manager->post(request, body) : manager->get(request);
    if (body)
        body->setParent(reply); // the body lives as long as the request that sends it

    if (!waitForReply(reply, m_replyTimeout)) {
        // waitForReply leaves a late reply running, so the transfer is ended here before the reply
        // is released.
        reply->abort();
        reply->deleteLater();
        qWarning().noquote() << QStringLiteral("%1 : no reply to \"%2\" within %3 ms, request aborted.")
                                    .arg(who, command)
                                    .arg(m_replyTimeout);
        // This and the next failure return before parsing, so rows still holds the previous
        // answer; check the result before reading it.
        status = StatusConnectionError;
        return false;
    }

    // Invalid when no HTTP response arrived at all, which separates a transport failure from an
    // HTTP error below.
    const QVariant httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A transport failure (refused, closed, TLS refused) counts as no reply even when some bytes
    // came; an HTTP error status with a body is read below. The reply's own error text names
    // the URL, password included, so only its code is logged.
    if (reply->bytesAvailable() <= 0 || (!httpStatus.isValid() && reply->error() != QNetworkReply::NoError)) {
        if (reply->error() != QNetworkReply::NoError)
            qDebug().noquote() << QStringLiteral("%1 : no reply, network error %2").arg(who).arg(reply->error());
        reply->deleteLater();
        // An empty body ends here too, even with HTTP status 200, since there is no XML to judge.
        status = StatusConnectionError;
        return false;
    }

    // Added before parsing because parseResponse appends a document on success and on failure
    // alike; the two lists stay in step.
    if (!responseName.isEmpty())
        nameResponses.append(responseName);
    const QByteArray text = reply->readAll();
    reply->deleteLater();
    bool read = parseResponse(text);

    const int code = httpStatus.toInt();
    if (httpStatus.isValid() && (code < 200 || code > 299)) {
        // A proxy's or server's error page is never a result, however well-formed it is.
        qDebug().noquote() << QStringLiteral("%1 : HTTP status %2").arg(who).arg(code);
        // When parsing failed, parseResponse has set a more exact status, such as
        // StatusAccessDenied, and that one is kept. A well-formed page with code 500 would
        // otherwise leave StatusOk behind.
        if (read)
            status = StatusUnexpectedError;
        // Drops any rows read from the error page; its document stays in domResponses.
        rows.clear();
        read = false;
    }
    return read;
}

// Expects a root element whose first child is either an error element or the container of the row
// elements. A reply without rows is a success with an empty result, as for an empty folder.
bool VNADBInterface::parseResponse(const QByteArray& _response)
{
    rows.clear();
    qDebug().noquote() << QStringLiteral("VNADBInterface::parseResponse: Response text: \n") + QString::fromUtf8(_response);

    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!Tools::XmlLoader::setContent(document, _response, false, QStringLiteral("reply of the report database"),
                                      &message, &line, &column)) {
        status = StatusDatabaseError;
        qWarning().noquote() << QStringLiteral("VNADBInterface::parseResponse : XML ERROR: Line %1, column %2: %3")
                                    .arg(line)
                                    .arg(column)
                                    .arg(message);
        // The null document holds the place of the unreadable reply, so later documents keep the
        // index of their names.
        domResponses.append(QDomDocument());
        return false;
    }
    qDebug().noquote() << QStringLiteral("VNADBInterface::parseResponse: response parsed");

    const QDomElement inner = document.documentElement().firstChildElement();
    // Any tag name containing "error" counts, in any letter case.
    if (inner.tagName().contains(QLatin1String("error"), Qt::CaseInsensitive)) {
        const QString error = inner.text();
        // The service's wording selects the status, and the first match wins: "Serial number 123
        // not found" gives StatusSerialNumberError. Text that matches nothing becomes
        // StatusUnexpectedError.
        if (error.contains(QLatin1String("serial number"), Qt::CaseInsensitive)
            && error.contains(QLatin1String("not found"), Qt::CaseInsensitive))
            status = StatusSerialNumberError;
        else if (error.contains(QLatin1String("password are not defined"), Qt::CaseInsensitive))
            status = StatusWrongCredentials;
        else if (error.contains(QLatin1String("access denied"), Qt::CaseInsensitive))
            status = StatusAccessDenied;
        else
            status = StatusUnexpectedError;
        domResponses.append(document);
        return false;
    }

    for (QDomElement rowElement = inner.firstChildElement(QStringLiteral("row")); !rowElement.isNull();
         rowElement = rowElement.nextSiblingElement(QStringLiteral("row"))) {
        Row row;
        // The tag name becomes the key with its letter case kept, which entityFromRow relies on: a
        // NAME_USER element with the text Reports is stored as NAME_USER, Reports.
        for (QDomElement field = rowElement.firstChildElement(); !field.isNull(); field = field.nextSiblingElement())
            row.insert(field.tagName(), field.text());
        rows.append(row);
    }
    status = StatusOk;
    domResponses.append(document);
    return true;
}

// An empty list means an empty folder or a failed request; only the status tells them apart. After
// a success, rows still holds the raw listing, which createFoulder checks.
DBEntityList VNADBInterface::getFileList(int foulder_id)
{
    if (!execCommand(QStringLiteral("file_brw"), {{QStringLiteral("FDB_FILE_PARENT_ID"), QString::number(foulder_id)}})) {
        qCritical().noquote() << QStringLiteral("VNADBInterface::getFileList : getting list of files failed.");
        return DBEntityList();
    }
    DBEntityList list;
    for (const Row& row : qAsConst(rows))
        list.append(entityFromRow(row));
    return list;
}

// Returns the folder of that name as listed after the attempt, so one that already existed is
// returned even when the creation was refused.
DBEntity VNADBInterface::createFoulder(const QString& foulder_name, int parent_id,
                                       const QVector<int>& groups_with_full_access)
{
    const bool created = execProcedure(QStringLiteral("FDB_FILE_IU"),
                                       {{QStringLiteral("_FDB_FILE_PARENT_ID"), QString::number(parent_id)},
                                        {QStringLiteral("_NAME_USER"), foulder_name},
                                        {QStringLiteral("_FILE_TYPE"), QStringLiteral("0")}});
    // Saved now because the listing on the next line overwrites the status.
    const DBInterfaceStatus creation = status;
    // The id and security descriptor are taken from a new listing, not from the answer to the
    // creation.
    const DBEntity folder = getFileList(parent_id).findByName(foulder_name);
    // A refusal that left no such folder keeps the server's reason: the listing after it
    // succeeding does not make the creation a success.
    if (!created && folder.id == -1 && status == StatusOk)
        status = creation;
    // A folder this call did not create gets no grants and keeps the rights it has.
    if (!created || groups_with_full_access.isEmpty())
        return folder;

    // Rights go only to the folder just made, found by name with its own security descriptor:
    // a grant on descriptor -1 (or on a descriptor the service did not give) would land wherever
    // the server takes it to.
    if (rows.isEmpty() || folder.id == -1 || folder.sid <= 0) {
        status = StatusUnexpectedAnswer;
        return DBEntity();
    }
    // Afterwards the status is that of the last grant, while the folder is returned whether or not
    // the grants succeeded.
    for (int group : groups_with_full_access) {
        const QueryItems params = {{QStringLiteral("_SID"), QString::number(folder.sid)},
                                   {QStringLiteral("_GROUP_ID"), QString::number(group)},
                                   {QStringLiteral("_RIGHTS"), m_rights},
                                   {QStringLiteral("_META_RIGHTS"), m_metaRights}};
        qDebug().noquote() << QStringLiteral("security params:\n") + paramsText(params);
        execProcedure(QStringLiteral("SEC_DESCRIPTOR_GROUPS_IU"), params); // a failed grant stops no other
    }
    return folder;
}

// Empties the history first, so after a success the group list is the only document in it.
bool VNADBInterface::getUserGroups()
{
    domResponses.clear();
    nameResponses.clear();
    return execProcedure(QStringLiteral("SEC_GROUPS_ALL_S"), QueryItems());
}

// The account, target folder, tags and serial number travel in the URL's query; the body carries
// only the file, which is read into memory as a whole.
bool VNADBInterface::uploadFile(const QString& filename, int foulder_id, const QString& serial_number,
                                const QStringList& tags)
{
    const QString who = QStringLiteral("VNADBInterface::uploadFile");
    qDebug().noquote() << who + QStringLiteral(" : loading file: ") + filename;

    // A missing or unreadable file is an error of its own, not the status of the request before.
    if (!QFile::exists(filename)) {
        qDebug().noquote() << who + QStringLiteral(" : File not existed!");
        status = StatusUnexpectedError;
        return false;
    }
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << who + QStringLiteral(" : Error opening file.");
        status = StatusUnexpectedError;
        return false;
    }

    // Only the last path component is sent: out/r1.pdf is stored as r1.pdf.
    const QString name = QFileInfo(filename).fileName();
    QueryItems items = QueryItems{{QStringLiteral("act"), QStringLiteral("file_upload")},
                                  {QStringLiteral("name_user"), name}}
                       + accountItems();
    items.append({QStringLiteral("fdb_file_parent_id"), QString::number(foulder_id)});
    // Each tag repeats the same key, as in tag=A&tag=B, so the items must remain a list of pairs;
    // a map with unique keys would keep just one.
    for (const QString& tag : tags)
        items.append({QStringLiteral("tag"), tag});
    items.append({QStringLiteral("sn_text"), serial_number});
    // Built before the body, so an invalid URL returns while there is no body to free.
    const QUrl url = requestUrl(items, who);
    if (url.isEmpty())
        return false;

    // Has no parent until sendAndRead attaches it to the reply, so no return may come between here
    // and that call.
    auto* body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("multipart/form-data"));
    part.setRawHeader("Content-Disposition",
                      "form-data; name=\"upload\"; filename=\"" + dispositionFileName(name) + '"');
    // The part holds the bytes themselves, so the file can be closed before the request is sent.
    part.setBody(file.readAll());
    file.close();
    body->append(part);

    return sendAndRead(url, body, who, QStringLiteral("upload file"), QStringLiteral("upload file"));
}

// Walks down from folder 0 through "SN File list" and "Tessara" to the device's folder. The first
// must exist already; the other two are created when missing. Each step needs the id found by the
// one before.
bool VNADBInterface::uploadReport(const QString& reportPath, const QString& deviceName, const QString& versionName,
                                  const QString& serialNumber)
{
    const QString who = QStringLiteral("VNADBInterface::uploadReport");
    status = StatusOk;
    // From here the history covers this upload alone, including its folder listings and creations.
    domResponses.clear();
    nameResponses.clear();

    const DBEntity snList = getFileList(0).findByName(QStringLiteral("SN File list"));
    if (status != StatusOk)
        return false; // no listing at all: its own error, not a missing folder
    if (snList.id == -1) {
        qCritical().noquote() << who + QStringLiteral(" :  Requered foulder \"SN File list\" not found.");
        status = StatusDirectoryNotFound;
        return false;
    }

    DBEntity product = getFileList(snList.id).findByName(QStringLiteral("Tessara"));
    if (product.id == -1) {
        qDebug().noquote() << who + QStringLiteral(" : Tessara directory not found, creating...");
        // No groups are passed, so this folder gets no grants; only a new device folder does.
        product = createFoulder(QStringLiteral("Tessara"), snList.id);
        if (product.id == -1) {
            qCritical().noquote() << who + QStringLiteral(" : Error while creating Tessara foulder, aborting.");
            return false;
        }
        qDebug().noquote() << who + QStringLiteral(" : Tessara foulder successfully created.");
    }

    DBEntity device = getFileList(product.id).findByName(deviceName);
    if (device.id != -1) {
        qDebug().noquote() << who + QStringLiteral(" : using ") + deviceName + QStringLiteral(" foulder");
    } else {
        device = createFoulder(deviceName, product.id, {m_deviceFolderGroup});
        // Id -1 also covers a new folder whose security descriptor was unusable; createFoulder has
        // set the status by then.
        if (device.id == -1) {
            qCritical().noquote() << who + QStringLiteral(" : Error while creating device foulder, aborting.");
            return false;
        }
        qDebug().noquote() << who + QStringLiteral(" :") + deviceName + QStringLiteral(" foulder seccessfully created.");
    }

    // The device and version names become two tags beside the serial number. uploadFile sets the
    // status anew, so a failed grant above affects neither the result nor the final status.
    const bool uploaded = uploadFile(reportPath, device.id, serialNumber, {deviceName, versionName});
    if (uploaded)
        qDebug().noquote() << who + QStringLiteral(" : file uploaded!");
    else
        qCritical().noquote() << who + QStringLiteral(" : error while uploading file");
    return uploaded;
}
