#include "NumericLocale.h"

#include <QApplication>
#include <QtTest>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

const char kCommaLocale[] = "ru_RU.UTF-8";

QByteArray formatted(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return QByteArray(buffer);
}

} // namespace

// Runs under a comma locale (see main): the application object takes it from the
// environment, and the program must still write and read numbers with a point.
class tst_NumericLocale : public QObject
{
    Q_OBJECT

private slots:
    void cFormattingUsesAPointAfterTheReset()
    {
        QVERIFY2(formatted(1.5) == "1,5",
                 "the comma locale is not in effect; scripts/bootstrap generates ru_RU.UTF-8");

        Os::resetNumericLocale();

        QCOMPARE(formatted(1.5), QByteArray("1.5"));
        char* end = nullptr;
        const char text[] = "1.5";
        QCOMPARE(std::strtod(text, &end), 1.5);
        QCOMPARE(end, text + 3);
        double scanned = 0;
        QCOMPARE(std::sscanf("2.25", "%lf", &scanned), 1);
        QCOMPARE(scanned, 2.25);
        // Only the number format changes: texts stay UTF-8.
        QVERIFY(QByteArray(std::setlocale(LC_CTYPE, nullptr)).contains(kCommaLocale + 6));
    }
};

int main(int argc, char* argv[])
{
    qputenv("LC_ALL", kCommaLocale);
    QApplication app(argc, argv);
    // Every test program resets the number format once its application object exists;
    // this one takes the environment's again, as the program's application object does.
    std::setlocale(LC_NUMERIC, "");
    tst_NumericLocale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_NumericLocale.moc"
