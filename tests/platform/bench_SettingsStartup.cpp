/*
 * Measures the time to open the settings store, set the stored locale and load a shared text
 * table. initTestCase() builds a temporary home with the tables and a filled settings file, and
 * openOnce() is the measured work. firstOpen() times it once on a copied file, then the benchmark
 * repeats it on the original. Both read the file that XDG_CONFIG_HOME leads to, so the variable
 * must be right before each open.
 */
#include "LocalizationCore.h"
#include "Settings.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

// What start-up pays for settings and localisation: opening the settings store with a
// filled file, announcing the stored style, and reading the shared page table.
// Goal: well under 50 ms.
class bench_SettingsStartup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    const QStringList m_configNames{"periodic", "periodic_ru", "factory_halvern", "periodic_demo",
                                    "periodic_demo_ru", "repair", "TEST", "factory_brim"};

    // The locale is set before the table is created, as the tables exist once per language.
    // Key7_49 is the last key initTestCase() writes (section 7, text 49), so finding it shows the
    // table was read to its end.
    bool openOnce() const
    {
        Tools::LocalizationCore core;
        core.setLocalizationDirectory(m_home.path() + "/localization");
        Settings settings(m_home.path() + "/bin", &core);
        settings.init(m_configNames);
        core.setLocale(Tools::Locale(settings.getLocalization()));
        std::unique_ptr<Tools::Localizator> shared(core.createLocalizatorFromFile("local_js"));
        return shared->contains("Key7_49");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Set before the first Settings object is made, so that the run neither reads nor changes
        // the user's own settings.
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toLocal8Bit());

        // A shared page table of 400 texts in each language.
        QVERIFY(QDir(m_home.path()).mkdir("localization"));
        for (const char* language : {"en", "ru"}) {
            QFile table(m_home.path() + QString("/localization/local_js_%1.local").arg(language));
            QVERIFY(table.open(QIODevice::WriteOnly));
            table.write("\xEF\xBB\xBF# shared page texts\r\n");
            for (int section = 0; section < 8; ++section) {
                table.write(QString("[section%1]\r\n").arg(section).toUtf8());
                // arg() replaces both places of a marker: section 3 and text 7 give Key3_7, with 7
                // and 3 repeated in the text.
                for (int i = 0; i < 50; ++i)
                    table.write(QString::fromUtf8("Key%1_%2 = \"Текст номер %2, раздел %1: \\\"value\\\"\"\r\n")
                                    .arg(section).arg(i).toUtf8());
            }
        }

        // A settings file with every configuration filled.
        Tools::LocalizationCore core;
        Settings settings(m_home.path() + "/bin", &core);
        settings.init(m_configNames);
        for (const QString& name : m_configNames) {
            settings.setConfigName(name);
            settings.setUserInfo("Operator", "Metrologist");
            settings.setAddressList({"127.0.0.1:5025", "10.0.0.2:5025"});
            settings.setStyleCurrentScale(1.25);
            settings.setCalibratedByName("Calibrator");
        }
        settings.setConfigName("periodic");
    }

    // The first open in a process: nothing of the file is cached yet.
    void firstOpen()
    {
        // A copy under a new path keeps anything cached for the file written by initTestCase()
        // from shortening the measurement.
        QTemporaryDir config;
        QVERIFY(QDir(config.path()).mkdir("Tessara"));
        QVERIFY(QFile::copy(m_home.path() + "/config/Tessara/Tessara.ini", config.path() + "/Tessara/Tessara.ini"));
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(openOnce());
        QTest::setBenchmarkResult(timer.nsecsElapsed() / 1e6, QTest::WalltimeMilliseconds);
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toLocal8Bit());
    }

    void openSettingsAndLocalisation()
    {
        QBENCHMARK {
            QVERIFY(openOnce());
        }
    }
};

QTEST_GUILESS_MAIN(bench_SettingsStartup)
#include "bench_SettingsStartup.moc"
