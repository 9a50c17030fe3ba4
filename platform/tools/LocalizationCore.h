#pragma once

#include "Localizator.h"
#include "ToolsLocale.h"

#include <QObject>
#include <QString>

namespace Tools {

// Hands out localisation tables in the current language.
//
// Named tables live in the localisation folder as "<name>_en.local" and "<name>_ru.local".
// A template folder holds its table as "local.local" (resources; the Russian one is the
// resource entry marked with the "ru" language) or, in its source folder on disk, as
// "en.local" and "ru.local".
// A missing or unreadable table gives an empty table (every key localises to itself) and a
// warning naming the file.
class LocalizationCore : public QObject
{
    Q_OBJECT

public:
    explicit LocalizationCore(QObject* parent = nullptr);
    ~LocalizationCore() override;

    void setLocalizationDirectory(const QString& directory);
    QString getLocalizationDirectory() const;

    void setLocale(Tools::Locale locale);
    Tools::Locale getLocale() const;
    // The program's command-line switch for the current language, without the dash:
    // "EN" or "RU".
    QString getLocaleString() const;

    // A new table that the caller owns and deletes.
    Localizator* createLocalizatorFromFile(const QString& name) const;
    // The named table of the localisation folder.
    Localizator getLocalizatorFromFile(const QString& name) const;
    // The "local.local" of a resource folder such as ":/Family/s_1.0/".
    Localizator getLocalizatorFromResource(const QString& folder) const;
    // The "en.local" or "ru.local" of a folder on disk.
    Localizator getLocalizatorFromDirectory(const QString& folder) const;

    // The file that getLocalizatorFromFile(name) reads in the current language.
    QString tableFilePath(const QString& name) const;

private:
    QString languageSuffix() const;
    static Localizator readTableFile(const QString& path, const char* caller);

    QString m_directory;
    Tools::Locale m_locale = Tools::English;
};

} // namespace Tools
