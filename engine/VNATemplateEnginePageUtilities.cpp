// Report-wide services of the pages: summary scripts and configuration blocks, recalculation,
// certificate data, signature files, graph images, and the instruction print the application
// core asks for.

#include "VNATemplateEngine.h"

#include "FileTools.h"
#include "GraphImage.h"
#include "ModalMessageWindow.h"
#include "PageCallGuard.h"
#include "Settings.h"
#include "VNAPrintEngine.h"
#include "VNATemplate.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QPixmap>
#include <QPointer>

namespace {

// The text (UTF-8) of a signature or stamp file; empty when none is set or it cannot be read.
// An unreadable file is an ordinary state (the operator has not chosen one yet): no log.
QString svgToString(const QString& filePath)
{
    return filePath.isEmpty() ? QString() : Tools::getFileText(filePath);
}

} // namespace

QString VNATemplateEngine::GetStrMainJSTemplate(int NumTeplate)
{
    return guardPageCall("VNATemplateEngine::GetStrMainJSTemplate", QString(), [&] {
        if (NumTeplate < 0 || NumTeplate >= templates.size()) {
            ModalMessageWindow::information(QStringLiteral("Information"),
                                            QStringLiteral("NumTemplate >= listTemplates.count()"));
            qWarning("VNATemplateEngine::GetStrMainJSTemplate(): NumTemplate >= listTemplates.count()");
            // The main table evaluates the answer as a function body: an error text would be a
            // syntax error there, an empty one is a test without summary.
            return QString();
        }
        return templates.at(NumTeplate)->getMainScript();
    });
}

QVariant VNATemplateEngine::GetConfig(int id)
{
    return guardPageCall("VNATemplateEngine::GetConfig", QVariant(), [&] {
        const int index = id == -1 ? numActiveTemplate : id;
        QDomElement root = configReport.documentElement();
        return Helpers::GetConfig(index, root, templates);
    });
}

void VNATemplateEngine::RecalcTests()
{
    guardPageCall("VNATemplateEngine::RecalcTests", [&] {
        QCoreApplication::processEvents();
        // A page's update may call back into the engine; a page that goes meanwhile is skipped.
        QList<QPointer<VNATemplate>> pages;
        for (VNATemplate* page : qAsConst(templates))
            pages.append(page);
        for (const QPointer<VNATemplate>& page : qAsConst(pages)) {
            if (!page)
                continue;
            qInfo().noquote() << QStringLiteral("VNATemplateEngine::RecalcTests(): \"%1\"").arg(page->getShortName());
            page->runSlotUpdate();
        }
        if (VNATemplate* page = activePage())
            page->save();
    });
}

void VNATemplateEngine::UpdateCalibrationData()
{
    guardPageCall("VNATemplateEngine::UpdateCalibrationData", [&] {
        QList<QPointer<VNATemplate>> pages;
        for (VNATemplate* page : qAsConst(templates))
            pages.append(page);
        for (const QPointer<VNATemplate>& page : qAsConst(pages)) {
            if (page)
                page->runUpdateCalibrationData();
        }
    });
}

QString VNATemplateEngine::certificateDataPath(const char* operation) const
{
    const VNATemplate* page = activePage();
    if (!page) {
        qWarning().noquote() << QStringLiteral("VNATemplateEngine::%1: no active page").arg(QLatin1String(operation));
        return QString();
    }
    const QString folder = resourceFolder() + QStringLiteral("certificate data");
    const QString fileName = page->getName() + QStringLiteral(".xml");
    // The name comes from the report: it may only name a file of the certificate data folder.
    if (!Helpers::isInsideFolder(folder, fileName)) {
        qWarning().noquote() << QStringLiteral("VNATemplateEngine::%1: template name refused: %2")
                                    .arg(QLatin1String(operation), page->getName());
        return QString();
    }
    return folder + QLatin1Char('/') + fileName;
}

bool VNATemplateEngine::saveCertificateData(QString key, QVariant value)
{
    return guardPageCall("VNATemplateEngine::saveCertificateData", false, [&] {
        const QString path = certificateDataPath("saveCertificateData");
        return !path.isEmpty() && Helpers::saveCertificateData(path, key, value);
    });
}

QVariant VNATemplateEngine::getCertificateData(QString key)
{
    return guardPageCall("VNATemplateEngine::getCertificateData", QVariant(QString()), [&] {
        const QString path = certificateDataPath("getCertificateData");
        return path.isEmpty() ? QVariant(QString()) : Helpers::getCertificateData(path, key);
    });
}

QString VNATemplateEngine::getAuthorizedBySignatureSvg()
{
    return settings ? svgToString(settings->getAuthorizedBySignaturePath()) : QString();
}

QString VNATemplateEngine::getCalibratedBySignatureSvg()
{
    return settings ? svgToString(settings->getCalibratedBySignaturePath()) : QString();
}

QString VNATemplateEngine::getApprovedBySignatureSvg()
{
    return settings ? svgToString(settings->getApprovedBySignaturePath()) : QString();
}

QString VNATemplateEngine::getLocationStampSvg()
{
    return settings ? svgToString(settings->getLocationStampPath()) : QString();
}

bool VNATemplateEngine::isLocationUnlocked() const
{
    return fLocationUnlocked;
}

QVariant VNATemplateEngine::getBitMap(QVariant coord)
{
    return guardPageCall("VNATemplateEngine::getBitMap", QVariant(QString()), [&] {
        GraphImage image(coord, modeEngine, nullptr);
        const QPixmap pixmap = image.toPixmap();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        pixmap.save(&buffer, "PNG");
        return QVariant(QString::fromLatin1(png.toBase64()));
    });
}

bool VNATemplateEngine::GetInstructionsForAllTemplates()
{
    const Helpers::VNAPrintMode* chosen = nullptr;
    for (const Helpers::VNAPrintMode& method : qAsConst(printMethods)) {
        if (method.mode == Helpers::BASE_INSTR)
            chosen = &method;
    }
    if (!chosen || chosen->name.isEmpty())
        return false;
    VNAPrintEngine job(templates, centerWidget(), localizationCore, nullptr);
    job.setPrintMethod(*chosen, false);
    job.showPrintPreview(this);
    return true;
}
