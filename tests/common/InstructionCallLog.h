#pragma once

#include "Instruction.h"

#include <QStringList>

// The calls Instruction receives while the log lives, oldest first: the log installs the
// instruction call hook and takes it away again.
class InstructionCallLog
{
public:
    InstructionCallLog()
    {
        Instruction::setCallHook([this](const QString& call) { list.append(call); });
    }
    ~InstructionCallLog() { Instruction::setCallHook(nullptr); }

    InstructionCallLog(const InstructionCallLog&) = delete;
    InstructionCallLog& operator=(const InstructionCallLog&) = delete;

    QStringList calls() const { return list; }
    void clear() { list.clear(); }

private:
    QStringList list;
};
