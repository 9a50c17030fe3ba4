#pragma once

#include "DialogRunner.h"

#include <QList>

// Records the ends of the application asked for while it exists, instead of ending anything
// (a real end would also stop every later event loop of the test program).
class ExitRecorder : public DialogRunner
{
public:
    ExitRecorder() { setCurrent(this); }
    ~ExitRecorder() override { setCurrent(nullptr); }
    void exit(int returnCode) override { codes.append(returnCode); }

    QList<int> codes;
};
