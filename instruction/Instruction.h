#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class TessaraCore;

namespace Tools {
class LocalizationCore;
class Localizator;
}

// The generator of operator instruction pages and equipment tables.
//
// For now only the general equipment-table action is reachable, and it records the call instead
// of building the tables: recordedCalls() lists the calls made in this process, oldest first,
// e.g. "generateGeneralEquipTable(instruction mode on)".
class Instruction : public QObject
{
    Q_OBJECT

public:
    // Reads the instruction texts (table "local_instr") of `localizationCore`'s language.
    explicit Instruction(Tools::LocalizationCore* localizationCore, QObject* parent = nullptr);
    ~Instruction() override;

    // Writes one equipment-table page per analyzer series. Loads every supported model into the
    // core's engine, so the caller restores the engine's configuration afterwards; `parent` is
    // the parent object of the pages the engine builds meanwhile.
    void generateGeneralEquipTable(TessaraCore* core, QObject* parent);

    static QStringList recordedCalls();
    static void clearRecordedCalls();

private:
    // Analyzer software family of the current request; empty until a test's table is asked for.
    QString family;
    Tools::Localizator* localizator = nullptr;
    TessaraCore* core = nullptr;
};
