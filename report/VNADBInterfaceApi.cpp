/*
 * Stores a report file on an HTTP file service and links it there to a device tag, a version tag
 * and a serial number. uploadReport drives the sequence: it lists folders, creates those it does
 * not find, posts the file and then sends the links. Each request is built as URL text, checked by
 * checkedUrl, sent with Basic credentials and ended in finish, which parses the reply body into
 * maps. The steps share one error state: setError keeps the first failure, and while it stands
 * further requests return an empty list without sending. An empty list is therefore no proof of
 * success; hasError() decides.
 */
#include "VNADBInterfaceApi.h"

#include "ReplyWait.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QUrl>

namespace VNADatabase {

namespace {

// Kept unencoded because the path is encoded in two ways: browse puts it into the URL path with
// its slashes intact, while createDir and uploadFile send it as a query value, where "/" becomes
// "%2F".
const QString kRootFolder = QStringLiteral("root/SN File List/Tessara");
const QString kPeriodicFolder = QStringLiteral("FactoryPeriodic");

// A folder path as a URL path: every segment percent-encoded, the "/" between them kept, so
// that blanks, "?", "#" and "%" in names reach the server as they are.
QString encodedPath(const QString& path)
{
    // The split must come before the encoding, which would turn the separators into "%2F" as well.
    // "root/SN File List/Tessara" becomes "root/SN%20File%20List/Tessara".
    QStringList segments = path.split(QLatin1Char('/'));
    for (QString& segment : segments)
        segment = QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return segments.join(QLatin1Char('/'));
}

// A query key or value, encoded so that "&", "=", "+", "#" and "%" stay part of it.
QString encodedQueryValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// A JSON value of a listing as the text the older reply form would carry.
QString valueText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        // The bound in the test below is 2^53. Beneath it a double holds whole numbers exactly, so
        // the integer text loses nothing; larger values take the 17-digit form.
        const double number = value.toDouble();
        // Whole numbers as integers: 3000000000 stays 3000000000, not 3e+09.
        if (number == double(qint64(number)) && qAbs(number) < 9.007199254740992e15)
            return QString::number(qint64(number));
        // 17 significant digits are enough to read the same double back, at the price of longer
        // text: 0.1 comes out as "0.10000000000000001".
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    // Null and undefined values end here as empty text, so objectMap still inserts their keys.
    default:
        return QString();
    }
}

VNADBInterfaceApi::ReplyMap objectMap(const QJsonValue& value)
{
    VNADBInterfaceApi::ReplyMap map;
    const QJsonObject object = value.toObject(); // anything but an object gives an empty map
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        map.insert(it.key(), valueText(it.value()));
    return map;
}

VNADBEntry entryFromMap(const VNADBInterfaceApi::ReplyMap& map)
{
    // Fields that no key names keep the defaults of VNADBEntry.
    VNADBEntry entry;
    // Keys in ascending order, each tested against the fields in their order: a key names a
    // field when it contains the field's name.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // The match is case-sensitive, so "creatorName" does not also set the name field. When
        // several keys contain the same field name, the last one in key order stays: with "id" and
        // "uid", the value of "uid" is kept.
        const QString& key = it.key();
        const QString& value = it.value();
        if (key.contains(QLatin1String("id")))
            entry.id = value.toInt(nullptr, 10);
        if (key.contains(QLatin1String("name")))
            entry.name = value;
        if (key.contains(QLatin1String("path")))
            entry.path = value;
        if (key.contains(QLatin1String("creationDate")))
            entry.creationDate = value;
        if (key.contains(QLatin1String("modificationDate")))
            entry.modificationDate = value;
        if (key.contains(QLatin1String("size"))) {
            bool ok = false;
            const int size = value.toInt(&ok, 10); // a 32-bit count of bytes; anything else reads as 0
            entry.size = ok ? size : 0;
        }
        if (key.contains(QLatin1String("type")))
            entry.type = value.toInt(nullptr, 10);
        if (key.contains(QLatin1String("creatorName")))
            entry.creatorName = value;
        if (key.contains(QLatin1String("editor")))
            entry.editor = value;
        if (key.contains(QLatin1String("note")))
            entry.note = value;
    }
    return entry;
}

} // namespace

VNADBInterfaceApi::VNADBInterfaceApi(bool databaseEnabled, const QString& baseUrl, QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_databaseEnabled(databaseEnabled)
    , m_baseUrl(baseUrl.trimmed())
{
    // buildUrl adds its own "/" after the base, so trailing ones are removed here: "base/api//" is
    // stored as "base/api".
    while (m_baseUrl.endsWith(QLatin1Char('/')))
        m_baseUrl.chop(1);
}

VNADBInterfaceApi::~VNADBInterfaceApi() = default;

void VNADBInterfaceApi::setUserName(const QString& userName)
{
    // An unchanged value emits no signal, which keeps a two-way binding from triggering itself
    // again.
    if (userName == m_userName)
        return;
    m_userName = userName;
    emit userNameChanged();
}

void VNADBInterfaceApi::setPassword(const QString& password)
{
    if (password == m_password)
        return;
    m_password = password;
    emit passwordChanged();
}

QString VNADBInterfaceApi::getUserName() const
{
    return m_userName;
}

QString VNADBInterfaceApi::getPassword() const
{
    return m_password;
}

void VNADBInterfaceApi::setReplyTimeout(int milliseconds)
{
    m_replyTimeout = milliseconds;
}

VNADBError VNADBInterfaceApi::getLastError() const
{
    return {m_lastErrorCode, m_lastErrorText};
}

QString VNADBInterfaceApi::getErrorMessage() const
{
    // The codes match the first argument of setError; a new code needs a case here, or the
    // operator gets an empty message. Code 1 with the detail "Timeout" reads "Connection
    // error.<br> Timeout".
    QString format;
    switch (m_lastErrorCode) {
    case 1:
        format = tr("Connection error.<br> %1");
        break;
    case 2:
        format = tr("Serial number error.<br> %1");
        break;
    case 3:
        format = tr("Bad url error.<br> %1");
        break;
    case 4:
        format = tr("Required directory not found.<br> %1");
        break;
    case 5:
        format = tr("Wrong username or password.<br> %1");
        break;
    case 6:
        format = tr("Access denied. Check your write permissions.<br> %1");
        break;
    case 7:
        format = tr("Database error.<br> %1");
        break;
    case 8:
        format = tr("Unexpected answer from database.<br> %1");
        break;
    case 9:
        format = tr("Unexpected error.<br> %1");
        break;
    case 10:
        format = tr("File upload failed!<br> %1");
        break;
    default:
        return QString();
    }
    return format.arg(m_lastErrorText);
}

void VNADBInterfaceApi::uploadReport(const QString& reportPath, const QString& deviceName,
                                     const QString& verificationName, const QString& serialNumber)
{
    // The device name becomes a path segment of the upload, the tags and the link.
    if (!isFolderName(deviceName)) {
        setError(3, tr("The device name cannot name a folder: it is empty, \".\" or \"..\", or holds \"/\", \"\\\" "
                       "or a control character."));
        qDebug().noquote() << QStringLiteral("VNADBInterfaceApi():: uploadReport:: ") + m_lastErrorText;
        return;
    }

    // From here on the order matters: each folder must exist before the next step uses it. The
    // outcome is reported only through the error state, so callers check hasError() afterwards.
    QString folder = kRootFolder;
    QList<VNADBEntry> entries = browse(folder);
    if (hasError())
        return;
    // Either condition alone selects the periodic subfolder. A verification name containing
    // "periodic_ru" leads to "root/SN File List/Tessara/FactoryPeriodic" even when
    // m_databaseEnabled is false; otherwise the device folder sits directly under the root folder.
    if (m_databaseEnabled || verificationName.contains(QLatin1String("periodic_ru"))) {
        if (findEntry(entries, kPeriodicFolder).id == -1)
            createDirectory(kPeriodicFolder, folder);
        folder += QLatin1Char('/') + kPeriodicFolder;
    }

    // The folder may have changed above, so it is listed again before the device is looked up.
    // This also catches a failed createDirectory: with an error set, browse sends nothing and the
    // check below returns.
    entries = browse(folder);
    if (hasError())
        return;
    if (findEntry(entries, deviceName).id == -1)
        createDirectory(deviceName, folder);

    // No check follows createDirectory here because uploadFile and the link requests each test
    // hasError() themselves and do nothing after a failure.
    const QString target = folder + QLatin1Char('/') + deviceName;
    uploadFile(reportPath, target);
    // The tags and the link name the file as the server stored it.
    const QString databasePath = target + QLatin1Char('/') + storedFileName(reportPath);
    // The links address the file by its database path, so they come after the upload. A failed
    // upload, or a failed first link, keeps the remaining links from being sent.
    linkTag(databasePath, {{QStringLiteral("tag"), deviceName}});
    linkTag(databasePath, {{QStringLiteral("tag"), verificationName}});
    linkSerialNumber({{QStringLiteral("path"), databasePath}, {QStringLiteral("number"), serialNumber}});
    if (!hasError())
        qDebug().noquote() << QStringLiteral("VNABDInterfaceApi()::Succesful");
}

QList<VNADBEntry> VNADBInterfaceApi::browse(const QString& folderPath)
{
    const ReplyList reply = ExecCommand(FilesBrowser, encodedPath(folderPath), Get);
    QList<VNADBEntry> entries;
    // A failed request yields an empty list, the same as an empty folder. Callers must test
    // hasError() before taking a missing entry as a reason to create a folder.
    if (hasError())
        return entries;
    for (const ReplyMap& map : reply)
        entries.append(entryFromMap(map));
    return entries;
}

VNADBEntry VNADBInterfaceApi::findEntry(const QList<VNADBEntry>& entries, const QString& name)
{
    // Both names are compared in upper case, so "tessara" finds "Tessara". The first match wins;
    // without one a default entry is returned, which uploadReport recognises by the id -1.
    const QString wanted = name.toUpper();
    for (const VNADBEntry& entry : entries) {
        if (entry.name.toUpper() == wanted)
            return entry;
    }
    return VNADBEntry();
}

VNADBEntry VNADBInterfaceApi::findEntryById(const QList<VNADBEntry>& entries, int id)
{
    for (const VNADBEntry& entry : entries) {
        if (entry.id == id)
            return entry;
    }
    return VNADBEntry();
}

void VNADBInterfaceApi::createDir(const QString& newFolderName, const QString& parentPath)
{
    // Both values go into one arg() call, which replaces the markers in a single pass. Chained
    // calls would search the inserted text again and take the "%2" of an encoded "%2F" for the
    // second marker.
    ExecCommand(FilesDirCreate,
                QStringLiteral("?path_to=%1&new_dir=%2").arg(encodedQueryValue(parentPath), encodedQueryValue(newFolderName)),
                Post);
}

void VNADBInterfaceApi::createDirectory(const QString& newFolderName, const QString& parentPath)
{
    // The listing of the new folder is discarded; it is requested for its effect on the error
    // state, so a folder that cannot be opened after creation stops the steps that follow.
    createDir(newFolderName, parentPath);
    if (!hasError())
        browse(parentPath + QLatin1Char('/') + newFolderName);
}

void VNADBInterfaceApi::uploadFile(const QString& localFilePath, const QString& databaseFolderPath)
{
    if (hasError())
        return;
    // Local file problems set code 10, like a failure on the server they block the later link
    // requests, so no tag is sent for a file that was never uploaded.
    if (!QFileInfo::exists(localFilePath)) {
        setError(10, tr(".orf file for uploading does not exist."));
        qDebug().noquote() << QStringLiteral("VNADBInterfaceApi():: uploadFile:: ") + m_lastErrorText;
        return;
    }
    QFile file(localFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(10, tr(".orf file can't be opened. Check privileges for target file."));
        qDebug().noquote() << QStringLiteral("VNADBInterfaceApi():: uploadFile:: ") + m_lastErrorText;
        return;
    }
    ExecMultipartCommand(FilesFileCreate, QStringLiteral("?path_to=") + encodedQueryValue(databaseFolderPath), file,
                         Post);
    file.close();
}

void VNADBInterfaceApi::linkTag(const QString& databaseFilePath, const QueryItems& items)
{
    ExecCommandWithQuery(FilesLinkTag, encodedPath(databaseFilePath), items, Post);
}

void VNADBInterfaceApi::linkSerialNumber(const QueryItems& items)
{
    ExecCommandWithQuery(FilesLinkSn, QString(), items, Post);
}

VNADBInterfaceApi::ReplyList VNADBInterfaceApi::parseReply(const QByteArray& reply)
{
    ReplyList list;
    if (reply.isEmpty())
        return list;

    QJsonParseError error;
    // JSON is tried first. An object gives a list of one map and an array gives one map per
    // element, where an element that is not an object becomes an empty map.
    const QJsonDocument json = QJsonDocument::fromJson(reply, &error);
    if (error.error == QJsonParseError::NoError) {
        if (json.isObject()) {
            list.append(objectMap(json.object()));
        } else {
            for (const QJsonValue& value : json.array())
                list.append(objectMap(value));
        }
        return list;
    }

    // The older text form. White space, brackets, braces, quotes and backslashes are dropped,
    // so values holding them do not come through whole.
    const int end = reply.indexOf('\0');
    // Only the bytes before the first NUL are decoded; the rest of the buffer is ignored.
    const QString decoded = QString::fromUtf8(end < 0 ? reply : reply.left(end));
    QString text;
    text.reserve(decoded.size());
    for (const QChar c : decoded) {
        if (!c.isSpace() && c != QLatin1Char('[') && c != QLatin1Char(']'))
            text.append(c);
    }
    // Records are separated before their braces are removed, since "},{" is the only mark between
    // them. "[{id:5, name:A B},{id:6}]" is first reduced to "{id:5,name:AB},{id:6}" and then gives
    // two maps: id 5 with name "AB", and id 6.
    for (QString part : text.split(QStringLiteral("},{"))) {
        part.remove(QLatin1Char('}'));
        part.remove(QLatin1Char('{'));
        part.remove(QLatin1Char('\\'));
        part.remove(QLatin1Char('"'));
        ReplyMap map;
        for (const QString& piece : part.split(QLatin1Char(','))) {
            // Only the first colon separates key and value, so "time:10:20" keeps the value
            // "10:20". A piece without a colon, such as the tail of a value that held a comma,
            // becomes a key with empty text.
            const int colon = piece.indexOf(QLatin1Char(':'));
            if (colon < 0)
                map.insert(piece, QString());
            else
                map.insert(piece.left(colon), piece.mid(colon + 1));
        }
        list.append(map);
    }
    return list;
}

QString VNADBInterfaceApi::storedFileName(const QString& localFilePath)
{
    // Used both for the multipart header and for the path in the links, so the two agree.
    // "reports/a\"b.orf" loses its folder and its quote and becomes "ab.orf".
    QString name = QFileInfo(localFilePath).fileName();
    name.remove(QLatin1Char('"'));
    name.remove(QLatin1Char('\\'));
    name.remove(QLatin1Char('\r'));
    name.remove(QLatin1Char('\n'));
    return name;
}

bool VNADBInterfaceApi::isFolderName(const QString& name)
{
    // "." and ".." would move within the folder tree instead of naming a folder, and a slash in
    // the name would add a further path level.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// --- requests -------------------------------------------------------------------------------

VNADBInterfaceApi::ReplyList VNADBInterfaceApi::ExecCommand(VNADBCommand command, const QString& suffix, Method method)
{
    if (hasError())
        return ReplyList();
    // The suffix is appended as it stands, so the caller must have encoded it: browse passes a
    // path, createDir a complete query beginning with "?".
    const QUrl url = checkedUrl(buildUrl(command) + suffix, "ExecCommand");
    if (!url.isValid())
        return ReplyList();
    return finish(sendPlain(url, method), "ExecCommand");
}

VNADBInterfaceApi::ReplyList VNADBInterfaceApi::ExecCommandWithQuery(VNADBCommand command, const QString& suffix,
                                                                     const QueryItems& items, Method method)
{
    if (hasError())
        return ReplyList();
    QString text = buildUrl(command);
    if (suffix.isEmpty())
        text.chop(1); // ".../link_sn?path=...", no "/" before the query
    text += suffix;
    QStringList query;
    for (const auto& item : items)
        query << encodedQueryValue(item.first) + QLatin1Char('=') + encodedQueryValue(item.second);
    if (!query.isEmpty())
        text += QLatin1Char('?') + query.join(QLatin1Char('&'));
    const QUrl url = checkedUrl(text, "ExecCommandWithQuery");
    if (!url.isValid())
        return ReplyList();
    return finish(sendPlain(url, method), "ExecCommandWithQuery");
}

VNADBInterfaceApi::ReplyList VNADBInterfaceApi::ExecMultipartCommand(VNADBCommand command, const QString& suffix,
                                                                     QFile& file, Method method)
{
    Q_UNUSED(method) // a form is always posted
    if (hasError())
        return ReplyList();
    const QUrl url = checkedUrl(buildUrl(command) + suffix, "ExecMultipartCommand");
    if (!url.isValid())
        return ReplyList();

    // Allocated on the heap because the post is still running when this call to the manager
    // returns; its owner becomes the reply further down.
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("multipart/form-data"));
    // The name has lost every character that could end the quoted parameter or the header.
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(storedFileName(file.fileName())));
    // The whole file is read into memory, so the request does not depend on the QFile, which
    // uploadFile closes afterwards.
    part.setBody(file.readAll());
    form->append(part);

    QNetworkRequest request(url);
    setAuthorization(request);
    QNetworkReply* reply = m_manager->post(request, form);
    form->setParent(reply); // the form lives as long as the request that sends it
    return finish(reply, "ExecMultipartCommand");
}

QNetworkReply* VNADBInterfaceApi::sendPlain(const QUrl& url, Method method)
{
    QNetworkRequest request(url);
    setAuthorization(request);
    if (method == Get)
        return m_manager->get(request);
    // The arguments are already in the URL, so the POST carries an empty body.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    return m_manager->post(request, QByteArray());
}

QString VNADBInterfaceApi::buildUrl(VNADBCommand command) const
{
    // The result ends in "/", ready for a path suffix. ExecCommandWithQuery removes that slash
    // when it has no suffix.
    return m_baseUrl + QLatin1Char('/') + m_apiPrefix + QLatin1Char('/') + commandPath(command) + QLatin1Char('/');
}

void VNADBInterfaceApi::setAuthorization(QNetworkRequest& request) const
{
    // Built anew for each request, so a changed user name or password applies from the next one.
    // Base64 is an encoding, not encryption, which is why checkedUrl restricts plain http.
    // Characters outside ASCII follow the local 8-bit encoding of the computer.
    const QByteArray account = (m_userName + QLatin1Char(':') + m_password).toLocal8Bit();
    request.setRawHeader("Authorization", "Basic " + account.toBase64());
}

QUrl VNADBInterfaceApi::checkedUrl(const QString& text, const char* operation)
{
    // The tests run from general to specific, and the first that applies supplies the message. An
    // empty base needs its own test because the remaining text can still parse as a valid relative
    // URL.
    const QUrl url(text, QUrl::TolerantMode);
    QString detail;
    if (!url.isValid())
        detail = url.errorString();
    else if (m_baseUrl.isEmpty())
        detail = tr("No address of the report database is set.");
    else if ((url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) || url.host().isEmpty())
        detail = tr("The address of the report database needs the scheme http or https and a host.");
    else if (url.scheme() == QLatin1String("http") && !isLoopbackHost(url.host()))
        // The user name and password travel with every request.
        detail = tr("The report database is reached only over https, unless it runs on this computer.");
    if (detail.isEmpty())
        return url;
    setError(3, detail);
    qDebug().noquote() << QStringLiteral("VNADBInterfaceApi():: %1::IncorrectURLError ").arg(QLatin1String(operation))
                              + detail;
    // The invalid URL tells the calling request method to return before anything is sent.
    return QUrl();
}

VNADBInterfaceApi::ReplyList VNADBInterfaceApi::finish(QNetworkReply* reply, const char* operation)
{
    const QString errorLine = QStringLiteral("VNADBInterfaceApi():: %1::ReplyError ").arg(QLatin1String(operation));
    // On a timeout the reply is still active, so it is aborted before being released, and whatever
    // part of the body has arrived is dropped.
    if (!waitForReply(reply, m_replyTimeout)) {
        reply->abort();
        reply->deleteLater();
        setError(1, QStringLiteral("Timeout"));
        qDebug().noquote() << errorLine + m_lastErrorText;
        return ReplyList();
    }
    // Deletion is deferred until control returns to the event loop, so the reply can still be read
    // below.
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = reply->readAll();
    // An empty detail means success. An empty body counts as a failure even with status 200,
    // because errorString() returns a generic text when no error was set. A status such as 302 is
    // outside 200 to 299 and fails too.
    QString detail;
    if (reply->error() != QNetworkReply::NoError)
        detail = reply->errorString();
    else if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        // A redirect is not followed: the credentials would go with it.
        detail = tr("The server answered with HTTP status %1.").arg(status.toInt());
    else if (body.isEmpty())
        detail = reply->errorString();
    if (detail.isEmpty())
        return parseReply(body);
    setError(1, detail);
    qDebug().noquote() << errorLine + detail;
    return ReplyList();
}

void VNADBInterfaceApi::setError(int code, const QString& detail)
{
    if (hasError())
        return; // the first failure is the one the operator sees
    m_lastErrorCode = code;
    m_lastErrorText = detail;
}

} // namespace VNADatabase
