/*
 * Runs an nrpz session object against a simulated driver and compares what each call returns, the
 * text errorString() gives afterwards and, in several tests, the calls or open sessions the driver
 * double counted. init() installs and resets the double before every test and data row, so each
 * case starts from an empty record. Reading the error text also clears it, which is why some tests
 * read it twice in a row.
 */
#include "FakeNrpz.h"
#include "nrpz.h"

#include <QtTest>

#include <functional>

using Operation = std::function<NrpzStatus(nrpz&)>;
// Lets a callable be stored in a QVariant, which test columns and QFETCH rely on.
Q_DECLARE_METATYPE(Operation)

// The driver session of the NRP-Z plug-in, against the simulated driver.
class tst_nrpz : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FakeNrpz::install();
        FakeNrpz::reset();
    }

    void withoutSession_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("text");
        QTest::newRow("setFreq") << Operation([](nrpz& s) { return s.setFreq(1e9); })
                                 << "SetFreq: No session";
        QTest::newRow("zero") << Operation([](nrpz& s) { return s.zero(); }) << "SetFreq: No session";
        QTest::newRow("measure") << Operation([](nrpz& s) { return s.measure(); })
                                 << "GetPower: No session";
        QTest::newRow("close") << Operation([](nrpz& s) { return s.close(); }) << "GetPower: No session";
        // Opening and closing happen inside the operation, so the record is emptied before the
        // second close; that close alone must leave no driver call behind.
        QTest::newRow("close after close") << Operation([](nrpz& s) {
            s.open();
            s.close();
            FakeNrpz::reset();
            return s.close();
        }) << "GetPower: No session";
    }

    // Nothing reaches the driver without a session, and the text says which call it was.
    void withoutSession()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, text);
        nrpz sensor;
        QCOMPARE(operation(sensor), NrpzStatus(-100));
        QCOMPARE(FakeNrpz::sequence(), QStringList());
        QCOMPARE(sensor.errorString(), text);
        QCOMPARE(sensor.errorString(), QStringLiteral("No Error"));
    }

    void errorStringIsReadOnce()
    {
        // Only the frequency call is scripted to fail, so open() and close() still return 0 around
        // it.
        FakeNrpz::setStatus("setCorrectionFrequency", -1074001415);
        nrpz sensor;
        QCOMPARE(sensor.errorString(), QStringLiteral("No Error"));
        QCOMPARE(sensor.open(), NrpzStatus(0));
        QCOMPARE(sensor.setFreq(1e12), NrpzStatus(-1074001415));
        QCOMPARE(sensor.errorString(), "Error: " + FakeNrpz::message(-1074001415));
        QCOMPARE(sensor.errorString(), QStringLiteral("No Error"));
        QCOMPARE(sensor.close(), NrpzStatus(0));
        QCOMPARE(FakeNrpz::openSessions(), 0);
    }

    // A session still open when the object goes is closed; a sensor that never completes stops
    // the poll at its bound with its own code.
    void boundedPollAndClosingDestructor()
    {
        FakeNrpz::setCompletion(-1);
        {
            nrpz sensor;
            // The first limit bounds measure() and the second zero(), as the 250 ms and 500 ms in
            // the two texts show.
            sensor.setPollLimits(250, 500);
            QCOMPARE(sensor.open(), NrpzStatus(0));
            QCOMPARE(sensor.measure(), NrpzStatus(-101));
            QCOMPARE(sensor.errorString(), QStringLiteral("Error: Measurement not complete after 250 ms."));
            QCOMPARE(sensor.zero(), NrpzStatus(-101));
            QCOMPARE(sensor.errorString(), QStringLiteral("Error: Zeroing not complete after 500 ms."));
            // A poll that ran out leaves the session open, so the drop to 0 after this block comes
            // from the destructor.
            QCOMPARE(FakeNrpz::openSessions(), 1);
        }
        QCOMPARE(FakeNrpz::openSessions(), 0);
        QCOMPARE(FakeNrpz::sequence().last(), QStringLiteral("close(s)"));
    }
};

QTEST_GUILESS_MAIN(tst_nrpz)
#include "tst_nrpz.moc"
