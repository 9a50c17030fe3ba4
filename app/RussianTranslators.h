#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

#include <array>

// The four translators of the Russian interface: Qt's own texts (widgets, then the base
// library), the program's texts and the main library's window texts, all read from the
// program's "localization" folder. They stay installed while the object lives.
class RussianTranslators
{
public:
    // The catalogues in the order they are loaded and installed.
    static QStringList fileNames();

    RussianTranslators() = default;
    RussianTranslators(const RussianTranslators&) = delete;
    RussianTranslators& operator=(const RussianTranslators&) = delete;

    // Loads each catalogue from `folder` and installs it, loaded or not: a missing or unreadable
    // catalogue leaves an empty translator and its texts in English, without a message. Returns
    // how many catalogues were loaded.
    int install(const QString& folder);

private:
    std::array<QTranslator, 4> translators;
};
