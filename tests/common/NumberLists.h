#ifndef NUMBERLISTS_H
#define NUMBERLISTS_H

#include <QVariantList>

#include <initializer_list>

// A value list of doubles, the form in which pages and computations exchange numbers.
inline QVariantList list(std::initializer_list<double> values)
{
    QVariantList result;
    for (double v : values)
        result.append(v);
    return result;
}

#endif // NUMBERLISTS_H
