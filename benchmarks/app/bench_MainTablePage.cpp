#include "PageBench.h"
#include "TemporaryHome.h"

#include <QDomDocument>
#include <QFile>
#include <QtTest>

// The main table of a 30-page report as the operator comes back to it: initialization()
// evaluates the summary block of each of the 29 other pages (the shipped analyzer skeleton's
// tests in turn, every frequency accuracy page with a saved result table) and fills the
// summary. Goal in a release build: under 1 s from initialization() to the filled summary.
// With the program's debug and info lines muted (QT_LOGGING_RULES="*.debug=false;*.info=false")
// and -iterations 5, in the debug-info build on a shared eight-core machine at a load average
// of about 30: 90 ms.
class bench_MainTablePage : public QObject
{
    Q_OBJECT

    static constexpr int kPages = 30;

    TemporaryHome home;

    // The items after the main table of the shipped skeleton, repeated up to `count` items.
    static QString items(int count)
    {
        QDomDocument skeleton;
        QFile file(QStringLiteral(TESSARA_SOURCE_DIR "/devices/ZN1103/TEST.orf"));
        if (!file.open(QIODevice::ReadOnly) || !skeleton.setContent(&file))
            return QString();
        QStringList shipped;
        const QDomNodeList list = skeleton.documentElement().elementsByTagName("item");
        for (int i = 1; i < list.size(); ++i) {
            QDomElement item = list.at(i).toElement().cloneNode(true).toElement();
            if (item.attribute("name_template") == "Frequency Accuracy") {
                QDomElement table = skeleton.createElement("resultTable");
                table.appendChild(skeleton.createTextNode(
                    "{\"rows\": [{\"key\": \"fa\", \"description\": \"Frequency Accuracy\", \"cells\": {\"low\": "
                    "\"-2.0 ppm\", \"res\": \"1.5 ppm\", \"hi\": \"2.0 ppm\", \"ver\": true}}], \"verdict\": \"pass\"}"));
                item.appendChild(skeleton.createElement("initialization")).appendChild(table);
            }
            QString text;
            QTextStream stream(&text);
            item.save(stream, -1);
            shipped << text;
        }
        QString out;
        for (int i = 0; i < count && !shipped.isEmpty(); ++i)
            out += shipped.at(i % shipped.size());
        return out;
    }

    int rows(PageBench& bench)
    {
        return bench.js("document.querySelectorAll('#main_table > tbody > tr table tr').length").toInt();
    }

private slots:
    void initializationOfThirtyPages()
    {
        PageBench bench;
        QVERIFY(bench.started);
        bench.pageIndex = 0;
        bench.open(items(kPages - 1));
        bench.takeMainScripts();
        QCOMPARE(bench.engine.mainScripts.size(), kPages);
        bench.load(EDIT);
        QCOMPARE(bench.errors(), QStringList());
        QVERIFY(rows(bench) >= kPages - 1);
        const int filled = rows(bench);
        QBENCHMARK {
            bench.js("initialization()");
        }
        QCOMPARE(rows(bench), filled);
        QCOMPARE(bench.errors(), QStringList());
    }
};

QTEST_MAIN(bench_MainTablePage)
#include "bench_MainTablePage.moc"
