#pragma once

#include "About.h"

// The program's About window: its logo and its description.
class TessaraAbout : public About
{
    Q_OBJECT

public:
    TessaraAbout(TessaraCore* core, QWidget* parent = nullptr);
    ~TessaraAbout() override;
};
