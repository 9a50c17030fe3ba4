/*
 * Inspects the built tree on disk without starting the program: folders must exist, ldd must
 * resolve the binaries' libraries, and one script must have a plausible size.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

// The build lays out the program as it runs: libraries found through the run path,
// the run-time folders beside the program and the data folder in its parent.
class tst_RunTree : public QObject
{
    Q_OBJECT

private slots:
    void folders_data()
    {
        QTest::addColumn<QString>("path");
        const QString bin = QStringLiteral(TESSARA_BIN_DIR);
        QTest::newRow("localization") << bin + "/localization";
        QTest::newRow("devices") << bin + "/devices";
        QTest::newRow("extdevlib") << bin + "/extdevlib";
        // The data folder is a sibling of the program folder, reached through "..".
        for (const char* sub : {"css", "javascript", "template", "resource", "instruction_templates"})
            QTest::newRow(sub) << bin + "/../Corvex/data/" + sub;
    }

    void folders()
    {
        QFETCH(QString, path);
        QVERIFY2(QFileInfo(path).isDir(), qPrintable(path));
    }

    void librariesResolveWithoutLibraryPath_data()
    {
        QTest::addColumn<QString>("binary");
        const QString bin = QStringLiteral(TESSARA_BIN_DIR);
        QTest::newRow("Tessara") << bin + "/Tessara";
        QTest::newRow("Corvex") << bin + "/libCorvex.so";
        QTest::newRow("Sorrel") << bin + "/extdevlib/libSorrel.so";
        QTest::newRow("Dunmore") << bin + "/extdevlib/libDunmore.so";
    }

    void librariesResolveWithoutLibraryPath()
    {
        QFETCH(QString, binary);
        // ldd reports a missing binary on standard error, so without this check the search of
        // standard output below would pass.
        QVERIFY2(QFileInfo::exists(binary), qPrintable(binary));
        QProcess ldd;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A library path set in the caller's environment could hide a missing run path.
        env.remove(QStringLiteral("LD_LIBRARY_PATH"));
        ldd.setProcessEnvironment(env);
        ldd.start(QStringLiteral("ldd"), {binary});
        QVERIFY(ldd.waitForFinished(30000));
        const QString out = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        QVERIFY2(!out.contains(QLatin1String("not found")), qPrintable(out));
    }

    void pagePlotLibraryIsInstalled()
    {
        // size() is 0 for a missing file, so this one comparison catches both an absent and a
        // cut-short script.
        QVERIFY(QFileInfo(QStringLiteral(TESSARA_DATA_DIR "/javascript/echarts.min.js")).size() > 100000);
    }
};

// No window is used, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_RunTree)
#include "tst_RunTree.moc"
