#pragma once

#include <QObject>

class Settings;

// The trace-file loader of a test page (LOAD_FILE).
//
// For now the loader is an empty page object; reading trace files joins it later.
class VNALoadFile : public QObject
{
    Q_OBJECT

public:
    explicit VNALoadFile(Settings* settings, QObject* parent = nullptr);

private:
    Settings* settings = nullptr;
};
