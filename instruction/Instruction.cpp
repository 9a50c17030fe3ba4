#include "Instruction.h"

#include "LocalizationCore.h"
#include "Localizator.h"
#include "Settings.h"
#include "TessaraCore.h"

#include <QTextStream>

namespace {

QStringList& calls()
{
    static QStringList list;
    return list;
}

} // namespace

Instruction::Instruction(Tools::LocalizationCore* localizationCore, QObject* parent)
    : QObject(parent)
    , localizator(localizationCore ? localizationCore->createLocalizatorFromFile(QStringLiteral("local_instr")) : nullptr)
{
}

Instruction::~Instruction()
{
    delete localizator;
}

void Instruction::generateGeneralEquipTable(TessaraCore* tessaraCore, QObject* parent)
{
    Q_UNUSED(parent)
    core = tessaraCore;
    const Settings* settings = core ? core->getSettings() : nullptr;
    const bool instructionMode = settings && settings->isInstructionMode();
    calls().append(QStringLiteral("generateGeneralEquipTable(instruction mode %1)")
                       .arg(instructionMode ? QStringLiteral("on") : QStringLiteral("off")));
}

QString Instruction::createTestInstruction(QDomElement config, QString idd, QString version, QString comName,
                                           QString device)
{
    family = comName;
    QString block;
    QTextStream stream(&block);
    config.save(stream, -1);
    calls().append(QStringLiteral("createTestInstruction(%1, %2, %3, %4, %5)").arg(idd, version, comName, device, block));
    return QString();
}

QStringList Instruction::recordedCalls()
{
    return calls();
}

void Instruction::clearRecordedCalls()
{
    calls().clear();
}
