#include "BenchLists.h"
#include "BenchMain.h"
#include "VNAMath.h"
#include "VNAThreadModel.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cmath>

// What a page's calls cost the GUI thread, and the conversion every computation starts with.
class bench_VNAModel : public QObject
{
    Q_OBJECT

private slots:
    // A page repeating an array the model already holds: only the equality check runs.
    void setDataEqualList_data()
    {
        QTest::addColumn<bool>("wait");
        QTest::newRow("SetData (queued)") << false;
        QTest::newRow("SetDataWait (direct)") << true;
    }

    void setDataEqualList()
    {
        QFETCH(bool, wait);
        VNAThreadModel wrapper(QStringLiteral("M5065"));
        const QVariantList stored = interleaved(16001);
        wrapper.SetDataWait("S11", stored);
        QVariantList copy = stored;
        copy.detach(); // an equal list, not the stored one itself
        if (wait) {
            QBENCHMARK {
                wrapper.SetDataWait("S11", copy);
            }
            return;
        }
        // Every queued call also costs the worker an equality check: a fixed number of
        // calls keeps that backlog short.
        const int calls = 1000;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < calls; ++i)
            wrapper.SetData("S11", copy);
        QTest::setBenchmarkResult(clock.nsecsElapsed() / 1e6 / calls, QTest::WalltimeMilliseconds);
    }

    void variantListToComplexVector()
    {
        const QVariantList list = interleaved(100001);
        VNAMath::ComplexVector z;
        QBENCHMARK {
            z = VNAMath::VariantListToComplexVector(list);
        }
        QCOMPARE(z.size(), 100001);
    }
};

TESSARA_BENCH_MAIN(QCoreApplication, bench_VNAModel)
#include "bench_VNAModel.moc"
