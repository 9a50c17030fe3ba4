#pragma once

#include <QStandardPaths>
#include <QTemporaryDir>

// Points HOME, the configuration and the data folders at a fresh temporary folder for the
// life of the object, so that nothing a test does or reads reaches the real home.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        qputenv("HOME", m_dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_dir.path() + "/data").toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
    }
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
