#include "OnePortCalibration.h"
#include "TwoKeyMap.h"

#include <QtTest>

namespace {

// A record that counts its live instances and remembers the order in which the records
// made with new were deleted (copies, such as the results of value(), are not listed).
struct Counted
{
    explicit Counted(int id_ = 0)
        : id(id_)
    {
        ++alive;
    }
    Counted(const Counted& other)
        : id(other.id)
        , copy(true)
    {
        ++alive;
    }
    ~Counted()
    {
        --alive;
        if (!copy)
            deleted.append(id);
    }
    int id;
    bool copy = false;
    static int alive;
    static QList<int> deleted;
};
int Counted::alive = 0;
QList<int> Counted::deleted;

} // namespace

class tst_TwoKeyMap : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Counted::deleted.clear();
        QCOMPARE(Counted::alive, 0);
    }

    void lookupInsertsANullPair()
    {
        TwoKeyMap<Counted> map;
        QVERIFY(map.isNull(1, 0));
        QCOMPARE((map[{1, 0}]), static_cast<Counted*>(nullptr));
        QVERIFY(!map.isNull(1, 0));
        QVERIFY(map.isNull(1, 1));
        QCOMPARE(map.value(1, 0).id, 0); // a null pair reads as an empty record
        QCOMPARE(map.value(7, 7).id, 0); // so does a missing one
    }

    void removeDeletesOnlyWhatIsStored()
    {
        TwoKeyMap<Counted> map;
        map.insert(1, 0, new Counted(10));
        map.insert(1, 1, new Counted(11));
        map.remove(2, 0); // first key missing
        map.remove(1, 5); // second key missing
        QCOMPARE(Counted::alive, 2);

        map.remove(1, 0);
        QCOMPARE(Counted::deleted, QList<int>{10});
        map.remove(1, 1);
        QCOMPARE(Counted::alive, 0);
        QVERIFY(map.isNull(1, 0));
        QVERIFY(map.isNull(1, 1));
        map.remove(1, 1); // the first key stays with an empty inner map
        QCOMPARE(Counted::deleted, QList<int>({10, 11}));
    }

    void insertOverAPairKeepsTheOldRecordReplaceFreesIt()
    {
        Counted* first = new Counted(1);
        {
            TwoKeyMap<Counted> map;
            map.insert(0, 0, first);
            map.insert(0, 0, new Counted(2));
            QCOMPARE(Counted::alive, 2);
            QCOMPARE(map.value(0, 0).id, 2);
            map.replace(0, 0, new Counted(3));
            QCOMPARE(Counted::deleted, QList<int>{2});
            map.replace(4, 4, new Counted(4));
            QCOMPARE(map.value(4, 4).id, 4);
        }
        QCOMPARE(Counted::alive, 1); // the record the map gave up
        delete first;
    }

    void clearAndDestructorDeleteEachRecordOnceInKeyOrder()
    {
        {
            TwoKeyMap<Counted> map;
            map.clear();
            map.insert(2, 1, new Counted(21));
            map.insert(0, 3, new Counted(3));
            map.insert(2, 0, new Counted(20));
            map[{1, 1}]; // a null entry is skipped
            map.clear();
            QCOMPARE(Counted::deleted, QList<int>({3, 20, 21}));
            QVERIFY(map.isNull(2, 0));
            QVERIFY(map.isNull(1, 1));

            map.insert(5, 5, new Counted(55));
            map[{6, 0}];
        }
        QCOMPARE(Counted::deleted, QList<int>({3, 20, 21, 55}));
        QCOMPARE(Counted::alive, 0);
    }

    void valueSharesTheRecordsVectors()
    {
        TwoKeyMap<OnePortCalibration> map;
        const OnePortCalibration::ComplexVector ed{{0.01, 0}, {0.02, 0}};
        map.insert(0, 0, new OnePortCalibration(ed, {{0.1, 0.1}}, {{1, 0}}));
        const OnePortCalibration copy = map.value(0, 0);
        QCOMPARE(copy.ed, ed);
        QCOMPARE(copy.es.size(), 1); // lengths are not compared
        QVERIFY((copy.ed.constData() == map[{0, 0}]->ed.constData()));
    }
};

QTEST_APPLESS_MAIN(tst_TwoKeyMap)
#include "tst_TwoKeyMap.moc"
