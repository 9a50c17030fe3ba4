// What a page pays for a graph image: ENGINE.getBitMap with 10 polylines of 2000 vertices
// each. Goal: under 30 ms a call.
#include "VNATemplateEngine.h"

#include <QtTest>

#include <cmath>

class bench_GraphImage : public QObject
{
    Q_OBJECT

private slots:
    void tenPolylinesOf2000Vertices()
    {
        // Each x is an integer: j * 645 / 2000 runs from 0 to 644, so about three vertices share a
        // column. The y values stay between 27 and 227, and the l radians added to the phase keep
        // the ten curves apart.
        QVariantMap coord;
        for (int l = 0; l < 10; ++l) {
            QVariantList data;
            for (int j = 0; j < 2000; ++j) {
                data.append(QVariantMap{{"x", j * 645 / 2000},
                                        {"y", int(127 + 100 * std::sin(j * 0.01 + l))}});
            }
            coord.insert(QStringLiteral("line%1").arg(l),
                         QVariantMap{{"numInQueue", l}, {"color", "#00a0ff"}, {"neededWidth", 2}, {"data", data}});
        }
        VNATemplateEngine engine(nullptr, nullptr, nullptr);
        engine.checkInitType(VNATemplateEngine::CONNECT);
        // Declared outside the timed block so that the last result can be checked after it.
        QString text;
        QBENCHMARK {
            text = engine.getBitMap(coord).toString();
        }
        QVERIFY(!text.isEmpty());
    }
};

QTEST_MAIN(bench_GraphImage)
#include "bench_GraphImage.moc"
