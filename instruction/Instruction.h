#pragma once

#include <QDomElement>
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
// For now the general equipment-table action and a test's analyzer-settings table record the
// call instead of building anything: recordedCalls() lists the calls made in this process,
// oldest first, e.g. "generateGeneralEquipTable(instruction mode on)" or
// "createTestInstruction(AccuracyTest, 1.0, NetScope2, ZN1103, <config>…</config>)".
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
    // The table rows of the analyzer settings for the test `idd` (its item's `config` block),
    // for the analyzer software family `comName` and the analyzer model `device`; empty for a
    // test it does not know.
    QString createTestInstruction(QDomElement config, QString idd, QString version, QString comName, QString device);

    static QStringList recordedCalls();
    static void clearRecordedCalls();

private:
    // Analyzer software family of the current request; empty until a test's table is asked for.
    QString family;
    Tools::Localizator* localizator = nullptr;
    TessaraCore* core = nullptr;
};
