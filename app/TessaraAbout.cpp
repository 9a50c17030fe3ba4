/*
 * Fills the base About window while it is constructed: the logo, the general description, then the
 * supported-devices line. For one family of configurations it then sends a second description that
 * also mentions the .xlsx export.
 */
#include "TessaraAbout.h"

#include "Settings.h"
#include "TessaraCore.h"

TessaraAbout::TessaraAbout(TessaraCore* tessaraCore, QWidget* parent)
    : About(tessaraCore, parent)
{
    setPixMapInLogo(QPixmap(QStringLiteral(":/image/tessara_test_about.png")));
    // Both descriptions leave their span open: the supported-devices line closes it.
    setDescriptionIntoMainText(
        tr("<span style=\"color:white;font:16px calibri;\"><b>Tessara</b> - is a software for checking the "
           "metrological characteristics of measurement instruments produced Halvern.<br><b>Tessara</b> allows to  "
           "perform semiautomatic tests in according to relevant <br> documents, save and print data. <br>"));
    setAwailableWGListIntoMainText();
    // A substring test, so a longer name containing "factory_brim" matches too. The name is read
    // only during construction: a configuration set later does not change this window's text.
    if (tessaraCore->getSettings()->getConfigName().contains(QLatin1String("factory_brim")))
        setDescriptionIntoMainText(
            tr("<span style=\"color:white;font:16px calibri;\"><b>Tessara</b> - is a software for checking the "
               "metrological characteristics of measurement instruments produced Halvern.<br><b>Tessara</b> allows "
               "to  perform semiautomatic tests in according to relevant <br> documents, save and print data and "
               "export performance test results to .xlsx file.<br>"));
}

TessaraAbout::~TessaraAbout() = default;
