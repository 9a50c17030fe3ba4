#pragma once

#include <QString>

// The identification query and its answer "maker,model,serial,version".
struct IdnAnswer
{
    static const QString Query; // "*IDN?\n"

    QString maker;
    QString model;
    QString serialNumber;
    QString softwareVersion;

    // Fills answer from text. Fails, with the reason, unless text has four
    // comma-separated fields of which model, serial number and version are
    // not empty and all are printable. Fields beyond the fourth are ignored.
    static bool parse(const QString& text, IdnAnswer* answer, QString* reason);
};
