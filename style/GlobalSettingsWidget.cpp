/*
 * Fills three controls from the settings when the page is built and writes them back only in
 * applyAll(). Typing or ticking a box therefore changes nothing stored until then. Restyling is
 * separate from this and touches only the fonts of the two check boxes beyond what the page base
 * does.
 */
#include "GlobalSettingsWidget.h"

#include "Settings.h"
#include "VNAStyleManager.h"
#include "VNAStyleSheets.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

GlobalSettingsWidget::GlobalSettingsWidget(const QString& title, TessaraCore* core, QWidget* parent)
    : VNAWidget(title, core, parent)
{
    mainLayout->setAlignment(Qt::AlignTop);
    QFormLayout* form = new QFormLayout();
    mainLayout->addLayout(form);

    // Digits only; the field may be empty while it is edited (and is stored empty).
    gpibAddressEdit = new QLineEdit(settings->getGpibSpectrumAnalyzerId(), this);
    // The pattern has to match the whole text, so "17" is accepted while the "a" of "1a" cannot be
    // typed. The edit owns the validator.
    gpibAddressEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), gpibAddressEdit));
    form->addRow(new QLabel(tr("Spectrum analyzer GPIB ID:"), this), gpibAddressEdit);

    recentReportsCheckBox = new QCheckBox(tr("Enable recent reports view"), this);
    recentReportsCheckBox->setChecked(settings->isRecentReportsBlockEnabled());
    form->addRow(recentReportsCheckBox);

    waveguidesCheckBox = new QCheckBox(tr("Enable waveguides"), this);
    waveguidesCheckBox->setChecked(settings->isWaveguidesSelectionEnabled());
    form->addRow(waveguidesCheckBox);
    form->setContentsMargins(0, 5, 10, 0);

    // Stands after the controls are created, since UpdateCss() passes over a check box that is
    // still null.
    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
}

// Writes all three values, changed or not; the GPIB ID goes out as text, without conversion to a
// number.
void GlobalSettingsWidget::applyAll()
{
    settings->setGpibSpectrumAnalyzerId(gpibAddressEdit->text());
    settings->setRecentReportsBlockEnabled(recentReportsCheckBox->isChecked());
    settings->setWaveguidesSelectionState(waveguidesCheckBox->isChecked());
}

void GlobalSettingsWidget::UpdateCss()
{
    VNAWidget::UpdateCss();
    const QString sheet = CSS_CHECK_BOX.arg(style.getFont(QStringLiteral("FONT_TEXT")).getCss());
    if (recentReportsCheckBox)
        recentReportsCheckBox->setStyleSheet(sheet);
    if (waveguidesCheckBox)
        waveguidesCheckBox->setStyleSheet(sheet);
}
