/*
 * Loads the Russian catalogues and installs them, pairing names and translators by index, so
 * fileNames() needs an entry for each array element.
 */
#include "RussianTranslators.h"

#include <QCoreApplication>

QStringList RussianTranslators::fileNames()
{
    return {QStringLiteral("qt_ru.qm"), QStringLiteral("qtbase_ru"), QStringLiteral("Tessara_ru"),
            QStringLiteral("Tessara_MarlowCheck_ru")};
}

int RussianTranslators::install(const QString& folder)
{
    const QStringList names = fileNames();
    int loaded = 0;
    for (int i = 0; i < int(translators.size()); ++i) {
        if (translators[size_t(i)].load(names.at(i), folder))
            ++loaded;
        // Qt asks the most recently installed translator first, so later catalogues take
        // precedence.
        QCoreApplication::installTranslator(&translators[size_t(i)]);
    }
    return loaded;
}
