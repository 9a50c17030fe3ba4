// What the end-to-end tests share: scripts on a page of the running program, report files read
// back, skeletons put together from the shipped device folders, and the report reopened
// read-only.
#pragma once

#include "TessaraCore.h"
#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNAWebView.h"

#include <QDomDocument>
#include <QFile>
#include <QPair>
#include <QProcess>
#include <QTest>
#include <QWebFrame>

#include <initializer_list>

inline QVariant js(VNATemplate* page, const QString& script)
{
    return page->getWebView()->page()->mainFrame()->evaluateJavaScript(script);
}

// The report file at `path`; an empty document when it is missing or not well-formed.
inline QDomDocument readXml(const QString& path)
{
    QDomDocument document;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        document.setContent(&file);
    return document;
}

// The item of `idd` in the skeleton `path`.
inline QDomElement shippedItem(const QString& path, const QString& idd)
{
    const QDomNodeList items = readXml(path).documentElement().elementsByTagName("item");
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).toElement().attribute("idd") == idd)
            return items.at(i).toElement();
    }
    return QDomElement();
}

// Rewrites the "periodic" skeleton of the device folder `folder`: its first `keep` items, then
// the shipped items named by (skeleton path, idd), in that order. False when one is missing.
inline bool composeSkeleton(const QString& folder, int keep,
                            std::initializer_list<QPair<QString, QString>> shipped)
{
    QDomDocument skeleton = readXml(folder + "/periodic.orf");
    QDomElement root = skeleton.documentElement();
    const QDomNodeList items = root.elementsByTagName("item");
    while (items.size() > keep)
        root.removeChild(items.at(keep));
    for (const auto& entry : shipped) {
        const QDomElement item = shippedItem(entry.first, entry.second);
        if (item.isNull())
            return false;
        root.appendChild(skeleton.importNode(item, true));
    }
    QFile file(folder + "/periodic.orf");
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(skeleton.toByteArray()) > 0;
}

// Closes the report as the main window does once the analyzer is no longer ready.
inline void closeReport(VNATemplateEngine* engine)
{
    engine->slotSetDeviceReady(false);
    engine->Close();
}

// Opens the closed report `path` again: true once its `pages` pages are built in READ mode.
inline bool reopenReadOnly(TessaraCore* core, VNATemplateEngine* engine, const QString& path, int pages)
{
    core->openReport(path);
    return QTest::qWaitFor([&] { return engine->getCountTemplate() == pages; }, 10000)
        && engine->getModeEngine() == int(READ);
}

// What xmllint finds wrong with the file at `path`; empty when it reads it as well-formed XML.
inline QString xmllintErrors(const QString& path)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), path});
    if (!xmllint.waitForFinished(30000))
        return QStringLiteral("xmllint did not finish: ") + xmllint.errorString();
    if (xmllint.exitStatus() != QProcess::NormalExit || xmllint.exitCode() != 0)
        return QStringLiteral("xmllint (exit %1): ").arg(xmllint.exitCode())
            + QString::fromUtf8(xmllint.readAllStandardError());
    return QString();
}
