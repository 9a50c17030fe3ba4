#include "PointRanges.h"
#include "VNAMath.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <stdexcept>
#include <string>

// Long sweeps are split into ranges worked on at the same time: every point is worked on
// exactly once, failures reach the caller, and a point's dB figure does not depend on the range
// it falls in.
class tst_PointRanges : public QObject
{
    Q_OBJECT
private slots:
    void everyPointOnce_data();
    void everyPointOnce();
    void failureReachesTheCaller();
    void sameBitsAsOneLoop();
    void everyItemOnce_data();
    void everyItemOnce();
};

void tst_PointRanges::everyPointOnce_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("below two ranges") << int(2 * PointRanges::kMinimumRange - 1);
    QTest::newRow("largest sweep") << 100001;
}

void tst_PointRanges::everyPointOnce()
{
    QFETCH(int, count);
    std::vector<std::atomic<int>> visits(static_cast<size_t>(count));
    std::atomic<int> ranges{0};
    PointRanges::forEach(size_t(count), [&](size_t begin, size_t end) {
        QVERIFY(begin <= end && end <= size_t(count));
        ++ranges;
        for (size_t i = begin; i < end; ++i)
            ++visits[i];
    });
    for (int i = 0; i < count; ++i)
        QCOMPARE(visits[size_t(i)].load(), 1);
    QVERIFY(ranges.load() >= 1);
    if (count < int(2 * PointRanges::kMinimumRange))
        QCOMPARE(ranges.load(), 1);
}

void tst_PointRanges::failureReachesTheCaller()
{
    std::atomic<int> ended{0};
    bool caught = false;
    try {
        PointRanges::forEach(100001, [&](size_t begin, size_t end) {
            if (end == 100001)
                throw std::runtime_error("last range failed");
            ++ended;
            Q_UNUSED(begin);
        });
    } catch (const std::runtime_error& e) {
        caught = QByteArray(e.what()) == "last range failed";
    }
    QVERIFY(caught);
    // The caller learns of the failure only after the other ranges have ended.
    QCOMPARE(ended.load() + 1, std::min(QThread::idealThreadCount(), int(100001 / PointRanges::kMinimumRange)));
}

// Each point's figure is the same bit for bit wherever the point falls: in a range of its
// own (a one-point sweep, the shortest tail of the vector loops) or anywhere in a long
// sweep split into ranges; and it is the complex quotient's 20·log10|z| to the last digits.
void tst_PointRanges::sameBitsAsOneLoop()
{
    const size_t n = 100001;
    Numbers a(2 * n), b(2 * n), c(2 * n);
    for (size_t i = 0; i < 2 * n; ++i) {
        a[i] = 0.01 * std::sin(0.37 * double(i));
        b[i] = 0.012 * std::cos(0.11 * double(i));
        c[i] = 0.9 + 0.05 * std::sin(0.05 * double(i));
    }
    Numbers residual;
    VNAMath::residualRatioDb(a, b, c, residual);
    QCOMPARE(residual.size(), n);
    Numbers one;
    for (size_t i = 0; i < n; ++i) {
        const auto point = [i](const Numbers& v) { return Numbers{v[2 * i], v[2 * i + 1]}; };
        VNAMath::residualRatioDb(point(a), point(b), point(c), one);
        if (one.size() != 1 || residual[i] != one[0])
            QFAIL(qPrintable(QString("point %1: %2 in the sweep, %3 alone")
                                 .arg(i)
                                 .arg(residual[i], 0, 'g', 17)
                                 .arg(one.empty() ? qQNaN() : one[0], 0, 'g', 17)));
        const std::complex<double> z = (std::complex<double>(a[2 * i], a[2 * i + 1]) - std::complex<double>(b[2 * i], b[2 * i + 1]))
                / std::complex<double>(c[2 * i], c[2 * i + 1])
            + std::complex<double>(1e-10, 0.0);
        const double expected = 20.0 * std::log10(std::hypot(z.real(), z.imag()));
        if (!(std::abs(residual[i] - expected) <= 1e-12 * std::abs(expected)))
            QFAIL(qPrintable(QString("point %1: %2 instead of %3").arg(i).arg(residual[i], 0, 'g', 17).arg(expected, 0, 'g', 17)));
    }
}

void tst_PointRanges::everyItemOnce_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QVector<int>>("failing");
    QTest::newRow("no items") << 0 << QVector<int>();
    QTest::newRow("four ports") << 4 << QVector<int>();
    QTest::newRow("more items than threads") << 40 << QVector<int>();
    QTest::newRow("two failures, the higher first in the list") << 8 << QVector<int>{6, 2};
    QTest::newRow("every item fails") << 3 << QVector<int>{0, 1, 2};
}

// Items run once each, failing ones included, and the caller gets the failure of the lowest
// item whichever thread failed first.
void tst_PointRanges::everyItemOnce()
{
    QFETCH(int, count);
    QFETCH(QVector<int>, failing);
    std::vector<std::atomic<int>> visits(static_cast<size_t>(count));
    QString caught;
    try {
        PointRanges::forEachItem(size_t(count), PointRanges::kMinimumRange, [&](size_t item) {
            ++visits[item];
            if (failing.contains(int(item)))
                throw std::runtime_error(std::to_string(item));
        });
    } catch (const std::runtime_error& e) {
        caught = QString::fromStdString(e.what());
    }
    for (int i = 0; i < count; ++i)
        QCOMPARE(visits[size_t(i)].load(), 1);
    QCOMPARE(caught, failing.isEmpty() ? QString() : QString::number(*std::min_element(failing.cbegin(), failing.cend())));
}

QTEST_GUILESS_MAIN(tst_PointRanges)
#include "tst_PointRanges.moc"
