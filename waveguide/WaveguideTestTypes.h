#pragma once

#include <QMap>
#include <QString>

#include <memory>

class IWaveguidesMaker;

// Test-type id to test name, ids 0 to 26, names exactly as report configurations store them
// (a keyed test's name is its idd followed by its key).
extern const QMap<int, QString> waveguideTestTypes;

// The id of a test name; -1 for a name the table does not list.
int waveguideTestTypeId(const QString& name);

// A new maker for the id; null for an id outside 0 to 26 and for a test kind that has no
// maker yet. The caller owns it.
std::unique_ptr<IWaveguidesMaker> createWaveguidesMaker(int id);
