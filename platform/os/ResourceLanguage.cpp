/*
 * Sets the default QLocale: localization 1 gives Russian, every other value United States English.
 */
#include "ResourceLanguage.h"

#include <QLocale>

void Os::selectResourceLanguage(int localization)
{
    QLocale::setDefault(localization == 1 ? QLocale(QLocale::Russian, QLocale::Russia)
                                          : QLocale(QLocale::English, QLocale::UnitedStates));
}
