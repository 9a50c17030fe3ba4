// What the Accuracy Measurement page tests share: a general model that records what the page
// gives it, a two-port configuration, and the page actions they repeat.
#pragma once

#include "PageBench.h"
#include "ResourceLanguage.h"
#include "TemporaryHome.h"
#include "VNAWebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QtTest>

#include <cmath>

// Stands in for the page's computation object and keeps what the page gives it.
class RecordingModel : public QObject
{
    Q_OBJECT

public:
    // The latest values under each name; a second SetData for the same name replaces the first.
    // Init and Clear empty it, but neither touches observers.
    QVariantMap data;
    int type = -1;
    QStringList observers; // "page object|data name"

public slots:
    void Init(int t)
    {
        type = t;
        data.clear();
    }
    void Clear() { data.clear(); }
    // The page may pass or leave out the last flag, so both forms exist and store the same entry;
    // the flag itself is not kept.
    void SetData(QString name, QVariant values, bool) { data.insert(name, values); }
    void SetData(QString name, QVariant values) { data.insert(name, values); }
    void SetReCalcForced(bool) {}
    void ReCalcForcedWait() {}
    void RegObserver(int, QString object, QString name, QVariantMap) { observers << object + '|' + name; }
    void RegObserver(int, QString object, QString name) { observers << object + '|' + name; }
    // Always empty, as nothing is computed here. Tests can look at what the page sent, not at
    // results coming back.
    QVariantMap GetNewData(QString) { return QVariantMap(); }
};

// The bands don't line up across the sections. Noise floor bands meet at 150 MHz, calibration
// skips 100 to 200 MHz, and transmission skips 100 to 300 MHz and runs on to 400, past the
// calibration's end at 300. The transmission bands also differ in levels: -60 to 0 in steps of 20
// gives four, -50 to 0 in steps of 25 gives three. Changing a band can alter what any test using
// this text sees.
const char* const kTwoPortConfig = R"(<config>
  <count_ports>2</count_ports>
  <uncorrected_enabled>true</uncorrected_enabled>
  <noise_floor>
    <trace_format>MLIN</trace_format>
    <source_ports>1,2</source_ports>
    <bands>
      <band><MHz>1,150</MHz><count_points>11</count_points><ifbw>100</ifbw><power>0</power><specification>-100</specification></band>
      <band><MHz>150,300</MHz><count_points>11</count_points><ifbw>10</ifbw><power>-5</power><specification>-95</specification></band>
    </bands>
  </noise_floor>
  <calibration><bands>
    <band><MHz>1,100</MHz><count_points>11</count_points><ifbw>1000</ifbw><power>-5</power></band>
    <band><MHz>200,300</MHz><count_points>10</count_points><ifbw>500</ifbw><power>0</power></band>
  </bands></calibration>
  <uncorrected_parameters><count_source_port>2</count_source_port><bands>
    <band><MHz>1,300</MHz><directivity><specification>-20</specification></directivity>
      <source_match><specification>-15</specification></source_match><load_match><specification>-14</specification></load_match></band>
  </bands></uncorrected_parameters>
  <reflection><bands>
    <band><MHz>1,300</MHz><S11_linear><start>0.1</start><stop>1</stop><step>0.2</step></S11_linear>
      <S11_log><start>-40</start><stop>0</stop><step>10</step></S11_log>
      <directivity><specification>0.01</specification></directivity><source_match><specification>0.02</specification></source_match>
      <load_match><specification>0.03</specification></load_match>
      <reflection_tracking><specification>0.05</specification></reflection_tracking><phase_reflection>1</phase_reflection></band>
  </bands></reflection>
  <transmission><bands>
    <band><MHz>1,100</MHz><S21_log><start>-60</start><stop>0</stop><step>20</step></S21_log>
      <transmission_tracking><specification>0.05</specification></transmission_tracking><phase_transmission>2</phase_transmission><ifbw>100</ifbw></band>
    <band><MHz>300,400</MHz><S21_log><start>-50</start><stop>0</stop><step>25</step></S21_log>
      <transmission_tracking><specification>0.1</specification></transmission_tracking><phase_transmission>3</phase_transmission><ifbw>10</ifbw></band>
  </bands></transmission>
</config>)";

inline QString item(const QString& family, const QMap<QString, QString>& changes = {}, const char* config = kTwoPortConfig)
{
    return configuredItem(family, config, changes, QStringLiteral("AM"));
}

using Changes = QMap<QString, QString>;

const QString kAm = QStringLiteral("Accuracy Measurement");
const QString kPavo = QStringLiteral("Accuracy Measurement Pavo");


inline QStringList tableRows(PageBench& bench)
{
    // A row is named by its data-key, or by its text if it has none. The slice drops the first
    // row, so an empty table and one with only that row both give an empty list.
    return bench
        .js("Array.prototype.map.call(document.querySelectorAll('#table_result tr'), function (tr) {"
            "  return tr.getAttribute('data-key') || tr.textContent;"
            "}).slice(1)")
        .toStringList();
}

// Runs a page action that waits for a calibration, which the simulator completes with
// `control` once the page has sent `when`.
inline bool calibrate(PageBench& bench, const QString& click, const QByteArray& control = "SIM:CAL:COMP",
                      const QString& when = QStringLiteral("SENSe1:CORRection:STATe?"))
{
    // Armed before the click, because the click doesn't return until the page action is over. An
    // empty control leaves the simulator alone, for callers that steer it themselves or want the
    // wait to run out.
    if (!control.isEmpty())
        bench.controlWhenSent(when, control);
    // Calls reject after 15 seconds, so that a calibration that never completes doesn't block the
    // test run. Being local, the timer is gone once the function returns and can't disturb a later
    // action.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &bench.engine, &PageEngine::reject);
    watchdog.start(15000);
    // The answer is taken before settle lets the page finish its follow-up work, so that work
    // can't change it.
    const bool ok = bench.js(click).toBool();
    bench.settle();
    return ok;
}

inline QJsonObject savedJson(PageBench& bench, const QString& path)
{
    // A missing entry becomes empty text, which parses to an empty object, so callers can't tell
    // missing from empty here. The path goes into a quoted script string and must not contain a
    // single quote.
    return QJsonDocument::fromJson(bench.js(QStringLiteral("REPORT.GetData('%1') || ''").arg(path)).toString().toUtf8())
        .object();
}
