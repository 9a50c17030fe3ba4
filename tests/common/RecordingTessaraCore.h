/*
 * Puts the recording engine into the core through its factory method, so a test can run the core
 * and then read what it asked of the engine.
 */
#pragma once

#include "RecordingTemplateEngine.h"
#include "TessaraCore.h"

// The application core with a RecordingTemplateEngine as its engine.
class RecordingTessaraCore : public TessaraCore
{
public:
    using TessaraCore::TessaraCore;

    // The cast is unchecked and relies on createTemplateEngine making this very type.
    RecordingTemplateEngine* engine() const { return static_cast<RecordingTemplateEngine*>(getTemplateEngine()); }

protected:
    VNATemplateEngine* createTemplateEngine(Settings* settings) override
    {
        return new RecordingTemplateEngine(nullptr, nullptr, settings, nullptr);
    }
};
