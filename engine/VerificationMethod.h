#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The verification methods a report configuration offers (main/select_method) and the
// tests each of them runs.

// One test of a method, matched against a report item's `idd` and `key`.
struct TestEntry
{
    QString name;
    QString key; // empty when the entry names no key
};

// The tests of one group of a method, shown under an optional title.
struct TestGroup
{
    QString title;
    QList<TestEntry> tests;
};

struct VerificationMethod;

// One choice among methods.
struct MethodSelection
{
    QList<VerificationMethod> methods;
    bool mustRerun = false; // offer the choice again at every later start
};

struct VerificationMethod
{
    QString name;
    QString localizedName;
    QString hint;
    QString localizedHint;
    QMap<QString, QString> options;
    QList<TestGroup> groups;
    MethodSelection subMethods; // a further choice; empty when the method offers none
};
