/*
 * Tests the report database client by running its uploads and listings against a local double
 * started through python3. The double is told which folders exist and which answers to give, then
 * hands back the requests it received and the tree it stored, and the tests compare both with
 * expected values. One double, one log capture and one temporary directory serve the whole run,
 * and init() resets the double before each test function and each data row. The slots run in the
 * order they are declared, which lets the last one search the messages of the earlier ones for
 * credentials.
 */
#include "FakeQueryService.h"
#include "LogCapture.h"
#include "LoopbackCertificates.h"
#include "OutsideTool.h"
#include "VNADBInterfaceApi.h"

#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace VNADatabase;

// Sets any error record, for the messages of codes the upload itself never gives.
class DBInterfaceApiTestAccess
{
public:
    // Writes the code and the detail straight into the client, so errorMessages() can check the
    // text for a code without provoking a real failure.
    static void setError(VNADBInterfaceApi& c, int code, const QString& detail)
    {
        c.m_lastErrorCode = code;
        c.m_lastErrorText = detail;
    }
};

namespace {

// Together with the password this forms the Basic credentials that client() sets, that
// authorizationHeader() decodes and that the final log check looks for.
const QString kUser = QStringLiteral("metrologist");
// Every character an encoder can get wrong, a colon and Cyrillic.
const QString kPassword = QStringLiteral("s3 cr&t:=#+;%% пароль");
// Base folder of the expected paths. init() puts it in the double's tree, so a walk begins at a
// folder that is there.
const QString kRoot = QStringLiteral("root/SN File List/Tessara");

// The requests as "METHOD <decoded path>?<key=value&...>", the query decoded by parse_qsl.
QStringList sent(const QJsonArray& requests)
{
    // Turns the double's JSON records into lines that compare with the builders below. A request
    // without query items gets no question mark, so a listing reads "GET
    // /api/files/browser/<folder>" while a tag ends in "?tag=KX1100".
    QStringList lines;
    for (const QJsonValue& request : requests) {
        const QStringList items = FakeQueryService::items(request);
        lines << request.toObject().value("method").toString() + QLatin1Char(' ')
                     + request.toObject().value("decoded_path").toString()
                     + (items.isEmpty() ? QString() : QLatin1Char('?') + items.join(QLatin1Char('&')));
    }
    return lines;
}

// Builders for the expected lines. They hold plain, decoded text because sent() shows decoded
// paths and values, so names with blanks or Cyrillic can be written as they are.
QString browse(const QString& folder)
{
    return QStringLiteral("GET /api/files/browser/") + folder;
}
QString createDir(const QString& parent, const QString& name)
{
    // The two-argument form of arg() fills both places in one pass, so a percent sign followed by
    // a digit inside the parent path is not taken for a place to fill.
    return QStringLiteral("POST /api/files/dir/create/?path_to=%1&new_dir=%2").arg(parent, name);
}
QString upload(const QString& folder)
{
    return QStringLiteral("POST /api/files/file/create/?path_to=") + folder;
}
QString tag(const QString& file, const QString& text)
{
    return QStringLiteral("POST /api/files/link_tag/%1?tag=%2").arg(file, text);
}
QString link(const QString& file, const QString& serial)
{
    // No slash stands before the question mark here, unlike in the create requests. uploadReport()
    // also takes the stored path back out of this line, between "?path=" and "&number=".
    return QStringLiteral("POST /api/files/link_sn?path=%1&number=%2").arg(file, serial);
}

// Flattens entries to id|name|path|creationDate|size|type, joined by semicolons, so one string
// shows a whole listing. An entry with just an id of 8 and the name FactoryPeriodic reads
// "8|FactoryPeriodic|||0|0".
QString entriesText(const QList<VNADBEntry>& entries)
{
    QStringList texts;
    for (const VNADBEntry& e : entries)
        texts << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(e.id).arg(e.name, e.path, e.creationDate).arg(e.size).arg(e.type);
    return texts.join(QLatin1Char(';'));
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as failure too. The file is closed, and so flushed, when the local
    // object goes out of scope, before the client opens it.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A report with bytes that a form encoder or a text conversion would change.
QByteArray reportBytes()
{
    // The explicit length is needed because the text holds a zero byte, at which a plain string
    // constructor would stop. The 53 bytes run up to the end of the closing tag, and the loop adds
    // the byte values 0 to 255, which makes 309 in all.
    QByteArray bytes("<?xml version=\"1.0\"?>\r\n<report>\0\xff--boundary\n</report>\n", 53);
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

} // namespace

// Fixture for the whole run. The double, the log and the directory outlive the single tests, so
// tests give their files different names and make a new client each time, since a client keeps its
// first error.
class tst_VNADBInterfaceApi : public QObject
{
    Q_OBJECT

private:
    // Makes a client that already has credentials. Only a null baseUrl selects the double; an
    // empty one is passed on as it stands, so testing with isEmpty() here would quietly send such
    // a case to the double.
    std::unique_ptr<VNADBInterfaceApi> client(bool databaseEnabled = false, const QString& baseUrl = QString())
    {
        auto c = std::make_unique<VNADBInterfaceApi>(
            databaseEnabled, baseUrl.isNull() ? QStringLiteral("http://127.0.0.1:%1/").arg(m_stub.port()) : baseUrl);
        c->setUserName(kUser);
        c->setPassword(kPassword);
        return c;
    }
    // Asks the double for what it holds: "files" maps a path to hex text, while "tags" and "links"
    // are lists of pairs that begin with the path.
    QJsonObject store() { return m_stub.command({{"cmd", "store"}}); }
    // Empties the capture for the next case, keeping what it held for the final check.
    void clearLog()
    {
        // Copying has to come before clearing. Messages dropped here without a copy would escape
        // the search in zz_logHoldsNoSecret().
        for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
            m_earlier += m_log->messages(type);
        m_log->clear();
    }
    // Tells the double which folders exist. Tests that need more than the bare root call it again
    // after init() has run.
    void setFolders(const QStringList& paths)
    {
        m_stub.command({{"cmd", "folders"}, {"paths", QJsonArray::fromStringList(paths)}});
    }

    FakeQueryService m_stub{FakeQueryService::restApi()};
    std::unique_ptr<LogCapture> m_log;
    // Messages moved out of the capture by clearLog(), gathered over the run.
    QStringList m_earlier;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // The capture is set up before the first test, because later slots use m_log without
        // checking it for null.
        m_log = std::make_unique<LogCapture>();
        QVERIFY(m_dir.isValid());
        if (!m_stub.start())
            SKIP_WITHOUT_OUTSIDE_TOOL("python3 is needed for the report database's double (scripts/bootstrap)");
    }
    void init()
    {
        m_stub.clear();
        // An empty script takes away canned answers left by an earlier row, so that the double
        // answers from its folder tree.
        m_stub.script({});
        setFolders({kRoot});
    }

    // The whole walk against the double's tree: which folders are looked up and made, where the
    // file goes, and the tags and the link of the stored file.
    void uploadReport_data()
    {
        QTest::addColumn<bool>("databaseEnabled");
        QTest::addColumn<QString>("verification");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QStringList>("expected");

        const QString periodic = kRoot + QStringLiteral("/FactoryPeriodic");
        const QString stored = periodic + QStringLiteral("/KX1100/KX1100_123_(01_02_2020).orf");
        // The longest walk, ten requests: the root is listed, the missing folder made and listed,
        // then the same is done one level down for the device, followed by the upload, two tags
        // and the link. FactoryPeriodic comes into the path because the flag is on and the
        // verification is "periodic".
        QTest::addRow("flag on, nothing there yet")
            << true << "periodic" << QStringList{kRoot} << "KX1100" << "KX1100_123_(01_02_2020).orf" << "123"
            << QStringList{browse(kRoot),
                           createDir(kRoot, "FactoryPeriodic"),
                           browse(periodic),
                           browse(periodic),
                           createDir(periodic, "KX1100"),
                           browse(periodic + "/KX1100"),
                           upload(periodic + "/KX1100"),
                           tag(stored, "KX1100"),
                           tag(stored, "periodic"),
                           link(stored, "123")};
        // Here the verification brings in FactoryPeriodic although the flag is off. The folders
        // match without regard to case, so nothing is created, and later requests use the client's
        // own spelling, not the one in the listing.
        QTest::addRow("periodic_ru, folders there in other letter case")
            << false << "periodic_ru" << QStringList{kRoot + "/factoryperiodic/kx1100"} << "KX1100"
            << "KX1100_123_(01_02_2020).orf" << "123"
            << QStringList{browse(kRoot), browse(periodic), upload(periodic + "/KX1100"), tag(stored, "KX1100"),
                           tag(stored, "periodic_ru"), link(stored, "123")};
        const QString plain = kRoot + QStringLiteral("/KX1100/KX1100_9.orf");
        // Without the flag "periodic" adds no folder level, and the device folder lies directly
        // under the root. The root is still listed twice, so both listings belong in the expected
        // lines.
        QTest::addRow("periodic without the flag")
            << false << "periodic" << QStringList{kRoot} << "KX1100" << "KX1100_9.orf" << "9"
            << QStringList{browse(kRoot), browse(kRoot), createDir(kRoot, "KX1100"), browse(kRoot + "/KX1100"),
                           upload(kRoot + "/KX1100"), tag(plain, "KX1100"), tag(plain, "periodic"), link(plain, "9")};
        const QString device = QStringLiteral("New Folder #1?&=%Опыт");
        const QString odd = kRoot + "/" + device + QStringLiteral("/отчёт 50% #2?&+.orf");
        // Characters that have a meaning in a URL must arrive as data. An unencoded plus in a
        // query would be decoded as a blank and an unencoded ampersand would end the value, so "SN
        // 1+2&3" comes back whole only if both were escaped.
        QTest::addRow("names with blanks, delimiters and Cyrillic, folder there")
            << false << "periodic & co=1+2" << QStringList{kRoot + "/" + device} << device << "отчёт 50% #2?&+.orf"
            << "SN 1+2&3"
            << QStringList{browse(kRoot), browse(kRoot), upload(kRoot + "/" + device), tag(odd, device),
                           tag(odd, "periodic & co=1+2"), link(odd, "SN 1+2&3")};
    }
    void uploadReport()
    {
        QFETCH(bool, databaseEnabled);
        QFETCH(QString, verification);
        QFETCH(QStringList, folders);
        QFETCH(QString, device);
        QFETCH(QString, fileName);
        QFETCH(QString, serial);
        QFETCH(QStringList, expected);

        setFolders(folders);
        const QString path = m_dir.filePath(fileName);
        QVERIFY(writeBytes(path, reportBytes()));
        auto c = client(databaseEnabled);
        // Emptied right before the upload, so that the count of the success line below belongs to
        // this upload alone.
        clearLog();
        c->uploadReport(path, device, verification, serial);

        QCOMPARE(c->getLastError().code, 0);
        QCOMPARE(c->getErrorMessage(), QString());
        const QJsonArray requests = m_stub.requests();
        QCOMPARE(sent(requests), expected);
        // The text is matched as the client logs it, letter for letter, so the two have to change
        // together.
        QCOMPARE(m_log->count(QtDebugMsg, QStringLiteral("VNABDInterfaceApi()::Succesful")), 1);

        // The double holds the file's bytes under the name the tags and the link use.
        const QString storedPath = expected.last().section(QStringLiteral("?path="), 1).section(QStringLiteral("&number="), 0, 0);
        const QJsonObject tree = store();
        QCOMPARE(QByteArray::fromHex(tree.value("files").toObject().value(storedPath).toString().toLatin1()), reportBytes());
        // The order counts: the device name is the first tag and the verification the second.
        QCOMPARE(tree.value("tags").toArray(), (QJsonArray{QJsonArray{storedPath, device}, QJsonArray{storedPath, verification}}));
        QCOMPARE(tree.value("links").toArray(), (QJsonArray{QJsonArray{storedPath, serial}}));

        // No "/" before the query of the serial-number link.
        QCOMPARE(requests.last().toObject().value("path").toString(), QStringLiteral("/api/files/link_sn"));
        // Every request carries the same Basic authorization.
        const QString authorization = requests.first().toObject().value("headers").toObject().value("Authorization").toString();
        for (const QJsonValue& request : requests)
            QCOMPARE(request.toObject().value("headers").toObject().value("Authorization").toString(), authorization);
    }

    // The header, decoded by coreutils, is the user name, a colon and the password.
    void authorizationHeader()
    {
        const QString base64 = QStandardPaths::findExecutable(QStringLiteral("base64"));
        if (base64.isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("coreutils' base64 is needed");
        auto c = client();
        c->browse(kRoot);
        QCOMPARE(c->getLastError().code, 0);
        const QString header =
            m_stub.requests().first().toObject().value("headers").toObject().value("Authorization").toString();
        QVERIFY2(header.startsWith(QLatin1String("Basic ")), qPrintable(header));
        QProcess decoder;
        decoder.start(base64, {QStringLiteral("-d")});
        QVERIFY(decoder.waitForStarted());
        // The first 6 characters, "Basic " with its blank, are not part of the encoded text.
        decoder.write(header.mid(6).toLatin1() + '\n');
        // The decoder reads until its input ends. Without closing the channel it would keep
        // waiting and waitForFinished() would time out.
        decoder.closeWriteChannel();
        QVERIFY(decoder.waitForFinished());
        QCOMPARE(decoder.exitCode(), 0);
        // Read as UTF-8, since the password holds Cyrillic letters that must survive the encoding.
        QCOMPARE(QString::fromUtf8(decoder.readAllStandardOutput()), kUser + QLatin1Char(':') + kPassword);
    }

    // A device name is a path segment: one that would name another folder is refused unsent.
    void refusedDeviceNames_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addRow("empty") << "";
        QTest::addRow("dot") << ".";
        QTest::addRow("dot dot") << "..";
        QTest::addRow("slash") << "a/b";
        QTest::addRow("backslash") << "a\\b";
        QTest::addRow("control character") << "a\nb";
    }
    void refusedDeviceNames()
    {
        QFETCH(QString, device);
        const QString path = m_dir.filePath(QStringLiteral("refused.orf"));
        QVERIFY(writeBytes(path, "<report/>"));
        // With the flag on and "periodic", a walk would begin by listing the root. The zero
        // requests checked below therefore show that the name is judged before the walk starts.
        auto c = client(true);
        c->uploadReport(path, device, QStringLiteral("periodic"), QStringLiteral("1"));
        QCOMPARE(c->getLastError().code, 3);
        QVERIFY(c->getErrorMessage().startsWith(QLatin1String("Bad url error.<br> The device name")));
        QCOMPARE(m_stub.requests().size(), 0);
    }

    // The form as Python's email parser reads it: one part "file" named after the report,
    // without the characters that would end the quoted name or the header.
    void uploadForm_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("sentName");
        QTest::addRow("plain") << "KX1100_1.orf" << "KX1100_1.orf";
        QTest::addRow("Cyrillic and blanks") << "отчёт 1.orf" << "отчёт 1.orf";
        // The characters are dropped, not replaced or escaped: a"b\c.orf is sent as abc.orf. The
        // files are also made on disk under the unsent names, so the file system has to allow such
        // characters.
        QTest::addRow("quote and backslash") << "a\"b\\c.orf" << "abc.orf";
        // Without its line break the rest of the name stays inside the quoted value and cannot
        // begin a header line of its own.
        QTest::addRow("CR and LF") << "a\r\nX-Injected: 1.orf" << "aX-Injected: 1.orf";
    }
    void uploadForm()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, sentName);
        setFolders({kRoot + "/KX1100"});
        const QString path = m_dir.filePath(fileName);
        QVERIFY(writeBytes(path, reportBytes()));
        auto c = client();
        c->uploadReport(path, QStringLiteral("KX1100"), QStringLiteral("periodic"), QStringLiteral("1"));
        QCOMPARE(c->getLastError().code, 0);

        // Stays empty if no upload request was made, and then the content type check below fails.
        QJsonObject form;
        for (const QJsonValue& request : m_stub.requests()) {
            if (request.toObject().value("decoded_path").toString() == QLatin1String("/api/files/file/create/"))
                form = request.toObject();
        }
        QVERIFY(form.value("headers").toObject().value("Content-Type").toString().startsWith("multipart/form-data; boundary="));
        const QJsonArray parts = form.value("parts").toArray();
        QCOMPARE(parts.size(), 1);
        const QJsonObject part = parts.at(0).toObject();
        QCOMPARE(part.value("name").toString(), QStringLiteral("file"));
        QCOMPARE(part.value("filename").toString(), sentName);
        QCOMPARE(QByteArray::fromHex(part.value("body_hex").toString().toLatin1()), reportBytes());
        // Tagged and linked under the name the server stored.
        QCOMPARE(store().value("links").toArray().size(), 1);
        // A link is a pair of path and serial number, so the inner index 0 is the path. It must
        // end in the cleaned name, because the name on disk may differ from the one the server
        // has.
        QCOMPARE(store().value("links").toArray().at(0).toArray().at(0).toString(), kRoot + "/KX1100/" + sentName);
    }

    // Every failure gives its code and detail, writes its debug line and stops every later step.
    void failures_data()
    {
        QTest::addColumn<QString>("baseUrl"); // null: the double
        QTest::addColumn<QString>("file");    // "missing", "directory" or "report"
        QTest::addColumn<QJsonArray>("script");
        QTest::addColumn<QString>("refused"); // a path prefix the double refuses with 403
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("detail");  // "*" at the end: a prefix
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("debugLine"); // a prefix

        // The request counts follow from the KX1100 folder being there: two listings, the upload
        // as the third request, the tags as fourth and fifth and the link as sixth. The file is
        // looked at after the listings, hence 2 for a missing one, and a scripted answer meets the
        // first request, hence 1.
        const QJsonArray none;
        QTest::addRow("missing file") << QString() << "missing" << none << "" << 10
                                      << ".orf file for uploading does not exist." << 2
                                      << "VNADBInterfaceApi():: uploadFile:: .orf file for uploading does not exist.";
        QTest::addRow("directory in place of the file")
            << QString() << "directory" << none << "" << 10
            << ".orf file can't be opened. Check privileges for target file." << 2
            << "VNADBInterfaceApi():: uploadFile:: .orf file can't be opened.";
        // The port is above 65535, the highest a port can be, so the address is refused before
        // anything is sent.
        QTest::addRow("invalid URL") << "http://127.0.0.1:99999" << "report" << none << "" << 3 << "*" << 0
                                     << "VNADBInterfaceApi():: ExecCommand::IncorrectURLError ";
        QTest::addRow("no URL") << "" << "report" << none << "" << 3 << "No address of the report database is set."
                                << 0 << "VNADBInterfaceApi():: ExecCommand::IncorrectURLError ";
        QTest::addRow("no scheme") << "127.0.0.1:8080" << "report" << none << "" << 3 << "*" << 0
                                   << "VNADBInterfaceApi():: ExecCommand::IncorrectURLError ";
        QTest::addRow("plain http to another computer")
            << "http://reports.example.org" << "report" << none << "" << 3
            << "The report database is reached only over https, unless it runs on this computer." << 0
            << "VNADBInterfaceApi():: ExecCommand::IncorrectURLError ";
        // An empty body counts as a connection error even with status 200. An empty folder is told
        // apart from it by the body "[]", which listings() expects to pass with code 0.
        QTest::addRow("HTTP 200 without a body") << QString() << "report" << QJsonArray{QJsonObject{{"mode", "empty"}}}
                                                 << "" << 1 << "*" << 1
                                                 << "VNADBInterfaceApi():: ExecCommand::ReplyError ";
        QTest::addRow("HTTP 500") << QString() << "report"
                                  << QJsonArray{QJsonObject{{"status", 500}, {"body", "{\"error\": \"boom\"}"}}} << "" << 1
                                  << "*Internal Server Error" << 1 << "VNADBInterfaceApi():: ExecCommand::ReplyError ";
        QTest::addRow("no answer") << QString() << "report" << QJsonArray{QJsonObject{{"mode", "silent"}}} << "" << 1
                                   << "Timeout" << 1 << "VNADBInterfaceApi():: ExecCommand::ReplyError Timeout";
        // Refusing by path prefix lets the earlier steps succeed, so the failure falls on a chosen
        // step of the walk, here the third request and in the next row the fourth.
        QTest::addRow("upload refused") << QString() << "report" << none << "/api/files/file/create/" << 1 << "*" << 3
                                        << "VNADBInterfaceApi():: ExecMultipartCommand::ReplyError ";
        QTest::addRow("tag refused") << QString() << "report" << none << "/api/files/link_tag/" << 1 << "*" << 4
                                     << "VNADBInterfaceApi():: ExecCommandWithQuery::ReplyError ";
    }
    void failures()
    {
        QFETCH(QString, baseUrl);
        QFETCH(QString, file);
        QFETCH(QJsonArray, script);
        QFETCH(QString, refused);
        QFETCH(int, code);
        QFETCH(QString, detail);
        QFETCH(int, requests);
        QFETCH(QString, debugLine);

        setFolders({kRoot + "/KX1100"});
        m_stub.script(script);
        if (!refused.isEmpty())
            m_stub.command({{"cmd", "fail"}, {"prefix", refused}, {"status", 403}});
        // The row's tag in the name keeps rows apart in the shared directory. With one common name
        // the "missing" row could find a file written by another row.
        const QString path = m_dir.filePath(QStringLiteral("failure_%1.orf").arg(QTest::currentDataTag()));
        if (file == QLatin1String("report"))
            QVERIFY(writeBytes(path, reportBytes()));
        else if (file == QLatin1String("directory"))
            QVERIFY(QDir().mkpath(path)); // unreadable as a file, also for root
        // Anything that would still leave for another computer goes to the double instead.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", m_stub.port()));
        auto c = client(false, baseUrl);
        // Shortened so that the row with no answer ends soon with "Timeout".
        c->setReplyTimeout(300);
        clearLog();
        c->uploadReport(path, QStringLiteral("KX1100"), QStringLiteral("periodic"), QStringLiteral("21000001"));
        // The proxy applies to the whole process and is switched off before the first check,
        // because a failing QCOMPARE returns at once and would leave it set for later tests.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));

        const VNADBError error = c->getLastError();
        QCOMPARE(error.code, code);
        // A leading star asks for a detail that is not empty and ends with the rest. "*Internal
        // Server Error" checks that ending, while "*" alone accepts any text, which suits messages
        // worded by Qt.
        if (detail.startsWith(QLatin1Char('*')))
            QVERIFY2(!error.detail.isEmpty() && error.detail.endsWith(detail.mid(1)), qPrintable(error.detail));
        else
            QCOMPARE(error.detail, detail);
        QCOMPARE(m_stub.requests().size(), requests);
        // filter() keeps the messages that contain the text, so the failure must be logged exactly
        // once.
        QCOMPARE(m_log->messages(QtDebugMsg).filter(debugLine).size(), 1);
        QCOMPARE(m_log->count(QtDebugMsg, QStringLiteral("VNABDInterfaceApi()::Succesful")), 0);

        // The first error stays, and nothing more is sent.
        c->uploadReport(path, QStringLiteral("KX1100"), QStringLiteral("periodic"), QStringLiteral("21000001"));
        QCOMPARE(c->getLastError().code, code);
        QCOMPARE(c->getLastError().detail, error.detail);
        QCOMPARE(m_stub.requests().size(), requests);
    }

    // Listings: JSON as JSON, anything else by the older text rules.
    void listings_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<int>("periodicId");
        QTest::addRow("empty list") << QByteArray("[]") << "" << -1;
        QTest::addRow("two objects")
            << QByteArray("[{\"id\": 7, \"name\": \"KX1100\", \"path\": \"root/SN File List/Tessara/KX1100\"},\n"
                          " {\"id\": 8, \"name\": \"FactoryPeriodic\"}]")
            << "7|KX1100|root/SN File List/Tessara/KX1100||0|0;8|FactoryPeriodic|||0|0" << 8;
        // The id is given as a JSON string here and still reads as the number 3.
        QTest::addRow("times keep their colons, names their blanks")
            << QByteArray("[{\"id\": \"3\", \"creationDate\": \"2020-01-01T10:00:00\", \"name\": \"New Folder\", "
                          "\"type\": 1}]")
            << "3|New Folder||2020-01-01T10:00:00|0|1" << -1;
        // 3000000000 is above 2147483647, the largest signed 32-bit number, and 1.5 is not whole,
        // so both give 0 without an error. A whole number in a string, "2048", is accepted.
        QTest::addRow("sizes beyond 32 bits or with fractions read as 0")
            << QByteArray("[{\"id\": 1, \"size\": 3000000000}, {\"id\": 2, \"size\": 1.5}, {\"id\": 3, \"size\": \"2048\"}]")
            << "1||||0|0;2||||0|0;3||||2048|0" << -1;
        QTest::addRow("one object") << QByteArray("{\"id\": 8, \"name\": \"factoryperiodic\"}") << "8|factoryperiodic|||0|0"
                                    << 8;
        // Without quotes this is not valid JSON and falls to the text rules. They keep the colons
        // of the time but drop the blank in the name, so "Factory Periodic" becomes
        // FactoryPeriodic and is found as id 8.
        QTest::addRow("text form")
            << QByteArray("[{id:7, name:KX1100, creationDate:2020-01-01T10:00:00},\n{id:8,name:Factory Periodic}]")
            << "7|KX1100||2020-01-01T10:00:00|0|0;8|FactoryPeriodic|||0|0" << 8;
    }
    void listings()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, entries);
        QFETCH(int, periodicId);
        // A canned answer to the one request that browse() makes, so the body is independent of
        // the double's folders.
        m_stub.script({QJsonObject{{"status", 200}, {"body", QString::fromUtf8(body)}}});
        auto c = client();
        const QList<VNADBEntry> listed = c->browse(kRoot);
        QCOMPARE(c->getLastError().code, 0);
        QCOMPARE(entriesText(listed), entries);
        // The name is sought in capitals to show that case is ignored. An id of -1 stands for "not
        // found", here and in the search by id below.
        QCOMPARE(VNADBInterfaceApi::findEntry(listed, QStringLiteral("FACTORYPERIODIC")).id, periodicId);
        // The guard is needed because last() must not be called on an empty list, as in the first
        // row.
        if (!listed.isEmpty())
            QCOMPARE(VNADBInterfaceApi::findEntryById(listed, listed.last().id).name, listed.last().name);
        QCOMPARE(VNADBInterfaceApi::findEntryById(listed, 12345).id, -1);
    }

    // A folder whose name has a blank is found in the listing, so it is not made again.
    void folderWithABlankIsFound()
    {
        setFolders({kRoot + "/New Folder"});
        const QString path = m_dir.filePath(QStringLiteral("blank.orf"));
        QVERIFY(writeBytes(path, reportBytes()));
        auto c = client();
        c->uploadReport(path, QStringLiteral("New Folder"), QStringLiteral("periodic"), QStringLiteral("1"));
        QCOMPARE(c->getLastError().code, 0);
        // "dir/create" occurs in the request that makes a folder but not in the upload, whose path
        // has "file/create".
        QVERIFY(!sent(m_stub.requests()).join('\n').contains(QLatin1String("dir/create")));
    }

    void errorMessages_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addRow("0") << 0 << "";
        QTest::addRow("1") << 1 << "Connection error.<br> D";
        QTest::addRow("2") << 2 << "Serial number error.<br> D";
        QTest::addRow("3") << 3 << "Bad url error.<br> D";
        QTest::addRow("4") << 4 << "Required directory not found.<br> D";
        QTest::addRow("5") << 5 << "Wrong username or password.<br> D";
        QTest::addRow("6") << 6 << "Access denied. Check your write permissions.<br> D";
        QTest::addRow("7") << 7 << "Database error.<br> D";
        QTest::addRow("8") << 8 << "Unexpected answer from database.<br> D";
        QTest::addRow("9") << 9 << "Unexpected error.<br> D";
        QTest::addRow("10") << 10 << "File upload failed!<br> D";
        // Codes outside 1 to 10 give an empty message even though a detail is set, as does 0,
        // which stands for no error.
        QTest::addRow("11") << 11 << "";
        QTest::addRow("-1") << -1 << "";
    }
    void errorMessages()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        // No address is needed, since the message is built from the stored code and detail without
        // a request.
        VNADBInterfaceApi c(false, QString());
        DBInterfaceApiTestAccess::setError(c, code, QStringLiteral("D"));
        QCOMPARE(c.getErrorMessage(), message);
    }

    void credentialSignals()
    {
        VNADBInterfaceApi c(false, QString());
        QSignalSpy user(&c, &VNADBInterfaceApi::userNameChanged);
        QSignalSpy password(&c, &VNADBInterfaceApi::passwordChanged);
        c.setUserName(kUser);
        // Setting the same value again must not emit a second signal, so both spies end at a count
        // of 1.
        c.setUserName(kUser);
        c.setPassword(kPassword);
        c.setPassword(kPassword);
        QCOMPARE(user.count(), 1);
        QCOMPARE(password.count(), 1);
        QCOMPARE(c.getUserName(), kUser);
    }

    // A certificate nobody vouches for ends the upload before a request is made; with the
    // test authority trusted, the same upload goes through.
    void https()
    {
        if (!QSslSocket::supportsSsl())
            QSKIP("this Qt has no TLS backend");
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("openssl is needed to make the test certificates (scripts/bootstrap)");
        QTemporaryDir dir;
        QVERIFY(makeLoopbackCertificates(openssl, dir.path()));
        // A second double, since the shared one speaks plain http. It is given the server
        // certificate and key and has its own folders and request list.
        FakeQueryService tls(FakeQueryService::restApi());
        QVERIFY(tls.start(dir.filePath("server.pem"), dir.filePath("server.key")));
        tls.command({{"cmd", "folders"}, {"paths", QJsonArray{kRoot + "/KX1100"}}});
        const QString path = m_dir.filePath(QStringLiteral("tls.orf"));
        QVERIFY(writeBytes(path, reportBytes()));
        const QString url = QStringLiteral("https://127.0.0.1:%1").arg(tls.port());

        auto untrusted = client(false, url);
        untrusted->uploadReport(path, QStringLiteral("KX1100"), QStringLiteral("periodic"), QStringLiteral("1"));
        QCOMPARE(untrusted->getLastError().code, 1);
        // Zero requests show that the connection ended during the handshake, before the
        // credentials in the header could be sent.
        QCOMPARE(tls.requests().size(), 0);

        // The default configuration is shared by the whole process. It is saved here and put back
        // before the next check, because a failing check returns at once and would leave the test
        // authority trusted for later tests.
        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = saved;
        trusting.addCaCertificates(QSslCertificate::fromPath(dir.filePath("ca.pem")));
        QSslConfiguration::setDefaultConfiguration(trusting);
        auto trusted = client(false, url);
        trusted->uploadReport(path, QStringLiteral("KX1100"), QStringLiteral("periodic"), QStringLiteral("1"));
        QSslConfiguration::setDefaultConfiguration(saved);
        QCOMPARE(trusted->getLastError().code, 0);
        // The full walk with the folder in place: two listings, the upload, two tags and the link.
        QCOMPARE(tls.requests().size(), 6);
    }

    // Runs last: nothing logged above carries the password or the authorization.
    void zz_logHoldsNoSecret()
    {
        QVERIFY(m_log);
        // The same value that follows "Basic " in the header, so credentials logged in encoded
        // form are found as well as the plain password.
        const QString header = QString::fromLatin1((kUser + QLatin1Char(':') + kPassword).toUtf8().toBase64());
        QStringList all = m_earlier;
        for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
            all += m_log->messages(type);
        // Guards against an empty capture, with which the loop below would pass without having
        // looked at a message.
        QVERIFY(all.size() > 10);
        for (const QString& message : all) {
            QVERIFY2(!message.contains(kPassword), qPrintable(message));
            QVERIFY2(!message.contains(header), qPrintable(message));
            QVERIFY2(!message.contains(QLatin1String("Authorization")), qPrintable(message));
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include has to follow
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(tst_VNADBInterfaceApi)
#include "tst_VNADBInterfaceApi.moc"
