#pragma once
// A started application core for the tests of the settings pages and window. Needs
// fake_file_association and tessara_use_fake_visa(<test>) in the test's CMakeLists.

#include "ColorButton.h"
#include "FakeVisa.h"
#include "RecordingFileAssociation.h"
#include "Settings.h"
#include "TemporaryHome.h"
#include "TessaraCore.h"
#include "VNABrannockThread.h"
#include "VNAStyleManager.h"
#include "VNATemplateEngine.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QWidget>

#include <memory>

// Owns a temporary home (set before the style manager first reads the documents folder) and,
// after start(), a core whose program folder lies in it with the shipped "local_settings"
// tables. Every start() begins from an empty settings file, no user schemes and no custom
// scheme, with the style manager reloaded.
class SettingsTestCore
{
public:
    SettingsTestCore()
    {
        FakeVisa::install();
    }
    ~SettingsTestCore() { stop(); }

    bool isValid() const { return m_home.isValid(); }

    TessaraCore* start(const QString& configName = QString())
    {
        stop();
        for (const QString& folder : {QStringLiteral("/bin"), QStringLiteral("/Corvex"), QStringLiteral("/Documents"),
                                      QStringLiteral("/config"), QStringLiteral("/.qttest")})
            QDir(m_home.path() + folder).removeRecursively();
        QDir().mkpath(programFolder() + QStringLiteral("/localization"));
        for (const QString& table : {QStringLiteral("local_settings_en.local"), QStringLiteral("local_settings_ru.local")})
            QFile::copy(QStringLiteral(TESSARA_BIN_DIR "/localization/") + table,
                        programFolder() + QStringLiteral("/localization/") + table);

        m_core = std::make_unique<TessaraCore>();
        m_core->init(programFolder(), configNames());
        if (!configName.isEmpty())
            m_core->setConfigName(configName);
        VNAStyleManager::instance()->initStyles();
        return m_core.get();
    }

    // What the main window does at the end of a run: the engine and the VISA controller have
    // no parent and go before the core.
    void stop()
    {
        if (!m_core)
            return;
        if (VNABrannockThread* visa = m_core->getVisaBrannock()) {
            visa->remove();
            delete visa;
        }
        delete m_core->getTemplateEngine();
        VNAStyleManager::instance()->setSettings(nullptr);
        m_core.reset();
    }

    static QStringList configNames()
    {
        return {"periodic", "periodic_ru", "factory_halvern", "periodic_demo",
                "periodic_demo_ru", "repair", "TEST", "factory_brim"};
    }

    TessaraCore* core() const { return m_core.get(); }
    Settings* settings() const { return m_core->getSettings(); }
    QString home() const { return m_home.path(); }
    QString programFolder() const { return m_home.path() + QStringLiteral("/bin"); }
    QString customStylePath() const { return VNAStyleManager::instance()->customStylePath(); }
    QString userStylesFolder() const { return VNAStyleManager::userStylesFolder(); }

private:
    TemporaryHome m_home;
    RecordingFileAssociation m_association;
    std::unique_ptr<TessaraCore> m_core;
};

// The font declaration the built-in first scheme gives `font` at font-size step `step`.
inline QString fontCssAtStep(const QString& font, int step)
{
    VNAStyle scheme = VNAStyleManager::instance()->getStyle(0);
    scheme.setCurrentFontSize(step);
    return scheme.getFont(font).getCss();
}

// What a colour dialog confirmed with `newCode` does to the colour button of `colourName`
// under `root`; false when there is no such button.
inline bool confirmColour(QWidget& root, const QString& colourName, const QString& newCode)
{
    for (ColorButton* button : root.findChildren<ColorButton*>()) {
        if (button->getColor().getName() != colourName)
            continue;
        VNAColor colour = button->getColor();
        colour.setCode(newCode);
        button->setColor(colour);
        emit button->colorChanged();
        return true;
    }
    return false;
}
