/*
 * Converts arrays between variant lists and plain numbers and stores them by name, recycling the
 * memory of large arrays that get replaced. Conversion happens once on entry, so readers get
 * numbers, rows, count and flag without touching variants again. insert() puts the old storage
 * aside and spare() gives it to the next computation, whose result usually returns through
 * insert().
 */
#include "ModelStore.h"

#include "VNAMath.h"

#include <QVariant>

#include <cstring>

namespace {

// Storage worth keeping for spare(): arrays of a sweep, not counts and band rows.
constexpr size_t kSpareMinimum = 4096;
// Once this many vectors wait, further replaced storage is simply freed.
constexpr size_t kSpareCount = 4;

// Compares bits, so a NaN equals the same NaN, while 0.0 and -0.0 differ. The empty test keeps
// possible null pointers away from memcmp.
bool sameNumbers(const Numbers& a, const Numbers& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

} // namespace

StoredArray StoredArray::fromVariants(const QVariantList& list)
{
    StoredArray array;
    array.values.reserve(size_t(list.size()));
    bool nested = false;
    for (const QVariant& v : list) {
        array.values.push_back(v.toDouble());
        nested = nested || v.type() == QVariant::List;
    }
    // Rows are filled only for nested input; toVariants() and table() take empty rows as the sign
    // of a plain array.
    if (nested) {
        array.rows.resize(size_t(list.size()));
        array.isRow.resize(size_t(list.size()), false);
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).type() != QVariant::List)
                continue;
            // Tells an empty list from a plain number, since both leave an empty row.
            array.isRow[size_t(i)] = true;
            const QVariantList cells = list.at(i).toList();
            Numbers& row = array.rows[size_t(i)];
            row.reserve(size_t(cells.size()));
            for (const QVariant& cell : cells)
                row.push_back(cell.toDouble());
        }
    }
    if (!list.isEmpty()) {
        // Taken from the original variant, not from values: the text "2.5" reads 2.5 as a number
        // but 0 as a count.
        array.count = list.first().toInt();
        array.flag = list.first().toBool();
    }
    return array;
}

StoredArray StoredArray::fromValues(Numbers values)
{
    StoredArray array;
    array.values = std::move(values);
    if (!array.values.empty()) {
        // Goes through QVariant so that rounding matches fromVariants(): 2.6 gives count 3.
        const QVariant first(array.values.front());
        array.count = first.toInt();
        array.flag = first.toBool();
    }
    return array;
}

QVariantList StoredArray::toVariants() const
{
    if (rows.empty())
        return VNAMath::NumbersToVariantList(values);
    QVariantList list;
    list.reserve(size());
    for (size_t i = 0; i < values.size(); ++i) {
        if (!isRow[i])
            list.append(values[i]);
        else
            list.append(QVariant(VNAMath::NumbersToVariantList(rows[i])));
    }
    return list;
}

bool StoredArray::sameAs(const StoredArray& other) const
{
    if (count != other.count || flag != other.flag || !sameNumbers(values, other.values)
        || rows.size() != other.rows.size() || isRow != other.isRow)
        return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!sameNumbers(rows[i], other.rows[i]))
            return false;
    }
    return true;
}

const StoredArray& ModelStore::array(const QString& name) const
{
    // One shared empty array lets a reference be returned for unknown names too. Do not hold a
    // returned reference across insert() or clear().
    static const StoredArray empty;
    const auto it = m_arrays.constFind(name);
    return it == m_arrays.cend() ? empty : it.value();
}

void ModelStore::insert(const QString& name, StoredArray array)
{
    // An unknown name gets a new slot here; its capacity is 0, so nothing goes to the spares.
    StoredArray& slot = m_arrays[name];
    // Must come before the assignment below, which would otherwise give up the old storage.
    if (slot.values.capacity() >= kSpareMinimum && m_spare.size() < kSpareCount)
        m_spare.push_back(std::move(slot.values));
    slot = std::move(array);
}

void ModelStore::clear()
{
    m_arrays.clear();
    m_spare.clear();
}

Numbers ModelStore::spare()
{
    if (m_spare.empty())
        return Numbers();
    // Takes the vector put aside last; moving it out makes the caller its sole owner.
    Numbers values = std::move(m_spare.back());
    m_spare.pop_back();
    return values;
}

NumberRows ModelStore::table(const QString& name) const
{
    const StoredArray& a = array(name);
    return a.rows.empty() ? NumberRows(a.values.size()) : a.rows;
}

QHash<QString, QVariantList> ModelStore::toVariants() const
{
    QHash<QString, QVariantList> result;
    for (auto it = m_arrays.cbegin(); it != m_arrays.cend(); ++it)
        result.insert(it.key(), it.value().toVariants());
    return result;
}
