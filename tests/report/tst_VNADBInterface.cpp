/*
 * Tests the database client over loopback HTTP and HTTPS: a typical case scripts a double of the
 * query service, makes one client call, then compares the result, the client's status code, the
 * replies it kept and the requests the double recorded. Clients are built afresh for each case,
 * while one double and one log capture serve the whole class, so init() resets the double before
 * every row. Captured messages are gathered in m_earlier as cases clear the log, and the last test
 * searches them all for the password. QtTest runs slots in declaration order, so that test has to
 * stay at the end.
 */
#include "FakeQueryService.h"
#include "FileApiEndpoints.h"
#include "LogCapture.h"
#include "LoopbackCertificates.h"
#include "OutsideTool.h"
#include "VNADBInterface.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

// The request layer is private to the client; the tests reach it through this friend.
class DBInterfaceTestAccess
{
public:
    static bool execProcedure(VNADBInterface& c, const QString& command, const VNADBInterface::QueryItems& params)
    {
        return c.execProcedure(command, params);
    }
    static bool execCommand(VNADBInterface& c, const QString& command, const VNADBInterface::QueryItems& params)
    {
        return c.execCommand(command, params);
    }
    static bool execSql(VNADBInterface& c, const QString& command) { return c.execSql(command); }
    // Flattens the client's current rows into one string such as "A=2,B=x;C=3", with commas
    // between fields and semicolons between rows. Fields follow the order of the row container,
    // which need not be the order in the reply.
    static QString rowsText(const VNADBInterface& c)
    {
        QStringList rows;
        for (const auto& row : c.rows) {
            QStringList fields;
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                fields << it.key() + QLatin1Char('=') + it.value();
            rows << fields.join(QLatin1Char(','));
        }
        return rows.join(QLatin1Char(';'));
    }
    // The cast admits numbers that have no message, such as -10, so errorMessages() can try each
    // code without provoking the failure behind it.
    static void setStatus(VNADBInterface& c, int status) { c.status = static_cast<DBInterfaceStatus>(status); }
};

namespace {

// Every character that a query encoder can get wrong, and Cyrillic.
const QString kPassword = QStringLiteral("s3 cr&t=#+;%%2B пароль");
const QString kUser = QStringLiteral("metrologist");

// One string per entity, as name|id|parent|sid|dir or file, lets a whole listing be compared as a
// string list and shows every field on a mismatch.
QString entityText(const DBEntity& e)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(e.name)
        .arg(e.id)
        .arg(e.parentId)
        .arg(e.sid)
        .arg(e.isDir ? QStringLiteral("dir") : QStringLiteral("file"));
}

// Script entry for a reply with a chosen HTTP status and body. Status and body are independent, so
// a failing status can carry well-formed rows.
QJsonObject reply(int status, const QString& body)
{
    return {{QStringLiteral("status"), status}, {QStringLiteral("body"), body}};
}
// Script entry that names a way of misbehaving instead of a reply, for example "empty" for a blank
// body or "silent" for no answer.
QJsonObject mode(const QString& name)
{
    return {{QStringLiteral("mode"), name}};
}

// Fields go as an array of pairs and not as a JSON object, which would sort them by name. Missing,
// blank and oddly spelled fields therefore reach the client just as the test wrote them.
QJsonObject rowEntry(int parent, const QVector<QPair<QString, QString>>& fields)
{
    QJsonArray array;
    for (const auto& f : fields)
        array.append(QJsonArray{f.first, f.second});
    return {{QStringLiteral("parent"), parent}, {QStringLiteral("fields"), array}};
}

// Names of the folders that creation requests asked for, in order, and the grants as
// "sid/group/rights/meta".
QStringList procedureValues(const QJsonArray& requests, const QString& procedure, const QStringList& keys)
{
    QStringList result;
    for (const QJsonValue& request : requests) {
        if (FakeQueryService::item(request, QStringLiteral("sql_proc")) != procedure)
            continue;
        // Values are joined in the order of `keys`, so a grant to group 13 with rights 127 and
        // meta rights 2 reads "13/127/2".
        QStringList values;
        for (const QString& key : keys)
            values << FakeQueryService::item(request, key);
        result << values.join(QLatin1Char('/'));
    }
    return result;
}

// A small report in `dir`, named as a device's report is.
QString smallReport(const QTemporaryDir& dir)
{
    // uploadReport() repeats this name in the items it expects, so both must change together.
    const QString report = dir.filePath(QStringLiteral("VNA-4_0042_2026-12-17.orf"));
    QFile file(report);
    // The path is returned even when the file could not be written, which is why callers check
    // that it exists before uploading.
    if (file.open(QIODevice::WriteOnly))
        file.write("<report/>");
    return report;
}

// Counts by the act item, so a test can tell a single upload from a repeated one.
int countAct(const QJsonArray& requests, const QString& act)
{
    int n = 0;
    for (const QJsonValue& request : requests)
        n += FakeQueryService::item(request, QStringLiteral("act")) == act;
    return n;
}

} // namespace

class tst_VNADBInterface : public QObject
{
    Q_OBJECT

private:
    // Port 0 selects the shared double, whose port is known only once initTestCase() has started
    // it; https() passes the port of its own double. Every client gets the awkward password, so
    // each request also exercises the encoding.
    std::unique_ptr<VNADBInterface> client(const QString& scheme = QStringLiteral("http"), int port = 0)
    {
        auto c = std::make_unique<VNADBInterface>();
        c->setUser(kUser);
        c->setPassword(kPassword);
        c->setConnection(scheme, QStringLiteral("127.0.0.1"), port ? port : m_fake.port(), QStringLiteral("/query.xml"),
                         QStringLiteral("reports"));
        return c;
    }

    // Empties the capture for the next case, keeping what it held for the final check.
    void clearLog()
    {
        for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
            m_earlier += m_log->messages(type);
        m_log->clear();
    }

    FakeQueryService m_fake;
    // Null until initTestCase() has run.
    std::unique_ptr<LogCapture> m_log;
    // Grouped by message type within each batch, so the order is not the order of logging; the
    // final check only searches the texts.
    QStringList m_earlier;

private slots:
    void initTestCase()
    {
        // Capturing begins before the service is started, so messages from the start are also
        // there for the final check.
        m_log = std::make_unique<LogCapture>();
        if (!m_fake.start())
            SKIP_WITHOUT_OUTSIDE_TOOL("python3 is needed for the query service's double (scripts/bootstrap)");
    }
    // QtTest calls this before each data row as well as each plain test. Without it, recorded
    // requests would count against the next row and a leftover script entry would answer it; the
    // empty name lists lift any refusal or hiding a row has set.
    void init()
    {
        m_fake.clear();
        m_fake.script({});
        m_fake.setNames(QStringLiteral("refuse"), {});
        m_fake.setNames(QStringLiteral("unlisted"), {});
        m_fake.setTree({});
    }

    void requestItems_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        // Holds characters that have a meaning in a query, and a literal %2B that would turn into
        // a plus sign if it were decoded once too often. requestItems() has the same literal and
        // must match it.
        const QString values = QStringLiteral("a b&c=d#e+f;g%h%2Bi Опыт");
        // The items are compared as a list, so their order counts: the act first, then database,
        // user and password, then the call's own parameters.
        const QStringList common = {QStringLiteral("dbname=reports"), QStringLiteral("user=") + kUser,
                                    QStringLiteral("password=") + kPassword};
        // A tag given twice has to arrive twice, and an empty value still has to be sent as "_X=".
        // Keeping parameters in a map with unique keys would lose the first tag.
        const QStringList params = {QStringLiteral("tag=one"), QStringLiteral("tag=") + values,
                                    QStringLiteral("_X=")};
        QTest::addRow("procedure") << "procedure"
                                   << QStringList{QStringLiteral("act=execute_procedure"), QStringLiteral("sql_proc=PROC")}
                                          + common + params;
        // A command's name is the act itself, while a procedure is sent as execute_procedure with
        // its name in sql_proc. Raw SQL takes no parameters.
        QTest::addRow("command") << "command" << QStringList{QStringLiteral("act=PROC")} + common + params;
        QTest::addRow("sql") << "sql"
                             << QStringList{QStringLiteral("act=execute_sql"), QStringLiteral("sql=") + values} + common;
    }
    void requestItems()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        auto c = client();
        const QString values = QStringLiteral("a b&c=d#e+f;g%h%2Bi Опыт");
        const VNADBInterface::QueryItems params = {
            {QStringLiteral("tag"), QStringLiteral("one")}, {QStringLiteral("tag"), values}, {QStringLiteral("_X"), QString()}};
        if (kind == QLatin1String("procedure"))
            QVERIFY(DBInterfaceTestAccess::execProcedure(*c, QStringLiteral("PROC"), params));
        else if (kind == QLatin1String("command"))
            QVERIFY(DBInterfaceTestAccess::execCommand(*c, QStringLiteral("PROC"), params));
        else
            QVERIFY(DBInterfaceTestAccess::execSql(*c, values));
        const QJsonArray requests = m_fake.requests();
        QCOMPARE(requests.size(), 1);
        const QJsonObject request = requests.at(0).toObject();
        QCOMPARE(request.value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
        QCOMPARE(request.value(QStringLiteral("path")).toString(), QStringLiteral("/query.xml"));
        QCOMPARE(FakeQueryService::items(request), expected);
        // Raw SQL leaves no name behind, although its reply is kept as a document. Names and
        // documents therefore need not match index by index.
        QCOMPARE(c->getNameResponses(), kind == QLatin1String("sql") ? QStringList() : QStringList{QStringLiteral("PROC")});
    }

    void replies_data()
    {
        QTest::addColumn<QJsonObject>("scripted");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("rows");
        // True when a reply counts as received. The client then keeps its name and document, even
        // if the outcome is an error.
        QTest::addColumn<bool>("answered");

        // Within a row the later A=2 replaces A=1. Rows are taken from the first element under the
        // root only, so D=4 does not appear.
        QTest::addRow("rows, repeated tag, second inner element")
            << reply(200, "<r><result><row><A>1</A><B>x</B><A>2</A></row><row><C>3</C></row></result>"
                          "<other><row><D>4</D></row></other></r>")
            << true << 1 << "A=2,B=x;C=3" << true;
        // No rows is a success, both with an empty result element and, in the next row, with no
        // inner element at all.
        QTest::addRow("zero rows") << reply(200, "<r><result/></r>") << true << 1 << "" << true;
        QTest::addRow("document element alone") << reply(200, "<r/>") << true << 1 << "" << true;
        // This row and the next four spell the error tag as ERROR, dbError, error and DBERROR and
        // vary the case of the text; all are recognised, so neither tag nor text is matched by
        // case.
        QTest::addRow("serial number not found")
            << reply(200, "<r><ERROR>Serial Number 1234 NOT FOUND</ERROR></r>") << false << -2 << "" << true;
        // Mentioning the serial number is not enough for -2: without "not found" the text falls to
        // the general -9.
        QTest::addRow("serial number alone")
            << reply(200, "<r><dbError>serial number has a bad form</dbError></r>") << false << -9 << "" << true;
        QTest::addRow("passwords not defined")
            << reply(200, "<r><error>the password are not defined for this user</error></r>") << false << -5 << "" << true;
        QTest::addRow("access denied") << reply(200, "<r><DBERROR>ACCESS DENIED</DBERROR></r>") << false << -6 << ""
                                       << true;
        // The text fits two rules; the serial number is decided first, so the result is -2 and not
        // -6.
        QTest::addRow("serial not found before access denied")
            << reply(200, "<r><ERROR>serial number not found, access denied</ERROR></r>") << false << -2 << "" << true;
        // The unclosed br makes this ill-formed XML. It still counts as an answer, which separates
        // -7 from the -1 of a connection that gave nothing.
        QTest::addRow("malformed") << reply(200, "<html><body>Bad gateway<br></body></html>") << false << -7 << ""
                                   << true;
        // A blank body is treated as no answer, so it gives -1 and leaves neither name nor
        // document, unlike the malformed body above.
        QTest::addRow("empty body") << mode("empty") << false << -1 << "" << false;
        // Qt's network layer may send a request again when the connection drops, so the entry is
        // repeated for a resent request to meet the same closing.
        QTest::addRow("closed without answer") << QJsonObject{{"mode", "close"}, {"times", 5}} << false << -1 << "" << false;
        // A failing HTTP status discards rows that would parse and gives -9. The body can still be
        // more specific: an access error in it gives -6 with status 403, and a body that does not
        // parse gives -7 with status 500.
        QTest::addRow("502 with well-formed rows")
            << reply(502, "<r><result><row><A>1</A></row></result></r>") << false << -9 << "" << true;
        QTest::addRow("403 access denied") << reply(403, "<r><ERROR>access denied</ERROR></r>") << false << -6 << ""
                                           << true;
        QTest::addRow("500 malformed") << reply(500, "Internal error") << false << -7 << "" << true;
    }
    void replies()
    {
        QFETCH(QJsonObject, scripted);
        QFETCH(bool, result);
        QFETCH(int, status);
        QFETCH(QString, rows);
        QFETCH(bool, answered);
        m_fake.script({scripted});
        auto c = client();
        clearLog();
        QCOMPARE(DBInterfaceTestAccess::execCommand(*c, QStringLiteral("probe"), {}), result);
        QCOMPARE(int(c->getStatus()), status);
        QCOMPARE(DBInterfaceTestAccess::rowsText(*c), rows);
        QCOMPARE(c->getNameResponses(), answered ? QStringList{QStringLiteral("probe")} : QStringList());
        QCOMPARE(c->getDomResponses().size(), answered ? 1 : 0);
        const QStringList xmlWarnings = m_log->messages(QtWarningMsg).filter(QStringLiteral("VNADBInterface::parseResponse : XML ERROR: Line"));
        // Counts in both directions: one parse warning for a malformed body and none for any other
        // outcome.
        QCOMPARE(xmlWarnings.size(), status == -7 ? 1 : 0);
        // The malformed reply keeps its place in the list as a document without a root element, so
        // code that reads the documents has to expect a null one.
        if (status == -7)
            QVERIFY(c->getDomResponses().constFirst().documentElement().isNull());
    }

    void failuresBeforeAnyReply_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // Listening and closing again finds a port that nothing serves, so the connection is
        // refused at once without a fixed port number in the test.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // Read before close(), since serverPort() returns 0 for a server that is not listening.
        const int freePort = closed.serverPort();
        closed.close();
        QTest::addRow("refused") << freePort << "/query.xml" << -1;
        // Ports end at 65535, so QUrl rejects this one and the call fails as a bad URL, not as a
        // connection error.
        QTest::addRow("port out of range") << 70000 << "/query.xml" << -3;
        // Port 0 stands for the running double here, so this row differs from a good request only
        // in its path. A URL with a host needs a path that begins with a slash.
        QTest::addRow("relative path") << 0 << "query.xml" << -3;
    }
    void failuresBeforeAnyReply()
    {
        QFETCH(int, port);
        QFETCH(QString, path);
        QFETCH(int, status);
        // Built by hand because client() fixes the path. The user name stays unset, which does not
        // matter as no request gets through.
        VNADBInterface c;
        c.setPassword(kPassword);
        c.setConnection(QStringLiteral("http"), QStringLiteral("127.0.0.1"), port ? port : m_fake.port(), path,
                        QStringLiteral("reports"));
        clearLog();
        QVERIFY(!DBInterfaceTestAccess::execProcedure(c, QStringLiteral("PROC"), {}));
        QCOMPARE(int(c.getStatus()), status);
        QVERIFY(c.getNameResponses().isEmpty());
        // The double is running during all three rows, so a count of 0 shows that a bad URL is
        // caught before anything is sent.
        QCOMPARE(m_fake.requests().size(), 0);
        if (status == -3)
            QCOMPARE(m_log->messages(QtDebugMsg).filter(QStringLiteral("VNADBInterface::execProcedure : Invalid URL. Error: ")).size(), 1);
    }

    void errorMessages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Success, 0 and the unknown code -10 give an empty text, while -1 to -9 each have a
        // message. The comparison is letter for letter, so a reworded message needs its row
        // changed as well.
        QTest::addRow("1") << 1 << "";
        QTest::addRow("0") << 0 << "";
        QTest::addRow("-1") << -1 << "Connection error.";
        QTest::addRow("-2") << -2 << "Serial number error.";
        QTest::addRow("-3") << -3 << "Bad url error.";
        QTest::addRow("-4") << -4 << "Requered directory not found.";
        QTest::addRow("-5") << -5 << "Wrong username or password.";
        QTest::addRow("-6") << -6 << "Access denied. Check your write permissions.";
        QTest::addRow("-7") << -7 << "Database error.";
        QTest::addRow("-8") << -8 << "Unexpected answer from database.";
        QTest::addRow("-9") << -9 << "Unexpected error.";
        QTest::addRow("-10") << -10 << "";
    }
    void errorMessages()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        VNADBInterface c;
        DBInterfaceTestAccess::setStatus(c, status);
        QCOMPARE(c.getErrorMessage(), message);
    }

    // getUserGroups() drops the names and documents of earlier calls, so its own reply is at index
    // 0 and can be read from there without searching.
    void userGroupsAreTheOnlyDocument()
    {
        auto c = client();
        QVERIFY(DBInterfaceTestAccess::execCommand(*c, QStringLiteral("file_brw"), {}));
        QVERIFY(DBInterfaceTestAccess::execSql(*c, QStringLiteral("SELECT 1")));
        QCOMPARE(c->getDomResponses().size(), 2);
        QVERIFY(c->getUserGroups());
        QCOMPARE(c->getNameResponses(), QStringList{QStringLiteral("SEC_GROUPS_ALL_S")});
        const QList<QDomDocument> documents = c->getDomResponses();
        QCOMPARE(documents.size(), 1);
        QCOMPARE(documents.at(0).elementsByTagName(QStringLiteral("GROUP_ID")).at(0).toElement().text(),
                 QStringLiteral("13"));
    }

    // A server that takes the connection and never answers: the wait ends at its bound, the
    // window's timers run meanwhile, and the next request gets its own reply.
    void silentServerEndsAtTheBound()
    {
        m_fake.script({mode(QStringLiteral("silent"))});
        auto c = client();
        c->setReplyTimeout(300);
        // Counts timer events that arrive while execCommand() is waiting.
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(10);
        clearLog();
        QVERIFY(!DBInterfaceTestAccess::execCommand(*c, QStringLiteral("file_brw"), {}));
        QCOMPARE(int(c->getStatus()), -1);
        // A wait of 300 ms with a 10 ms timer has room for about 30 ticks. Requiring only 2 keeps
        // a busy machine from failing the test, while a wait that blocks the event loop would give
        // 0.
        QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
        const QStringList warnings = m_log->messages(QtWarningMsg);
        QCOMPARE(warnings.filter(QStringLiteral("\"file_brw\" within 300 ms, request aborted")).size(), 1);

        // The one scripted entry is used up, so the next request is answered from this tree.
        // Getting one folder with status 1 shows that the aborted request does not disturb the one
        // after it.
        m_fake.setTree({FakeQueryService::folder(0, 1, QStringLiteral("SN File list"))});
        ticks = 0;
        c->setReplyTimeout(VNADBInterface::DefaultReplyTimeout);
        QCOMPARE(c->getFileList(0).size(), 1);
        QCOMPARE(int(c->getStatus()), 1);
    }

    void fileListMapping()
    {
        // Of these types only 10 makes a folder; 1, blank and missing give a file. A missing
        // number stays -1, but one that is present and unreadable becomes 0, as with the SID "x"
        // and the id "x". Field names are matched by case, so the lower-case row still yields an
        // entity, with an empty name and every number at -1.
        m_fake.setTree({
            rowEntry(7, {{"FDB_FILE_ID", "11"}, {"FDB_FILE_PARENT_ID", "7"}, {"NAME_USER", "Folder"}, {"FILE_TYPE", "10"}, {"SID", "21"}}),
            rowEntry(7, {{"FDB_FILE_ID", "12"}, {"NAME_USER", "one"}, {"FILE_TYPE", "1"}}),
            rowEntry(7, {{"FDB_FILE_ID", "13"}, {"NAME_USER", "blank type"}, {"FILE_TYPE", ""}}),
            rowEntry(7, {{"FDB_FILE_ID", "14"}, {"NAME_USER", "no type"}, {"SID", "x"}}),
            rowEntry(7, {{"FDB_FILE_ID", "x"}, {"NAME_USER", "bad id"}}),
            rowEntry(7, {{"fdb_file_id", "15"}, {"name_user", "lower"}, {"file_type", "0"}}),
        });
        auto c = client();
        QStringList got;
        for (const DBEntity& e : c->getFileList(7))
            got << entityText(e);
        QCOMPARE(got, (QStringList{"Folder|11|7|21|dir", "one|12|-1|-1|file", "blank type|13|-1|-1|file",
                                   "no type|14|-1|0|file", "bad id|0|-1|-1|file", "|-1|-1|-1|file"}));
        QCOMPARE(FakeQueryService::item(m_fake.requests().last(), QStringLiteral("FDB_FILE_PARENT_ID")), QStringLiteral("7"));

        // An unknown folder gives an empty list with status 1. The failed request below gives an
        // empty list too, so callers have to look at the status to tell the two apart.
        QVERIFY(c->getFileList(99).isEmpty());
        QCOMPARE(int(c->getStatus()), 1);

        m_fake.script({reply(502, QStringLiteral("<r><result/></r>"))});
        clearLog();
        QVERIFY(c->getFileList(7).isEmpty());
        QCOMPARE(m_log->count(QtCriticalMsg, QStringLiteral("VNADBInterface::getFileList : getting list of files failed.")), 1);
    }

    void createFolder_data()
    {
        QTest::addColumn<QStringList>("groups");
        // Keywords for the test function. "refuse" and "existing" are looked for as parts of the
        // text, so "refuse existing" switches both on; "unlisted" and "rights" must be the whole
        // text.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("grants");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("id"); // -1 the default entity, 0 the new folder, else that id

        QTest::addRow("no groups") << QStringList() << "" << QStringList() << 1 << 0;
        // Each group gets a grant request of its own, with rights 127 and meta rights 2 unless
        // others were configured.
        QTest::addRow("two groups") << QStringList{"13", "20"} << "" << QStringList{"13/127/2", "20/127/2"} << 1 << 0;
        QTest::addRow("configured rights") << QStringList{"7"} << "rights" << QStringList{"7/15/1"} << 1 << 0;
        // The creation is accepted but the new folder does not show up in the listing afterwards.
        // With a group to grant, that ends in -8.
        QTest::addRow("not listed") << QStringList{"13"} << "unlisted" << QStringList() << -8 << -1;
        // With no group to grant, the status stays 1 although the default entity comes back.
        // Status alone therefore does not prove that a folder was obtained; the id has to be
        // checked too.
        QTest::addRow("not listed, no groups") << QStringList() << "unlisted" << QStringList() << 1 << -1;
        // A refusal is not final when a folder of that name is there: the existing one is returned
        // with status 1. "dev-1" with id 40 matches "DEV-1", so case is ignored, and no grant is
        // sent for a folder that was not created.
        QTest::addRow("refused, existing folder") << QStringList{"13"} << "refuse existing" << QStringList() << 1 << 40;
        QTest::addRow("refused") << QStringList{"13"} << "refuse" << QStringList() << -6 << -1;
    }
    void createFolder()
    {
        QFETCH(QStringList, groups);
        QFETCH(QString, setup);
        QFETCH(QStringList, grants);
        QFETCH(int, status);
        QFETCH(int, id);
        const QString name = QStringLiteral("DEV-1");
        auto c = client();
        if (setup.contains(QLatin1String("refuse")))
            m_fake.setNames(QStringLiteral("refuse"), {name});
        if (setup == QLatin1String("unlisted"))
            m_fake.setNames(QStringLiteral("unlisted"), {name});
        if (setup.contains(QLatin1String("existing")))
            m_fake.setTree({FakeQueryService::folder(5, 40, QStringLiteral("dev-1"))});
        if (setup == QLatin1String("rights"))
            c->setFullAccessRights(QStringLiteral("15"), QStringLiteral("1"));
        QVector<int> groupIds;
        for (const QString& g : groups)
            groupIds << g.toInt();

        const DBEntity entity = c->createFoulder(name, 5, groupIds);
        QCOMPARE(int(c->getStatus()), status);
        const QJsonArray requests = m_fake.requests();
        // Every row sends exactly one creation request, including the row where the folder already
        // exists.
        QCOMPARE(procedureValues(requests, "FDB_FILE_IU", {"_FDB_FILE_PARENT_ID", "_NAME_USER", "_FILE_TYPE"}),
                 QStringList{QStringLiteral("5/DEV-1/0")});
        const QStringList sent = procedureValues(requests, "SEC_DESCRIPTOR_GROUPS_IU", {"_GROUP_ID", "_RIGHTS", "_META_RIGHTS"});
        QCOMPARE(sent, grants);
        if (id == 0) {
            QVERIFY(entity.id > 0);
            QCOMPARE(entity.name, name);
            QVERIFY(entity.isDir);
            // Grants must name the security descriptor of the returned folder, which is a
            // different number from its id. The loop has nothing to check when there were no
            // groups.
            for (const QString& sid : procedureValues(requests, "SEC_DESCRIPTOR_GROUPS_IU", {"_SID"}))
                QCOMPARE(sid, QString::number(entity.sid));
        } else {
            QCOMPARE(entity.id, id);
        }
    }

    void uploadReport_data()
    {
        QTest::addColumn<QJsonArray>("tree");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("critical");
        QTest::addColumn<QStringList>("created");
        QTest::addColumn<QStringList>("grants");
        QTest::addColumn<int>("parent"); // folder of the upload; 0 when none is sent, -1 a new one

        // A chain of three folders with ids 1, 2 and 3, each under the one before, starting at the
        // root 0. Rows leave out the lower ones to make the client create them.
        const QJsonObject sn = FakeQueryService::folder(0, 1, QStringLiteral("SN File list"));
        const QJsonObject product = FakeQueryService::folder(1, 2, QStringLiteral("Tessara"));
        const QJsonObject device = FakeQueryService::folder(2, 3, QStringLiteral("VNA-4"));
        // The list is searched for the whole message, so the two blanks after the colon are part
        // of what is compared.
        const QString noList = QStringLiteral("VNADBInterface::uploadReport :  Requered foulder \"SN File list\" not found.");

        QTest::addRow("no SN File list") << QJsonArray{FakeQueryService::folder(0, 1, "Other")} << "" << false << -4
                                         << noList << QStringList() << QStringList() << 0;
        // The folder name is matched without regard to case but with its blanks: this one is not
        // found, while the lower-case name in the next row is.
        QTest::addRow("trailing blank") << QJsonArray{FakeQueryService::folder(0, 1, "SN File list ")} << "" << false
                                        << -4 << noList << QStringList() << QStringList() << 0;
        // Two folders are created but only one grant is sent. It belongs to the device folder, the
        // one the report is uploaded to.
        QTest::addRow("lower case, both created")
            << QJsonArray{FakeQueryService::folder(0, 1, "sn file list")} << "" << true << 1 << ""
            << QStringList{"1/Tessara", "-1/VNA-4"} << QStringList{"13"} << -1;
        QTest::addRow("device folder created") << QJsonArray{sn, product} << "" << true << 1 << ""
                                               << QStringList{"2/VNA-4"} << QStringList{"13"} << -1;
        // With the whole chain present, nothing is created or granted and the upload goes straight
        // to folder 3.
        QTest::addRow("device folder reused") << QJsonArray{sn, product, device} << "" << true << 1 << ""
                                              << QStringList() << QStringList() << 3;
        // A refused product folder ends the walk, so no device folder is requested and no upload
        // is sent. The status stays at the -6 of the refusal.
        QTest::addRow("product folder refused")
            << QJsonArray{sn} << "Tessara" << false << -6
            << "VNADBInterface::uploadReport : Error while creating Tessara foulder, aborting." << QStringList{"1/Tessara"}
            << QStringList() << 0;
        QTest::addRow("device folder refused")
            << QJsonArray{sn} << "VNA-4" << false << -6
            << "VNADBInterface::uploadReport : Error while creating device foulder, aborting."
            << QStringList{"1/Tessara", "-1/VNA-4"} << QStringList() << 0;
    }
    void uploadReport()
    {
        QFETCH(QJsonArray, tree);
        QFETCH(QString, refused);
        QFETCH(bool, result);
        QFETCH(int, status);
        QFETCH(QString, critical);
        QFETCH(QStringList, created);
        QFETCH(QStringList, grants);
        QFETCH(int, parent);
        m_fake.setTree(tree);
        if (!refused.isEmpty())
            m_fake.setNames(QStringLiteral("refuse"), {refused});
        QTemporaryDir dir;
        const QString report = smallReport(dir);
        QVERIFY(QFile::exists(report));

        auto c = client();
        QVERIFY(DBInterfaceTestAccess::execSql(*c, QStringLiteral("SELECT 1"))); // emptied by the upload
        clearLog();
        QCOMPARE(c->uploadReport(report, QStringLiteral("VNA-4"), QString(), QStringLiteral("0042")), result);
        QCOMPARE(int(c->getStatus()), status);
        const QStringList criticals = m_log->messages(QtCriticalMsg);
        // Success must log no critical message at all. After a failure only the presence of the
        // named one is required, because the calls beneath can log critical messages of their own.
        if (critical.isEmpty())
            QVERIFY2(criticals.isEmpty(), qPrintable(criticals.join('\n')));
        else
            QVERIFY2(criticals.contains(critical), qPrintable(criticals.join('\n')));

        const QJsonArray requests = m_fake.requests();
        QStringList folders = procedureValues(requests, "FDB_FILE_IU", {"_FDB_FILE_PARENT_ID", "_NAME_USER"});
        // The id of a folder the double makes is its own choice: only the first creation's is known.
        if (folders.size() == 2)
            folders[1] = QStringLiteral("-1/") + folders[1].section('/', 1);
        QCOMPARE(folders, created);
        QCOMPARE(procedureValues(requests, "SEC_DESCRIPTOR_GROUPS_IU", {"_GROUP_ID"}), grants);

        // The one request left out is the SELECT 1 sent above, whose document was dropped; the
        // requests after it each left a document.
        QCOMPARE(c->getDomResponses().size(), requests.size() - 1); // the walk's replies only
        const QJsonValue last = requests.last();
        const bool uploaded = FakeQueryService::item(last, "act") == QLatin1String("file_upload");
        QCOMPARE(countAct(requests, "file_upload"), uploaded ? 1 : 0);
        // Ties the two views together: a row with parent 0 must not send an upload, and any other
        // row must end with one.
        QCOMPARE(uploaded, parent != 0);
        if (!uploaded) {
            // This listing sends a request of its own, so it comes after the counts above have
            // been compared.
            if (created.size() == 2) // a folder made before the failure stays
                QVERIFY(c->getFileList(1).containsName(QStringLiteral("Tessara")));
            return;
        }
        // The double gives a folder it makes the security descriptor id + 5000.
        const QString folderId = parent > 0 ? QString::number(parent)
                                            : QString::number(procedureValues(requests, "SEC_DESCRIPTOR_GROUPS_IU", {"_SID"}).last().toInt() - 5000);
        // Here the act and the file name come before the database and login, unlike the other
        // calls. The empty third argument of uploadReport() is still sent as an empty tag, and the
        // serial number goes separately as sn_text.
        QCOMPARE(FakeQueryService::items(last),
                 (QStringList{"act=file_upload", "name_user=VNA-4_0042_2026-12-17.orf", "dbname=reports", "user=" + kUser,
                              "password=" + kPassword, "fdb_file_parent_id=" + folderId, "tag=VNA-4", "tag=",
                              "sn_text=0042"}));
        // The reply is kept under this fixed label and not under its act, file_upload.
        QCOMPARE(c->getNameResponses().last(), QStringLiteral("upload file"));
    }

    // A root listing that gets no answer keeps its own error, not "folder not found".
    void uploadReportWithoutListing()
    {
        // The single entry answers the root listing with an empty body, which the client reports
        // as a connection error.
        m_fake.script({mode(QStringLiteral("empty"))});
        QTemporaryDir dir;
        const QString report = smallReport(dir);
        QVERIFY(QFile::exists(report));
        auto c = client();
        QVERIFY(!c->uploadReport(report, QStringLiteral("VNA-4"), QString(), QStringLiteral("0042")));
        QCOMPARE(int(c->getStatus()), -1);
        // The walk stops at the failed listing: it neither creates a folder nor sends the upload.
        QCOMPARE(m_fake.requests().size(), 1);
    }

    void uploadBody_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sentName");
        QTest::addRow("plain") << "report.orf" << "report.orf";
        QTest::addRow("Cyrillic and blanks") << "отчёт 1.orf" << "отчёт 1.orf";
        // A bare quote would end the quoted file name in the part's header, and a line break in
        // the next row would begin a new header line, so both are percent-encoded there. Blanks
        // and Cyrillic stay as they are.
        QTest::addRow("quote") << "a\"b.orf" << "a%22b.orf";
        QTest::addRow("CR and LF") << "a\r\nX-Name: b.orf" << "a%0D%0AX-Name: b.orf";
    }
    void uploadBody()
    {
        QFETCH(QString, name);
        QFETCH(QString, sentName);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // A NUL, a byte that is no UTF-8 and a line that looks like a boundary: the body goes as bytes.
        static const char head[] = "<report>\r\n\0\xff--boundary\n</report>";
        // The length is given explicitly because the text has a NUL in the middle, where a
        // construction from the pointer alone would stop. Subtracting 1 leaves out the terminating
        // NUL of the literal.
        QByteArray content(head, int(sizeof head) - 1);
        // Appends every byte value once, so any conversion of text or line ends on the way would
        // show.
        for (int i = 0; i < 256; ++i)
            content.append(char(i));
        QFile file(path);
        // Where a file system does not take a quote or a line break in a name, the row fails here
        // and not in the upload.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        auto c = client();
        QVERIFY(c->uploadFile(path, 9, QStringLiteral("SN 1"), {QStringLiteral("t")}));
        QCOMPARE(int(c->getStatus()), 1);
        const QJsonObject request = m_fake.requests().last().toObject();
        QCOMPARE(request.value("method").toString(), QStringLiteral("POST"));
        // The query item carries the original name for every row; only the file name in the part's
        // header, checked below, has the encoded form.
        QCOMPARE(FakeQueryService::item(request, "name_user"), name);
        QVERIFY(request.value("headers").toObject().value("Content-Type").toString().startsWith("multipart/form-data; boundary="));
        const QJsonArray parts = request.value("parts").toArray();
        QCOMPARE(parts.size(), 1);
        const QJsonObject part = parts.at(0).toObject();
        QCOMPARE(part.value("name").toString(), QStringLiteral("upload"));
        QCOMPARE(part.value("content_type").toString(), QStringLiteral("multipart/form-data"));
        QCOMPARE(part.value("filename").toString(), sentName);
        // The double reports the body in hex because arbitrary bytes do not survive as JSON text.
        QCOMPARE(QByteArray::fromHex(part.value("body_hex").toString().toLatin1()), content);
    }

    void uploadOfAnUnreadableFile_data()
    {
        QTest::addColumn<bool>("directory");
        QTest::addColumn<QString>("message");
        QTest::addRow("missing") << false << "VNADBInterface::uploadFile : File not existed!";
        // A directory passes the check for existence and then cannot be opened as a file, so the
        // two rows reach two different failures.
        QTest::addRow("directory") << true << "VNADBInterface::uploadFile : Error opening file.";
    }
    void uploadOfAnUnreadableFile()
    {
        QFETCH(bool, directory);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.orf"));
        if (directory)
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("report.orf"))); // unreadable for root as well
        auto c = client();
        clearLog();
        QVERIFY(!c->uploadFile(path, 1, QStringLiteral("1"), {}));
        // Both failures happen before any request, so -9 and not the connection error is reported.
        QCOMPARE(int(c->getStatus()), -9);
        QCOMPARE(m_log->count(QtDebugMsg, message), 1);
        QCOMPARE(m_fake.requests().size(), 0);
    }

    void https()
    {
        if (!QSslSocket::supportsSsl())
            QSKIP("this Qt has no TLS backend");
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("openssl is needed to make the test certificates (scripts/bootstrap)");
        QTemporaryDir dir;
        QVERIFY(makeLoopbackCertificates(openssl, dir.path()));

        // A double of its own serves TLS with the generated certificate, while the shared one
        // stays on plain HTTP.
        FakeQueryService tls;
        QVERIFY(tls.start(dir.filePath("server.pem"), dir.filePath("server.key")));
        tls.setTree({FakeQueryService::folder(0, 1, QStringLiteral("SN File list"))});

        // The test's authority is not trusted yet, so the handshake fails. No request may have
        // reached the service, since it would have carried the password.
        auto untrusted = client(QStringLiteral("https"), tls.port());
        QVERIFY(untrusted->getFileList(0).isEmpty());
        QCOMPARE(int(untrusted->getStatus()), -1);
        QCOMPARE(tls.requests().size(), 0);

        // The default configuration applies to the whole process. It is put back right after the
        // listing and before the checks, because a failing QCOMPARE leaves the function and would
        // keep the test authority trusted for later tests.
        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = saved;
        trusting.addCaCertificates(QSslCertificate::fromPath(dir.filePath("ca.pem")));
        QSslConfiguration::setDefaultConfiguration(trusting);
        auto trusted = client(QStringLiteral("https"), tls.port());
        const DBEntityList root = trusted->getFileList(0);
        QSslConfiguration::setDefaultConfiguration(saved);
        QCOMPARE(int(trusted->getStatus()), 1);
        QCOMPARE(root.size(), 1);
        // The password has to come out of the query unchanged here as well, with its blank,
        // percent sign and Cyrillic letters.
        QCOMPARE(FakeQueryService::item(tls.requests().last(), "password"), kPassword);
    }

    // The whole map is compared, so an added, missing or renumbered entry fails as well as a
    // changed path.
    void endpointTable()
    {
        const QMap<int, QString> expected = {{0, "files/browser"}, {1, "files/dir/create"}, {2, "files/file/create"},
                                             {3, "files/link_tag"}, {4, "files/link_sn"}};
        QCOMPARE(fileApiEndpoints, expected);
    }

    // Runs last: nothing any case above logged may carry the password or a request URL.
    void zz_logHoldsNoSecret()
    {
        QVERIFY(m_log);
        // Matches a scheme separator followed, without a blank between, by a question mark. An
        // address logged without its query passes; one that carries a query fails, since the login
        // travels there.
        const QRegularExpression urlWithQuery(QStringLiteral("://[^\\s]*\\?"));
        // Starts from the messages set aside by clearLog() and adds what has been captured since
        // its last call.
        QStringList all = m_earlier;
        for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
            all += m_log->messages(type);
        for (const QString& message : all) {
            QVERIFY2(!message.contains(kPassword), qPrintable(message));
            // Inside a URL the password would appear percent-encoded, and the plain search above
            // would miss it.
            QVERIFY2(!message.contains(QString::fromLatin1(QUrl::toPercentEncoding(kPassword))), qPrintable(message));
            QVERIFY2(!urlWithQuery.match(message).hasMatch(), qPrintable(message));
        }
    }
};

// Network replies and timers need an application object with an event loop, but nothing here needs
// a window.
QTEST_GUILESS_MAIN(tst_VNADBInterface)
#include "tst_VNADBInterface.moc"
