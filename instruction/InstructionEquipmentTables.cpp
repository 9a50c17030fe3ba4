// Instruction: the general equipment pages, one per analyzer series.

#include "Instruction.h"

#include "Brannock.h"
#include "FileTools.h"
#include "HelpersInterface.h"
#include "Localizator.h"
#include "Settings.h"
#include "TessaraCore.h"
#include "VNATemplateEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QtDebug>

namespace {

// One output page. The title and file name are plain pointers, so they must refer to text that
// outlives the list, as string literals do.
struct Series
{
    const char* title;
    const char* fileName;
    QStringList identifiers;
};

// A device belongs to the first series whose list holds its identifier.
const QVector<Series>& seriesList()
{
    // Built once and then shared. The index of a series here is also its index in the vector of
    // maps in writeGeneralEquipTables, so both are walked with the same counter.
    static const QVector<Series> list = {
        {"ZN series", "ZN_series.html",
         {"ZN1103", "ZN1105", "ZN1107_01", "ZN1107_02", "ZN1112", "ZN1118", "ZN1307", "ZN1318", "ZN2107", "ZN2307",
          "ZN2118", "ZN2318", "ZN3107", "ZN3307", "ZN3118", "ZN3318"}},
        {"VR series", "VR_series.html",
         {"VR40", "VR50", "VR110", "VR130", "VR150", "VRP4", "VRP50", "VRP150_01", "VRP150_02", "VRP150_03"}},
        {"Tandem series", "Tandem_series.html", {"QM4040", "QM4060", "QM4080", "QM6020", "KX1100", "KX4040", "KX6020"}},
        {"Marlow series", "Marlow_series.html", {"Marlow610", "Marlow620", "Marlow630", "Marlow210"}},
    };
    return list;
}

} // namespace

// Works in three phases: load each supported device and note its equipment tags, sort the devices
// into their series, then write one page per series. Nothing is written without an engine or
// settings.
void Instruction::writeGeneralEquipTables(QObject* parent)
{
    Brannock* brannock = core->getBrannock();
    VNATemplateEngine* engine = core->getTemplateEngine();
    Settings* settings = core->getSettings();
    if (!engine || !settings) {
        qWarning("Instruction::generateGeneralEquipTable: no engine");
        return;
    }
    // Without a device source the count is 0 and the loading loop is skipped, but the page loop
    // further down still runs, with empty maps.
    const int count = brannock ? brannock->getCountSupportedDevices() : 0;

    QProgressDialog progress(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowTitleHint
                                          | Qt::CustomizeWindowHint);
    progress.setLabelText(QStringLiteral("Creating equipment"));
    progress.setCancelButtonText(QStringLiteral("Cancel"));
    progress.setRange(0, count);
    Helpers::ConfigProgressDialog(&progress);
    progress.setMinimum(0);
    progress.setMaximum(count);
    progress.show();

    // Keyed by device name and model, so a repeated pair replaces the earlier entry instead of
    // adding a second one.
    QMap<DeviceModelKey, QStringList> deviceEquipment;
    for (int i = 0; i < count; ++i) {
        const VNADeviceInfo requested = brannock->getSupportedDevicesInfo(i);
        // The engine holds one configuration at a time. The device information and equipment tags
        // must be read before the next pass loads another one.
        engine->LoadConfig(requested, VNATemplateEngine::INSTRUCTION);
        const bool loaded = engine->isConfigLoaded() && engine->LoadTemplate(parent);
        const VNADeviceInfo device = engine->GetDeviceInfo();
        // A configuration that did not load leaves the pages of the device before it.
        if (!loaded || device.deviceName != requested.deviceName) {
            qWarning().noquote() << QStringLiteral("Instruction::generateGeneralEquipTable: the configuration of %1 "
                                                   "did not load; the device is left out")
                                        .arg(requested.deviceName);
        } else {
            deviceEquipment.insert({device.deviceName, device.model}, engine->GetEquipFromTemplates());
        }
        // Loading runs inside this loop, so events are processed by hand on both sides of the
        // update to let the dialog repaint.
        QCoreApplication::processEvents();
        progress.setValue(i + 1);
        QCoreApplication::processEvents();
    }

    // Every device gets an entry for each record, with false where its tag is not in use. All
    // presence maps therefore share one set of keys, which lets the later steps take the row list
    // from the first map alone.
    const QList<VNAEquipDevice> records = engine->getEquipsInfo();
    QVector<SeriesEquipMap> series(seriesList().size());
    for (auto it = deviceEquipment.cbegin(); it != deviceEquipment.cend(); ++it) {
        EquipPresence presence;
        for (const VNAEquipDevice& record : records) {
            // Records with one tag name share an entry; the first supplies the texts.
            if (!presence.contains(record))
                presence.insert(record, it.value().contains(record.tagName));
        }
        for (int s = 0; s < seriesList().size(); ++s) {
            // The identifier must match a list entry exactly; a device found in no series appears
            // on no page. Inside a series the map is keyed by model alone, so a second device with
            // the same model replaces the first.
            if (seriesList().at(s).identifiers.contains(it.key().identifier)) {
                series[s].insert(it.key().model, presence);
                break;
            }
        }
    }

    const QString folder = settings->getGeneralEquipmentFolder();
    QDir().mkpath(folder + QStringLiteral("/css"));
    // QFile::copy does not overwrite an existing file, so the old style sheet has to go first or
    // it would stay in place.
    QFile::remove(folder + QStringLiteral("/css/style.css"));
    QFile::copy(settings->getExecPath() + QStringLiteral("/../Corvex/data/css/style-instr-chm.css"),
                folder + QStringLiteral("/css/style.css"));

    for (int s = 0; s < seriesList().size(); ++s) {
        // Merging comes before inverting, because it compares whole models, and these become the
        // columns of the inverted table.
        mergeEqualEquipModels(series[s]);
        const QString page = CreateHtmlForGeneralEquipTable(invertEquipMap(series[s]),
                                                            QLatin1String(seriesList().at(s).title));
        Tools::saveTextToFile(page, folder + QLatin1Char('/') + QLatin1String(seriesList().at(s).fileName),
                              QStringLiteral("UTF-8"));
    }
}

// Joins models with the same equipment into one entry with a combined name. If A and C agree and B
// differs, the map ends up with "A, C" and B. Each model is compared with all later ones, so equal
// models need not be neighbours.
void Instruction::mergeEqualEquipModels(SeriesEquipMap& series)
{
    if (series.isEmpty())
        return;
    // A copy of the keys drives the loops, since the map changes underway. Each removal is made in
    // both, which keeps every name in the list a valid key.
    QStringList models = series.keys();
    const QList<VNAEquipDevice> compared = series.first().keys();
    for (int i = 0; i < models.size(); ++i) {
        QString name = models.at(i);
        for (int j = i + 1; j < models.size();) {
            EquipPresence& first = series[models.at(i)];
            EquipPresence& other = series[models.at(j)];
            bool equal = true;
            for (const VNAEquipDevice& record : compared) {
                // A record missing from a map counts as unused, and is entered as such.
                const bool a = first.value(record, false);
                const bool b = other.value(record, false);
                first.insert(record, a);
                other.insert(record, b);
                equal = equal && a == b;
            }
            // After a removal the next model moves into position j, so j advances only when
            // nothing was removed; otherwise one model would be passed over.
            if (equal) {
                name += QStringLiteral(", ") + models.at(j);
                series.remove(models.at(j));
                models.removeAt(j);
            } else {
                ++j;
            }
        }
        // The entry is renamed only after the inner loop, which still looks it up under its old
        // name. A model that matched no other is put back under the same name.
        const EquipPresence presence = series.take(models.at(i));
        series.insert(name, presence);
    }
}

// Turns model to record to used into record to model to used, so that each record becomes a table
// row and each model a column. An empty series gives an empty table.
Instruction::EquipPageTable Instruction::invertEquipMap(const SeriesEquipMap& series)
{
    EquipPageTable table;
    if (series.isEmpty())
        return table;
    for (const VNAEquipDevice& record : series.first().keys()) {
        QMap<QString, bool>& row = table[record];
        // Every row receives every model, with false for a record the model lacks, so all rows
        // have the same columns.
        for (auto it = series.cbegin(); it != series.cend(); ++it)
            row.insert(it.key(), it.value().value(record, false));
    }
    return table;
}

QString Instruction::sharedText(const QString& key) const
{
    const VNATemplateEngine* engine = core ? core->getTemplateEngine() : nullptr;
    const Tools::Localizator* texts = engine ? engine->getSharedLocalizator() : nullptr;
    // A key the table lacks stands for itself, and may come from an equipment file.
    if (!texts)
        return key.toHtmlEscaped();
    // Text found in the table is returned unescaped and goes into the page as markup; only the
    // fallback for an unknown key is escaped.
    const QString text = texts->localize(key);
    return texts->contains(key) ? text : text.toHtmlEscaped();
}

// Builds the complete page as a string. A table without rows or without columns gives a warning
// and an empty string, even though part of the page may already have been put together.
QString Instruction::CreateHtmlForGeneralEquipTable(const EquipPageTable& table, const QString& title) const
{
    if (table.isEmpty()) {
        qWarning("Instruction::CreateHtmlForGeneralEquipTable:: no equipment!");
        return QString();
    }
    QString html = QStringLiteral("<html>\n\t<head>\n\t\t<title>") + title.toHtmlEscaped()
        + QStringLiteral("</title>\n\t\t<link rel=\"stylesheet\" text=\"text/css\" href=\"css/style.css\">\t</head>\n"
                         "\t<body>\n");
    html += QStringLiteral("\t\t<table id=\"page_header_table\" style=\"height:65px;width:100%;\">\n\t\t\t<tbody>\n");
    html += QStringLiteral("\t\t\t\t<tr><td>%1</td></tr>\n").arg(sharedText(QStringLiteral("TestEquipmentSummary")));
    html += QStringLiteral("\t\t\t</tbody>\n\t\t</table><br>\n");

    // The columns are taken from the first row and used for all of them, which fits because
    // invertEquipMap gives every row the same models.
    const QStringList columns = table.first().keys();
    if (columns.isEmpty()) {
        qWarning("Instruction::CreateHtmlForGeneralEquipTable:: no devices!");
        return QString();
    }
    html += QStringLiteral("\t\t<table id=\"table_general_equip\">\n\t\t\t<thead>\n\t\t\t\t<tr class='tess_tr'>\n");
    html += QStringLiteral("\t\t\t\t\t<td style=\"width: 12.5%;\">%1</td>\n").arg(sharedText(QStringLiteral("gen_Model")));
    html += QStringLiteral("\t\t\t\t\t<td style=\"width: 25.0%;\">%1</td>\n")
                .arg(sharedText(QStringLiteral("gen_Description")));
    // The model columns share 37.5% of the width equally: three get 12.5 each, seven get 5.35714
    // at six significant digits. The empty-column check above also keeps this from dividing by
    // zero.
    const QString width = QString::number(37.5 / columns.size(), 'g', 6);
    // Both values go into one arg call, so a percent sign and digit inside a model name are not
    // taken for a placeholder, as they could be in chained calls.
    for (const QString& column : columns)
        html += QStringLiteral("\t\t\t\t\t<td style=\"width: %1%;\">%2</td>\n").arg(width, column.toHtmlEscaped());
    html += QStringLiteral("\t\t\t\t</tr>\n\t\t\t</thead>\n\t\t\t<tbody>\n");

    static const QRegularExpression separators(QStringLiteral("[ -]"));
    for (auto row = table.cbegin(); row != table.cend(); ++row) {
        // The description is copied because replace works in place and the map key is constant.
        // Spaces and hyphens become underscores to form the text key: "Power meter-A" turns into
        // "Power_meter_A".
        const QString descriptionKey = QString(row.key().desc).replace(separators, QStringLiteral("_"));
        html += QStringLiteral("\t\t\t\t<tr class='tess_tr'>\n");
        html += QStringLiteral("\t\t\t\t\t<td>%1</td>\n").arg(row.key().model.toHtmlEscaped());
        html += QStringLiteral("\t\t\t\t\t<td>%1</td>\n").arg(sharedText(descriptionKey));
        for (const QString& column : columns) {
            // Each cell is looked up by column name and not by position, and a missing entry would
            // show as unused, with a dash.
            const bool used = row.value().value(column, false);
            html += QStringLiteral("\t\t\t\t\t<td class='%1'>%2</td>\n")
                        .arg(used ? QStringLiteral("td_positive") : QStringLiteral("td_negative"),
                             used ? QStringLiteral("+") : QStringLiteral("&mdash;"));
        }
        html += QStringLiteral("\t\t\t\t</tr>\n");
    }
    html += QStringLiteral("\t\t\t</tbody>\n\t\t</table>\n\t</body>\n</html>");
    return html;
}
