/*
 * Fills the inherited list dialog with verification methods and turns the selected row back into a
 * method, which works because names, hints and the stored selection share one order.
 */
#include "VNASelectMethod.h"

#include "VNAStyleManager.h"

#include <QLabel>
#include <QListWidget>

VNASelectMethod::VNASelectMethod(QWidget* parent)
    : VNASelectDialog(parent)
{
}

VNASelectMethod::~VNASelectMethod() = default;

void VNASelectMethod::setContent(const QString& title, const MethodSelection& methods)
{
    selection = methods;
    QStringList names;
    hints.clear();
    for (const VerificationMethod& method : selection.methods) {
        names.append(method.localizedName);
        hints.append(method.localizedHint);
    }

    titleLabel->setText(title);
    textLabel->setText(title);
    listWidget->clear();
    listWidget->addItems(names);
    if (listWidget->count() > 0)
        listWidget->item(0)->setSelected(true);

    hintsEnabled = true;
    hintLabel->setVisible(true);
    spacer->setVisible(false);
    slotSelectItem(0);
    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
}

VerificationMethod VNASelectMethod::getSelectedMethod() const
{
    // value() gives a default-constructed method for a row outside the list, so an empty selection
    // needs no check here.
    return selection.methods.value(selectedRow);
}
