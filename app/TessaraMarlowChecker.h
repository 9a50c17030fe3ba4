#pragma once

#include "MarlowChecker.h"

// The program's main window: the library's window with the program's About window.
class TessaraMarlowChecker : public MarlowChecker
{
    Q_OBJECT

public:
    explicit TessaraMarlowChecker(TessaraCore* core, QWidget* parent = nullptr);
    ~TessaraMarlowChecker() override;

    void createAboutWindow() override;
};
