#ifndef MODELSTORE_H
#define MODELSTORE_H

#include <QHash>
#include <QString>
#include <QVariantList>

#include <vector>

using Numbers = std::vector<double>;
using NumberRows = std::vector<Numbers>;

// One array of the model's store, in the forms the computations read, converted once when
// the page hands it over. The conversion rules are those of QVariant, stated here because
// the computations rely on them:
// - values: element i as a number (QVariant::toDouble: a bool reads 1 or 0, a text its
//   number in the C locale or 0, a list or anything else 0); NaN and the infinities stay;
// - rows: only when some element is a list (band rows, limit points): element i's cells
//   as numbers by the same rule, and no cells for an element that is no list;
// - count: element 0 as a whole number (QVariant::toInt: a number is rounded, a text must
//   hold a whole number), 0 for an empty array;
// - flag: element 0 as a switch (QVariant::toBool: a number other than 0, a text other
//   than "", "0" and "false"), false for an empty array.
struct StoredArray
{
    static StoredArray fromVariants(const QVariantList& list);
    static StoredArray fromValues(Numbers values);

    // The array as the page would have pushed it (numbers, and rows as lists of numbers).
    QVariantList toVariants() const;

    bool isEmpty() const { return values.empty(); }
    int size() const { return int(values.size()); }
    // Element 0; 0 for an empty array.
    double first() const { return values.empty() ? 0.0 : values.front(); }
    // Equal as the computations read them: the same numbers (NaN equal to NaN), rows,
    // count and flag.
    bool sameAs(const StoredArray& other) const;

    Numbers values;
    NumberRows rows;
    std::vector<bool> isRow; // beside rows: whether element i was a list
    int count = 0;
    bool flag = false;
};

// The named arrays of a model. A name never stored reads as an empty array.
class ModelStore
{
public:
    const StoredArray& array(const QString& name) const;
    const Numbers& values(const QString& name) const { return array(name).values; }
    // The array as a table: its rows, one (empty) row per element when no element is a list.
    NumberRows table(const QString& name) const;
    bool isEmpty(const QString& name) const { return array(name).isEmpty(); }

    // Replaces the array of `name`; the storage of the numbers it held is kept for spare().
    void insert(const QString& name, StoredArray array);
    void insert(const QString& name, Numbers values) { insert(name, StoredArray::fromValues(std::move(values))); }
    void clear();

    // A vector for a computation to write into, with the storage of an array the store let
    // go of where there is one: a computation that runs again at the same sweep size writes
    // into memory already in use instead of fresh pages. Its size and numbers are what that
    // array left: the caller sets both (resizing to the same size fills nothing).
    Numbers spare();

    // Every array as the page would have pushed it.
    QHash<QString, QVariantList> toVariants() const;

private:
    QHash<QString, StoredArray> m_arrays;
    std::vector<Numbers> m_spare;
};

#endif // MODELSTORE_H
