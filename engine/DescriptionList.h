#ifndef DESCRIPTIONLIST_H
#define DESCRIPTIONLIST_H

#include <QStringList>

// The page objects that display one viewer: script expressions in registration
// order, each at most once, so that every page object is told once per change.
class DescriptionList
{
public:
    // Appends name unless an equal string is already listed.
    void addDescription(const QString& name);
    // The n-th name, or an error text naming n when there is no such entry.
    QString getDescription(int n) const;
    int descriptionCount() const { return count; }
    bool contains(const QString& name) const { return names.contains(name); }
    void clear();
    QStringList toStringList() const { return names; }

private:
    int count = 0;
    QStringList names;
};

#endif // DESCRIPTIONLIST_H
