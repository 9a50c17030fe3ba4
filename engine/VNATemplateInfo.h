#pragma once

#include <QDomDocument>
#include <QString>

// What a test page takes from its template folder and its configuration item.
//
// This record so far holds the fields the configuration check needs: the
// template's name and version folder, the item's identifier and key, and the
// template's configuration mask. The page texts, scripts and localisation join
// it with the page itself; initialising the record from a template folder then
// calls loadConfigMask for the mask.
struct VNATemplateInfo
{
    QString name;    // template name (its folder name in the template bundle)
    QString version; // version folder name, "s_" followed by the version
    QString idd;     // identifier of the page's configuration item
    int keyKind = 0; // 0 plain key, 1 list of analyzer ports ("Ports:")
    QString keyValue; // the item's key without its kind prefix
    QDomDocument configMask; // "config_mask.xml" of the template; empty when it has none

    // Sets keyKind and keyValue from the item's key attribute: a key that contains
    // a known kind prefix gets that kind, with every occurrence of the prefix cut out.
    void parseKey(const QString &key);
    bool isKeyEmpty() const;

    // Reads `folder` + "config_mask.xml" into configMask when the file exists. A
    // file that is not well-formed leaves the mask empty and logs a warning.
    void loadConfigMask(const QString &folder);
};
