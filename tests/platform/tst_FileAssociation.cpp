/*
 * Registers the program for report files and checks the result in three forms: a desktop entry
 * with a MIME package, registry-style keys in an INI file, and a call recorded by a fake that
 * stands in for the real association. HOME and XDG_DATA_HOME point to a temporary folder before
 * the first test, so the desktop files of the user who runs the tests are not touched.
 * desktop-file-validate and xmllint judge the written files as well and have to be installed.
 */
#include "DesktopFileAssociation.h"
#include "RecordingFileAssociation.h"
#include "RegistryFileAssociation.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Runs an outside checker; returns its output when it fails, an empty text when it passes.
QString outsideCheckFailure(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(30000))
        return program + " did not finish";
    const QString out = QString::fromUtf8(p.readAll());
    // The word error in the output counts as a failure even with exit code 0; a warning without
    // that word passes.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && !out.contains("error", Qt::CaseInsensitive)
               ? QString()
               : program + ": " + out;
}

} // namespace

class tst_FileAssociation : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toLocal8Bit());
        // This is not the default place below HOME, so the expected paths further down show that
        // the variable is followed.
        qputenv("XDG_DATA_HOME", (m_home.path() + "/share").toLocal8Bit());
    }

    // A report opened from the desktop starts the program with the language switch, -rm and
    // -open: followed by the report path as one argument.
    void registersDesktopEntryAndMimeType()
    {
        DesktopFileAssociation association;
        QVERIFY(association.registerReportFiles("Tessara", "/opt/Bench Tools/bin/Tessara", "RU"));

        const QString entryPath = m_home.path() + "/share/applications/tessara-report.desktop";
        const QString packagePath = m_home.path() + "/share/mime/packages/tessara-report.xml";
        QCOMPARE(association.desktopEntryPath("Tessara"), entryPath);
        QCOMPARE(association.mimePackagePath("Tessara"), packagePath);

        const QStringList entry = readText(entryPath).split('\n');
        // The quotes keep the blank in Bench Tools inside one argument. %f is the field code that
        // the desktop replaces by the file path.
        QVERIFY(entry.contains("Exec=\"/opt/Bench Tools/bin/Tessara\" -RU -rm -open:%f"));
        QVERIFY(entry.contains("MimeType=application/x-tessara-report;"));
        const QString package = readText(packagePath);
        QVERIFY(package.contains("<mime-type type=\"application/x-tessara-report\">"));
        QVERIFY(package.contains("<glob pattern=\"*.orf\"/>"));

        QCOMPARE(outsideCheckFailure("desktop-file-validate", {entryPath}), QString());
        QCOMPARE(outsideCheckFailure("xmllint", {"--noout", packagePath}), QString());

        // The desktop's MIME database takes the package: report files get the type.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_home.path() + "/share/mime/mime.cache"), 20000);
        // The database is asked after mime.cache has appeared, as the caches may still be in the
        // making when registerReportFiles returns. MatchExtension goes by the name alone, so the
        // report need not exist.
        QCOMPARE(QMimeDatabase().mimeTypeForFile("/reports/ZN-1_0001_01.02.2024.orf", QMimeDatabase::MatchExtension).name(),
                 QString("application/x-tessara-report"));
    }

    void execLineEscapesTheProgramPath_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/Tessara" << "\"/usr/bin/Tessara\" -EN -rm -open:%f";
        QTest::newRow("blanks") << "/opt/my tools/Tessara" << "\"/opt/my tools/Tessara\" -EN -rm -open:%f";
        // Two rounds of escaping: quoting in an Exec line puts a backslash before the double
        // quote, and the string rules of desktop files double that backslash, so the file holds
        // two backslashes and the quote.
        QTest::newRow("double quote") << "/opt/a\"b/Tessara" << "\"/opt/a\\\\\"b/Tessara\" -EN -rm -open:%f";
        QTest::newRow("dollar and backtick") << "/opt/$x`y`/Tessara" << "\"/opt/\\\\$x\\\\`y\\\\`/Tessara\" -EN -rm -open:%f";
        // One backslash becomes two by the quoting and four by the string rules; the literal here
        // shows eight because C++ doubles them again.
        QTest::newRow("backslash") << "/opt/a\\b/Tessara" << "\"/opt/a\\\\\\\\b/Tessara\" -EN -rm -open:%f";
        // A single percent sign would begin a field code such as %f.
        QTest::newRow("percent") << "/opt/100%/Tessara" << "\"/opt/100%%/Tessara\" -EN -rm -open:%f";
    }

    void execLineEscapesTheProgramPath()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(DesktopFileAssociation::execLine(program, "EN"), exec);

        QTemporaryDir data;
        DesktopFileAssociation association(data.path());
        association.setRefreshCaches(false);
        QVERIFY(association.registerReportFiles("Tessara", program, "EN"));
        QCOMPARE(outsideCheckFailure("desktop-file-validate", {association.desktopEntryPath("Tessara")}), QString());
    }

    void unwritableDataFolderIsReported()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // No folder can be made below a regular file, not even by root, whereas withdrawn write
        // rights would not stop root.
        DesktopFileAssociation association(dir.filePath("file/share")); // a path below a regular file
        association.setRefreshCaches(false);
        // ignoreMessage has to come before the call, and the test fails if the message does not
        // arrive. Warnings for both files are expected, so the failure of one must not keep the
        // other from being tried.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("DesktopFileAssociation: cannot create the folder of .*tessara-report.xml"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("DesktopFileAssociation: cannot create the folder of .*tessara-report.desktop"));
        QVERIFY(!association.registerReportFiles("Tessara", "/usr/bin/Tessara", "EN"));
    }

    // The Windows keys, written here into an INI file standing in for the user's classes: the
    // shell replaces %1 by the report path, and the program path stays one argument.
    void registryKeys_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("command");
        QTest::newRow("plain") << "/usr/bin/Tessara" << "\"/usr/bin/Tessara\" -RU -rm -open:\"%1\"";
        QTest::newRow("blanks") << "/opt/Bench Tools/Tessara" << "\"/opt/Bench Tools/Tessara\" -RU -rm -open:\"%1\"";
    }

    void registryKeys()
    {
        QFETCH(QString, program);
        QFETCH(QString, command);
        QTemporaryDir dir;
        const QString root = dir.filePath("classes.ini");
        RegistryFileAssociation association(root, QSettings::IniFormat);
        QVERIFY(association.registerReportFiles("Tessara", program, "RU"));

        QSettings classes(root, QSettings::IniFormat);
        // In the Windows registry QSettings uses the name Default for the unnamed value of a key;
        // in an INI file it is an ordinary name.
        QCOMPARE(classes.value("Tessara/shell/open/command/Default").toString(), command);
        QCOMPARE(classes.value(".orf/Default").toString(), QString("Tessara"));

        const QString report = "/reports/My Reports/ZN1103_101_01.02.2024.orf";
        // arg does the shell's work of replacing %1. The report path holds a blank, and the quotes
        // inside the last argument keep it whole, so four arguments come out.
        QCOMPARE(QProcess::splitCommand(command.arg(report)),
                 QStringList({program, "-RU", "-rm", "-open:" + report}));
    }

    void recordingFakeTakesThePlaceOfTheDesktop()
    {
        FileAssociation* desktop = FileAssociation::current();
        QVERIFY(dynamic_cast<DesktopFileAssociation*>(desktop));
        {
            // Being constructed is enough to make the fake current, and its destruction at the end
            // of the block brings the earlier association back.
            RecordingFileAssociation fake;
            QCOMPARE(FileAssociation::current(), &fake);
            FileAssociation::current()->registerReportFiles("Tessara", "/usr/bin/Tessara", "RU");
            QCOMPARE(fake.registrations.size(), 1);
            QCOMPARE(fake.registrations.at(0).localeSwitch, QString("RU"));
        }
        QCOMPARE(FileAssociation::current(), desktop);
    }
};

QTEST_GUILESS_MAIN(tst_FileAssociation)
#include "tst_FileAssociation.moc"
