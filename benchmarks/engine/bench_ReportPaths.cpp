// Writes through the page's report paths: "result/item[i]/value" for i = 0 ... 4999 in order,
// each write creating its item, as a page filling a long result table does. The goal is the
// 5000 writes in under 1 s.
#include "VNAConfig.h"
#include "VNATemplate.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

class bench_ReportPaths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The page reads the style manager's scale, whose schemes come from the home folder.
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    }

    void fiveThousandRowsInOrder()
    {
        QBENCHMARK {
            VNAConfig report;
            QDomDocument document;
            document.setContent(QStringLiteral("<report><main/><item idd='Table'/></report>"));
            report.setDocument(document);
            VNATemplate page(&report, nullptr, nullptr, nullptr);
            page.Init(0, QString());
            page.setMode(EDIT);
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < 5000; ++i)
                page.SetData(QStringLiteral("result/item[%1]/value").arg(i), QString::number(i));
            qInfo("5000 writes: %lld ms", clock.elapsed());
        }
    }

private:
    QTemporaryDir home;
};

QTEST_MAIN(bench_ReportPaths)
#include "bench_ReportPaths.moc"
