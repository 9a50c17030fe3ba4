/*
 * Keeps the program's settings in one INI file under the user's configuration folder and hands
 * them out with defaults. value() and store() put the current configuration's name before the key,
 * so each configuration has its own set; the configuration name itself and the general equipment
 * folder are shared. Stored values go to disk on every set, launcher values live only in memory.
 * init() follows the constructor: it picks the configuration and announces the style, so listeners
 * must be connected before it.
 */
#include "Settings.h"

#include "LocalizationCore.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QtDebug>

namespace {

const QString kDefaultConfigName = QStringLiteral("periodic");
const QString kCurrentConfigKey = QStringLiteral("currentConfig");
const QString kDefaultAddress = QStringLiteral("127.0.0.1:5025");

// Brings a folder to forward slashes without a final one: "a/b//" becomes "a/b". The length test
// keeps the root "/" from becoming empty.
QString withoutTrailingSeparator(const QString& folder)
{
    QString path = QDir::fromNativeSeparators(folder);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// A number that names no known location, from the file or from a cast, falls back to FirstSite.
Settings::Location toLocation(int value)
{
    return value == Settings::SecondSite ? Settings::SecondSite : Settings::FirstSite;
}

} // namespace

// store and configName together decide what the file-backed getters return, so a new configName
// switches all the values of a configuration at once.
struct Settings::Private
{
    QString execPath;
    Tools::LocalizationCore* localizationCore = nullptr;
    std::unique_ptr<QSettings> store;
    QStringList configNames;
    QString configName = kDefaultConfigName;
    // Set at the first file error, so that later saves do not repeat the warning.
    bool fileProblemReported = false;

    bool debug = false;
    bool webDebug = false;
    bool demo = false;
    Settings::VNAModeApp applicationMode = Settings::ModeInteractive;
    QString appVersion;
    QString buildType;
    QString fileVersion;
    QString gitRevision;
    bool databaseEnabled = false;
    bool instructionMode = false;
};

Settings::Settings(const QString& programFolder, Tools::LocalizationCore* localizationCore, QObject* parent)
    : QObject(parent)
    , d(new Private)
{
    d->execPath = withoutTrailingSeparator(programFolder);
    d->localizationCore = localizationCore;

    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                         + QLatin1String("/Tessara/Tessara.ini");
    QDir().mkpath(QFileInfo(path).absolutePath());
    d->store.reset(new QSettings(path, QSettings::IniFormat));
    // Comes before values are read or written, so that non-ASCII text such as Russian names stands
    // in the file as UTF-8 and not as escape sequences.
    d->store->setIniCodec("UTF-8");
    d->store->allKeys(); // reads the file now, so that a bad file is reported at start
    reportFileProblem("reading");
}

Settings::~Settings() = default;

void Settings::init(const QStringList& configNames)
{
    d->configNames = configNames;
    // The first configuration of the list is the default for a file without a stored name. A
    // stored name is taken without comparing it with the list.
    const QString fallback = configNames.isEmpty() ? kDefaultConfigName : configNames.first();
    const QString stored = d->store->value(kCurrentConfigKey).toString();
    d->configName = stored.isEmpty() ? fallback : stored;
    announceStyle();
}

// Stored style values outside their range (a hand-edited file) are announced as the defaults.
void Settings::announceStyle()
{
    const int scheme = value(QStringLiteral("style/colorScheme"), 0).toInt();
    const int step = value(QStringLiteral("style/fontSize"), 0).toInt();
    bool ok = false;
    // The scale is text with a point as decimal sign, as setStyleCurrentScale() writes it,
    // whatever the system's locale. Text that is not a number, zero or a negative value gives 1.0.
    const double scale = QLocale::c().toDouble(text(QStringLiteral("style/scale"), QStringLiteral("1")), &ok);
    // The scheme is checked only against a lower bound, the font step against 0 to 2: a stored
    // step 3 is announced as 0. The file itself is not corrected.
    emit signalCurrentColorSchemeChanged(scheme >= 0 ? scheme : 0);
    emit signalCurrentFontSizeChanged(step >= 0 && step <= 2 ? step : 0);
    emit signalScaleChagned(ok && scale > 0 ? scale : 1.0);
}

QString Settings::getSettingsFilePath() const
{
    return d->store->fileName();
}

QStringList Settings::getConfigNames() const
{
    return d->configNames;
}

Tools::LocalizationCore* Settings::getLocalizationCore() const
{
    return d->localizationCore;
}

// --- storage -------------------------------------------------------------------------------

QVariant Settings::value(const QString& key, const QVariant& defaultValue) const
{
    // With configuration periodic, the key style/scale is read as periodic/style/scale. The
    // default is used only when that key is absent, not when it holds an empty or unusable value.
    return d->store->value(d->configName + QLatin1Char('/') + key, defaultValue);
}

QString Settings::text(const QString& key, const QString& defaultValue) const
{
    return value(key, defaultValue).toString();
}

void Settings::store(const QString& key, const QVariant& value)
{
    // The same prefix as in value(); the two must agree, or a stored value would not be found
    // again.
    d->store->setValue(d->configName + QLatin1Char('/') + key, value);
    save();
}

void Settings::storeGlobal(const QString& key, const QVariant& value)
{
    d->store->setValue(key, value);
    save();
}

void Settings::save()
{
    // sync() writes at once and also takes in changes other programs made to the file. Its result
    // shows only in the status, so the check comes after it.
    d->store->sync();
    reportFileProblem("saving");
}

void Settings::reportFileProblem(const char* when)
{
    const QSettings::Status status = d->store->status();
    if (status == QSettings::NoError || d->fileProblemReported)
        return;
    d->fileProblemReported = true;
    qWarning().noquote() << QStringLiteral("Settings: %1 %2 failed (%3); stored values are replaced by defaults where missing")
                                .arg(QLatin1String(when), d->store->fileName(),
                                     status == QSettings::FormatError ? QStringLiteral("malformed file")
                                                                      : QStringLiteral("access error"));
}

// --- launcher values ------------------------------------------------------------------------

void Settings::setDebug(bool debug) { d->debug = debug; }
// The launcher setters save nothing and emit no signal, so their values must be set again at each
// start.
bool Settings::isDebug() const { return d->debug; }
void Settings::setWebDebug(bool webDebug) { d->webDebug = webDebug; }
bool Settings::isWebDebug() const { return d->webDebug; }
void Settings::setDemo(bool demo) { d->demo = demo; }
bool Settings::isDemo() const { return d->demo; }
void Settings::setApplicationMode(Settings::VNAModeApp mode) { d->applicationMode = mode; }
int Settings::getApplicationMode() const { return d->applicationMode; }
void Settings::setAppVesrion(const QString& version) { d->appVersion = version; }
QString Settings::GetAppVersion() const { return d->appVersion; }
void Settings::setBuildType(const QString& buildType) { d->buildType = buildType; }
QString Settings::getBuildType() const { return d->buildType; }
void Settings::setFileVesrion(const QString& version) { d->fileVersion = version; }
QString Settings::getFileVersion() const { return d->fileVersion; }
void Settings::setIsDatabaseEnabled(bool enabled) { d->databaseEnabled = enabled; }
bool Settings::isDatabaseEnabled() const { return d->databaseEnabled; }
void Settings::setGitRevision(const QString& revision) { d->gitRevision = revision; }
void Settings::setInstructionMode(bool instructionMode) { d->instructionMode = instructionMode; }
bool Settings::isInstructionMode() const { return d->instructionMode; }

// --- configuration, language, paths ---------------------------------------------------------

void Settings::setConfigName(const QString& name)
{
    if (name.isEmpty()) {
        qWarning() << "Settings::setConfigName: an empty configuration name is ignored";
        return;
    }
    // From here on the getters read the new configuration's values; the name goes to the shared
    // key that init() reads at the next start. The style is not announced here.
    d->configName = name;
    storeGlobal(kCurrentConfigKey, name);
}

QString Settings::getConfigName() const
{
    return d->configName;
}

int Settings::getLocalization() const
{
    // The Russian configurations ("..._ru") start in Russian.
    const int fallback = d->configName.endsWith(QLatin1String("_ru")) ? 1 : 0;
    return value(QStringLiteral("localization"), fallback).toInt() == 1 ? 1 : 0;
}

QString Settings::getExecPath() const
{
    return d->execPath;
}

QString Settings::getDefaultReportPath() const
{
    QString path = QDir::fromNativeSeparators(
        text(QStringLiteral("reportPath"), documentsFolder() + QLatin1String("/Tessara/reports/")));
    // Added on reading, so callers can append a file name directly, also when the stored path has
    // no final slash.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

void Settings::setDefaultReportPath(const QString& path)
{
    // Stored with forward slashes, whatever separators the caller's platform uses; the final slash
    // is left to the getter.
    store(QStringLiteral("reportPath"), QDir::fromNativeSeparators(path));
}

QString Settings::getManufacturer() const
{
    return text(QStringLiteral("manufacturer"), QStringLiteral("Halvern"));
}

// --- start screen ---------------------------------------------------------------------------

bool Settings::isRecentReportsBlockEnabled() const
{
    return value(QStringLiteral("startScreen/recentReports"), true).toBool();
}

void Settings::setRecentReportsBlockEnabled(bool enabled)
{
    // Compared before store(), because afterwards the getter would already return the new value.
    // The value is saved in either case; the signal goes out only on a change.
    const bool changed = enabled != isRecentReportsBlockEnabled();
    store(QStringLiteral("startScreen/recentReports"), enabled);
    if (changed)
        emit recentReportsBlockVisibilityChanged(enabled);
}

int Settings::getRecentReportsBlockPosition() const
{
    return value(QStringLiteral("startScreen/recentReportsPosition"), 200).toInt();
}

void Settings::setRecentReportsBlockPosition(int position)
{
    store(QStringLiteral("startScreen/recentReportsPosition"), position);
}

bool Settings::isWaveguidesSelectionEnabled() const
{
    return value(QStringLiteral("startScreen/waveguides"), false).toBool();
}

void Settings::setWaveguidesSelectionState(bool enabled)
{
    store(QStringLiteral("startScreen/waveguides"), enabled);
}

// --- instruments, style, addresses ----------------------------------------------------------

QString Settings::getGpibSpectrumAnalyzerId() const
{
    return text(QStringLiteral("gpib/spectrumAnalyzer"));
}

void Settings::setGpibSpectrumAnalyzerId(const QString& id)
{
    // The ids are compared as text while the signal carries a number: going from "5" to " 5"
    // counts as a change and announces 5 again.
    const bool changed = id != getGpibSpectrumAnalyzerId();
    store(QStringLiteral("gpib/spectrumAnalyzer"), id);
    if (changed)
        emit gpibSpectrumAnalyzerIdChanged(id.trimmed().toInt()); // not a number: 0
}

// The style values are announced on every set, also when unchanged: the settings window sets
// the current scheme again after editing it, and the style manager must apply it again.
void Settings::setStyleCurrentColorScheme(int scheme)
{
    // The value is saved and passed on unchanged; the range check of announceStyle() applies when
    // it is read back at the next init().
    store(QStringLiteral("style/colorScheme"), scheme);
    emit signalCurrentColorSchemeChanged(scheme);
}

void Settings::setStyleCurrentFontSize(int step)
{
    store(QStringLiteral("style/fontSize"), step);
    emit signalCurrentFontSizeChanged(step);
}

void Settings::setStyleCurrentScale(double scale)
{
    // Ten significant digits with a decimal point, so 1.25 is stored as 1.25 in any system locale
    // and announceStyle() can read it back.
    store(QStringLiteral("style/scale"), QLocale::c().toString(scale, 'g', 10));
    emit signalScaleChagned(scale);
}

QStringList Settings::getPowerSensorPlugins() const
{
#ifdef Q_OS_WIN
    // File names follow the platform's library naming; the list serves as the default until
    // another is stored.
    const QStringList installed{QStringLiteral("Sorrel.dll"), QStringLiteral("Dunmore.dll")};
#else
    const QStringList installed{QStringLiteral("libSorrel.so"), QStringLiteral("libDunmore.so")};
#endif
    return value(QStringLiteral("powerSensor/plugins"), installed).toStringList();
}

void Settings::setPowerSensorPlugins(const QStringList& names)
{
    store(QStringLiteral("powerSensor/plugins"), names);
}

QStringList Settings::getAddressList() const
{
    // A list with one address may come back from the INI file as a plain string; toStringList()
    // turns it into a list again.
    return value(QStringLiteral("analyzer/addresses"), QStringList{kDefaultAddress}).toStringList();
}

void Settings::setAddressList(const QStringList& addresses)
{
    store(QStringLiteral("analyzer/addresses"), addresses);
}

// --- operator, certificates, equipment, database --------------------------------------------

QStringList Settings::getUserInfo() const
{
    // The positions are fixed: 0 name, 1 function, 2 database user. setUserInfo() fills the first
    // two, setDbUsername() the third.
    return {text(QStringLiteral("user/name")), text(QStringLiteral("user/function")),
            text(QStringLiteral("database/user"))};
}

void Settings::setUserInfo(const QString& name, const QString& function)
{
    // Put straight into the store without a save, because store() in the next line saves both. The
    // prefix is written out here since store() is bypassed.
    d->store->setValue(d->configName + QLatin1String("/user/name"), name);
    store(QStringLiteral("user/function"), function);
}

void Settings::setDbUsername(const QString& name)
{
    store(QStringLiteral("database/user"), name);
}

int Settings::GetNumCert() const
{
    return value(QStringLiteral("certificate/number"), 1).toInt();
}

QStringList Settings::getPerformanceInfo() const
{
    // The order is fixed, as callers can tell the names apart only by position: general,
    // instruction, factory, repair.
    return {text(QStringLiteral("equipment/general"), QStringLiteral("equipment_general.dev")),
            text(QStringLiteral("equipment/instruction"), QStringLiteral("equipment_instruction.dev")),
            text(QStringLiteral("equipment/factory"), QStringLiteral("equipment_factory.dev")),
            text(QStringLiteral("equipment/repair"), QStringLiteral("equipment_repair.dev"))};
}

QString Settings::getReportDatabaseUrl() const
{
    return text(QStringLiteral("database/url"), QStringLiteral("http://127.0.0.1:8080"));
}

void Settings::setReportDatabaseUrl(const QString& url)
{
    store(QStringLiteral("database/url"), url);
}

QString Settings::getGeneralEquipmentFolder() const
{
    // Read directly from the store, without the configuration prefix, to match storeGlobal() in
    // the setter; value() would look under another key.
    return QDir::fromNativeSeparators(d->store
                                          ->value(QStringLiteral("generalEquipmentFolder"),
                                                  documentsFolder() + QLatin1String("/Tessara/GeneralEquipment"))
                                          .toString());
}

void Settings::setGeneralEquipmentFolder(const QString& folder)
{
    storeGlobal(QStringLiteral("generalEquipmentFolder"), QDir::fromNativeSeparators(folder));
}

QString Settings::getReportDatabaseQueryHost() const
{
    return text(QStringLiteral("database/queryHost"), QStringLiteral("127.0.0.1"));
}

void Settings::setReportDatabaseQueryHost(const QString& host)
{
    store(QStringLiteral("database/queryHost"), host);
}

// --- location and signatories ---------------------------------------------------------------

Settings::Location Settings::getCalibrationLocation() const
{
    return toLocation(value(QStringLiteral("location/calibration"), 0).toInt());
}

void Settings::setCalibrationLocation(Settings::Location location)
{
    // Checked on the way in as well, and cast to int so that the file holds a plain number that
    // toInt() can read back.
    store(QStringLiteral("location/calibration"), int(toLocation(location)));
}

Settings::Location Settings::getFactoryLocation() const
{
    return toLocation(value(QStringLiteral("location/factory"), 0).toInt());
}

void Settings::setFactoryLocation(Settings::Location location)
{
    store(QStringLiteral("location/factory"), int(toLocation(location)));
}

// The signatory values belong to the current configuration and are empty when not stored. Each
// setter saves the file, so changing several of them means several writes; none emits a signal.
QString Settings::getAuthorizedByName() const { return text(QStringLiteral("signatories/authorizedByName")); }
void Settings::setAuthorizedByName(const QString& t) { store(QStringLiteral("signatories/authorizedByName"), t); }
QString Settings::getAuthorizedByFunction() const { return text(QStringLiteral("signatories/authorizedByFunction")); }
void Settings::setAuthorizedByFunction(const QString& t) { store(QStringLiteral("signatories/authorizedByFunction"), t); }
QString Settings::getCalibratedByName() const { return text(QStringLiteral("signatories/calibratedByName")); }
void Settings::setCalibratedByName(const QString& t) { store(QStringLiteral("signatories/calibratedByName"), t); }
QString Settings::getCalibratedByTitle() const { return text(QStringLiteral("signatories/calibratedByTitle")); }
void Settings::setCalibratedByTitle(const QString& t) { store(QStringLiteral("signatories/calibratedByTitle"), t); }
QString Settings::getApprovedByName() const { return text(QStringLiteral("signatories/approvedByName")); }
void Settings::setApprovedByName(const QString& t) { store(QStringLiteral("signatories/approvedByName"), t); }
QString Settings::getApprovedByTitle() const { return text(QStringLiteral("signatories/approvedByTitle")); }
void Settings::setApprovedByTitle(const QString& t) { store(QStringLiteral("signatories/approvedByTitle"), t); }
// The paths are stored and returned exactly as given, without the change to forward slashes that
// the report path gets and without a check that the file exists.
QString Settings::getAuthorizedBySignaturePath() const { return text(QStringLiteral("signatories/authorizedBySignature")); }
void Settings::setAuthorizedBySignaturePath(const QString& p) { store(QStringLiteral("signatories/authorizedBySignature"), p); }
QString Settings::getCalibratedBySignaturePath() const { return text(QStringLiteral("signatories/calibratedBySignature")); }
void Settings::setCalibratedBySignaturePath(const QString& p) { store(QStringLiteral("signatories/calibratedBySignature"), p); }
QString Settings::getApprovedBySignaturePath() const { return text(QStringLiteral("signatories/approvedBySignature")); }
void Settings::setApprovedBySignaturePath(const QString& p) { store(QStringLiteral("signatories/approvedBySignature"), p); }
QString Settings::getLocationStampPath() const { return text(QStringLiteral("signatories/locationStamp")); }
void Settings::setLocationStampPath(const QString& p) { store(QStringLiteral("signatories/locationStamp"), p); }
