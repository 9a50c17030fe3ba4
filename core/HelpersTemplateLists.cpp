// Helpers: the page list a print configuration selects.

#include "Helpers.h"

#include "VNATemplate.h"



void Helpers::filterAndSortTemplatesToList(QList<VNATemplate *> *pages, const QList<VNATemplateNameKey> &tests)
{
    if (!pages)
        return;
    const QString all = QStringLiteral("ALL");
    QList<VNATemplate *> selected;
    for (const VNATemplateNameKey &test : tests) {
        const QString name = test.name.toUpper();
        const QString key = test.key.toUpper();
        for (VNATemplate *page : qAsConst(*pages)) {
            if (!page || page->getIdd().toUpper() != name)
                continue;
            if (key == all) {
                selected.append(page); // also a page whose own key is ALL: once per entry
            } else if (key == page->getKey().toUpper()) {
                selected.append(page);
                break;
            }
        }
    }
    *pages = selected;
}
