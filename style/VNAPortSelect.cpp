/*
 * Shows one check box per port and keeps the ticks in a list of flags that runs parallel to the
 * boxes. A click writes its flag through changePortState, and getSelectedPorts turns the flags
 * into indices for the caller. setContent builds the widgets and is meant to run once, before the
 * dialog is shown.
 */
#include "VNAPortSelect.h"

#include "VNAStyleManager.h"
#include "VNAStyleSheets.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString kHintSheet = QStringLiteral("QWidget{    min-width: 500;    max-width: 500;}");
}

VNAPortSelect::VNAPortSelect(QWidget* parent)
    : VNABaseMessageWindow(parent)
{
}

void VNAPortSelect::setContent(QWidget* centerOn, const QString& title, const QString& hint, int portCount)
{
    initTitleBar();
    titleLabel->setText(title);

    buttonBox = new QDialogButtonBox(this);
    buttonBox->setCenterButtons(true);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    contentLayout = new QVBoxLayout();

    hintLabel = createLinkLabel(hint);
    hintLabel->setWordWrap(true);
    hintLabel->setAlignment(Qt::AlignJustify);
    hintLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    hintLabel->setStyleSheet(kHintSheet);
    contentLayout->addWidget(hintLabel);

    // The label counts from 1 and the index from 0: "Port 2" drives portStates[1].
    for (int i = 0; i < portCount; ++i) {
        portStates.append(true);
        QCheckBox* box = new QCheckBox(tr("Port ") + QString::number(i + 1), this);
        box->setChecked(true);
        // clicked reports operator clicks only, so a setChecked call from code leaves the flag as
        // it was.
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) { changePortState(i, checked); });
        portCheckBoxes.append(box);
        contentLayout->addWidget(box);
    }

    contentLayout->addWidget(buttonBox);
    mainLayout->addLayout(contentLayout);

    initFooter(centerOn);
    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
}

QList<int> VNAPortSelect::getSelectedPorts() const
{
    QList<int> ports;
    for (int i = 0; i < portStates.size(); ++i) {
        if (portStates.at(i))
            ports.append(i);
    }
    // The -1 keeps the result from being empty, so callers must test for it before using an entry
    // as an index.
    if (ports.isEmpty())
        ports.append(-1);
    return ports;
}

void VNAPortSelect::changePortState(int index, bool state)
{
    if (index >= 0 && index < portStates.size())
        portStates[index] = state;
}

void VNAPortSelect::UpdateCss()
{
    VNABaseMessageWindow::UpdateCss();
    const QString font = style.getFont(QStringLiteral("FONT_TEXT")).getCss();
    for (QCheckBox* box : qAsConst(portCheckBoxes))
        box->setStyleSheet(CSS_CHECK_BOX.arg(font));
    if (contentLayout)
        contentLayout->setContentsMargins(15, 5, 0, 0);
    if (buttonBox) {
        // setContent creates the box without buttons. Setting them replaces the earlier ones, so
        // repeated style updates do not pile up OK buttons.
        buttonBox->setStandardButtons(QDialogButtonBox::Ok);
        buttonBox->setFocus();
    }
}
