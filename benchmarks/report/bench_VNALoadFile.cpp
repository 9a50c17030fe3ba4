// What a page pays for a long definition file: reading a two-port Touchstone file and a column
// file of 100,000 lines each (goal: under 1 s each), GetAll of the two-port file in another
// unit and format (under 200 ms), and handing its nine lists to a page script (under 1.5 s).
#include "VNALoadFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

class bench_VNALoadFile : public QObject
{
    Q_OBJECT

    static constexpr int kLines = 100000;
    QTemporaryDir dir;
    QString touchstone;
    QString columns;
    VNALoadFile loader{nullptr};
    QWebPage page;

private slots:
    void initTestCase()
    {
        touchstone = dir.path() + "/long.s2p";
        columns = dir.path() + "/long.txt";
        QFile s2p(touchstone);
        QFile txt(columns);
        QVERIFY(s2p.open(QIODevice::WriteOnly) && txt.open(QIODevice::WriteOnly));
        s2p.write("! long trace\n# MHz S DB R 50\n");
        txt.write("Frequency Magnitude Phase\n");
        for (int i = 0; i < kLines; ++i) {
            const QByteArray f = QByteArray::number(10 + i * 0.5, 'f', 4);
            s2p.write(f + " -4.010140E+001 -4.791718E+001 -1.965048E-002 -1.868977E-001 -2.149604E-002 "
                          "-1.844229E-001 -4.033467E+001 -6.119190E+001\n");
            txt.write(f + "\t-1.965048E-002\t-1.868977E-001\n");
        }
        page.mainFrame()->setHtml(QStringLiteral("<html><body></body></html>"));
        page.mainFrame()->addToJavaScriptWindowObject(QStringLiteral("LOAD_FILE"), &loader);
    }

    void readTouchstone()
    {
        QBENCHMARK {
            QCOMPARE(loader.LoadFromPath("s2p", 1, 2, touchstone), kLines);
        }
    }

    void readColumns()
    {
        QBENCHMARK {
            QCOMPARE(loader.LoadFromPath("txt", 1, 2, columns), kLines + 1);
        }
    }

    void getAllInAnotherUnitAndFormat()
    {
        QCOMPARE(loader.LoadFromPath("s2p", 1, 2, touchstone), kLines);
        QBENCHMARK {
            QCOMPARE(loader.GetAll(1, 2).size(), 10);
        }
    }

    void handToAPageScript()
    {
        QCOMPARE(loader.LoadFromPath("s2p", 1, 2, touchstone), kLines);
        QBENCHMARK {
            QCOMPARE(page.mainFrame()
                         ->evaluateJavaScript("var all = LOAD_FILE.GetAll(1, 2); all.frequency.length + all.S22ph.length")
                         .toInt(),
                     2 * kLines);
        }
    }
};

QTEST_MAIN(bench_VNALoadFile)
#include "bench_VNALoadFile.moc"
