// Reading configuration arrays: long rows and square matrices.
#include "Helpers.h"

#include <QtTest>

namespace {

// The values are multiples of 1/8, which three decimals write exactly: three items from offset 0
// give [0.000, 0.125, 0.250].
QString rowText(int items, int offset)
{
    QStringList values;
    values.reserve(items);
    for (int i = 0; i < items; ++i)
        values.append(QString::number((offset + i) * 0.125, 'f', 3));
    return QLatin1Char('[') + values.join(QLatin1String(", ")) + QLatin1Char(']');
}

// The offset r * columns continues the numbering from row to row, so a 2x2 matrix holds 0.000 and
// 0.125, then 0.250 and 0.375.
QString matrixText(int rows, int columns)
{
    QStringList lines;
    for (int r = 0; r < rows; ++r)
        lines.append(rowText(columns, r * columns));
    return QLatin1Char('[') + lines.join(QLatin1String(",\n")) + QLatin1Char(']');
}

} // namespace

class bench_ArrayText : public QObject
{
    Q_OBJECT

private slots:
    void row_data();
    void row();
    void matrix_data();
    void matrix();
};

void bench_ArrayText::row_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("integers");
    for (int items : {1000, 10000, 100000}) {
        QTest::addRow("%d floats", items) << items << false;
        QTest::addRow("%d ints", items) << items << true;
    }
}

void bench_ArrayText::row()
{
    QFETCH(int, items);
    QFETCH(bool, integers);
    // The order of the two removals matters: 1.000 first loses its .000 and becomes 1, and 1.125
    // then loses its dot and becomes 1125. With the dots removed first, 1.000 would turn into
    // 1000.
    const QString text = integers ? rowText(items, 0).remove(QStringLiteral(".000")).remove(QLatin1Char('.'))
                                  : rowText(items, 0);
    // The text contains neither key, so the map is passed along without anything to substitute.
    const ConfigKeyMap keys{{"F_MIN", "1"}, {"\"F_MIN\"", "1"}};
    QVariantList values;
    QBENCHMARK {
        values = integers ? parseIntArrayText(text, keys) : parseFloatArrayText(text, keys);
    }
    QCOMPARE(values.size(), items);
}

void bench_ArrayText::matrix_data()
{
    QTest::addColumn<int>("size");
    // These sizes give 900, 10,000 and 90,000 numbers, close to the row lengths above, so nesting
    // can be compared with flat rows.
    for (int size : {30, 100, 300})
        QTest::addRow("%dx%d", size, size) << size;
}

void bench_ArrayText::matrix()
{
    QFETCH(int, size);
    const QString text = matrixText(size, size);
    QVariantList rows;
    QBENCHMARK {
        rows = parseFloatArrayText(text, {});
    }
    QCOMPARE(rows.size(), size);
    QCOMPARE(rows.last().toList().size(), size);
}

QTEST_APPLESS_MAIN(bench_ArrayText)
#include "bench_ArrayText.moc"
