#pragma once

#include <QDomDocument>
#include <QString>

class Settings;

namespace Tools {
class LocalizationCore;
}

// Everything a test page takes from its template folder in the template bundle
// (":/<name>/<version>/"), plus the identifier and key of its configuration item.
//
// The bundle folder holds the page documents of every mode and print layout, the
// summary script, "info.ini" (section `info`: `prefix`, `model`), the localisation
// table "local.local" and, optionally, "config_mask.xml". A file the template
// lacks gives an empty text.
struct VNATemplateInfo
{
    // Template kinds, from the template name
    enum Kind {
        MainTable = 0,
        Test = 1,
        CalibrationCertificate = 2,
        Equipment = 3,
        EquipmentPeriodic = 4,
        EquipmentFactory = 5,
        Uncertainties = 6,
        SystemCalibrationCertificate = 7,
    };

    int kind = Test;
    QString name;    // template name (its folder name in the template bundle)
    QString version; // version folder name, "s_" followed by the version
    QString idd;     // identifier of the page's configuration item
    int keyKind = 0; // 0 plain key, 1 list of analyzer ports ("Ports:")
    QString keyValue; // the item's key without its kind prefix
    QString shortName;
    QString fullName;
    QString prefix;  // `prefix` of info.ini
    QString editPage; // template.html, "script.js" turned into "script_demo.js" in demo mode
    QString mainScript; // template_main.js
    QString localizationJson; // the table the page reads, as a script object literal
    // The template's own table. The main table page reads every page's table (localizationJson
    // replaced by the engine), and a new combination must be built from the own tables again.
    QString ownLocalizationJson;
    int model = 0;   // computation kind: `model` of info.ini
    QString readPage;
    QString basePrintPage;
    QString factoryCertPrintPage;
    QString halvernCertPrintPage;
    QString halvernSystemCertPrintPage;
    QString instructionPage;
    QString instructionText; // the operator instruction handed in by the page, localised
    QDomDocument configMask; // "config_mask.xml" of the template; empty when it has none
    Tools::LocalizationCore* localizationCore = nullptr; // not owned
    Settings* settings = nullptr;                        // not owned

    // The template kind of a template name (exact comparison; any other name is a test).
    static int kindOfName(const QString& name);

    // Sets keyKind and keyValue from the item's key attribute: a key that contains
    // a known kind prefix gets that kind, with every occurrence of the prefix cut out.
    void parseKey(const QString& key);
    bool isKeyEmpty() const;

    // Reads `folder` + "config_mask.xml" into configMask when the file exists. A
    // file that is not well-formed leaves the mask empty and logs a warning.
    void loadConfigMask(const QString& folder);
};

// Reads the template `name`, version folder `version` ("s_1.0") of the template bundle.
// `instructionText` is localised with the template's own table. `core` and `settings`
// may be null (no localisation, no demo mode).
VNATemplateInfo initTemplateData(const QString& name, const QString& version, const QString& instructionText,
                                 Tools::LocalizationCore* core, Settings* settings);
