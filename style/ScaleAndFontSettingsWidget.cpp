/*
 * Offers eight zoom factors and three font steps, preselected from the style manager, and stores
 * the choice in the settings when applyAll() runs. Each zoom entry carries its factor as item
 * data, so storing does not parse the visible percentage. The popup views are kept as members
 * because UpdateCss() styles them apart from the combo boxes.
 */
#include "ScaleAndFontSettingsWidget.h"

#include "Settings.h"
#include "VNAStyleManager.h"
#include "VNAStyleSheets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>
#include <QtMath>

ScaleAndFontSettingsWidget::ScaleAndFontSettingsWidget(const QString& title, TessaraCore* core, QWidget* parent)
    : VNAWidget(title, core, parent)
{
    InitInterface();
}

void ScaleAndFontSettingsWidget::InitInterface()
{
    VNAStyleManager* manager = VNAStyleManager::instance();
    QFormLayout* form = new QFormLayout();

    scaleComboBox = new QComboBox(this);
    scaleListView = new QListView(scaleComboBox);
    scaleComboBox->setView(scaleListView);

    // Factors are computed, so a stored scale may differ from them in the last digits.
    const double current = manager->getScale();
    int selected = 0;
    // Steps of 20 from 60: k = 0 gives "60%" with 0.6, k = 2 gives "100%" with 1.0 and k = 7 gives
    // "200%" with 2.0. A current scale that matches no factor within 0.001 leaves row 0 selected.
    for (int k = 0; k < 8; ++k) {
        const int step = 20 * k;
        const double factor = step / 100.0 + 0.6;
        scaleComboBox->addItem(QIcon(), QStringLiteral("%1%").arg(60 + step), factor);
        if (qAbs(factor - current) < 0.001)
            selected = k;
    }
    scaleComboBox->setCurrentIndex(selected);
    form->addRow(new QLabel(tr("Workspace scale:"), this), scaleComboBox);

    fontComboBox = new QComboBox(this);
    fontListView = new QListView(fontComboBox);
    fontComboBox->setView(fontListView);
    fontComboBox->addItems({tr("Normal"), tr("Large"), tr("Extra Large")});
    // The font size is the row number, here and in applyAll(), so the order of the three entries
    // is part of the stored value.
    fontComboBox->setCurrentIndex(manager->getCurrentFontSize());
    form->addRow(new QLabel(tr("Font size:"), this), fontComboBox);

    form->setContentsMargins(0, 5, 10, 0);
    mainLayout->addLayout(form);

    UpdateViewCss(manager->getCurrentStyle());
}

void ScaleAndFontSettingsWidget::applyAll()
{
    // The font size is stored before the scale is converted, so a failed conversion keeps the old
    // scale but not the old font size.
    settings->setStyleCurrentFontSize(fontComboBox->currentIndex());
    bool ok = false;
    const double scale = scaleComboBox->currentData().toDouble(&ok);
    if (!ok) {
        qWarning("ScaleAndFontSettingsWidget::applyAll(): Error converting to double");
        return;
    }
    settings->setStyleCurrentScale(scale);
}

void ScaleAndFontSettingsWidget::UpdateCss()
{
    VNAWidget::UpdateCss();
    const QString sheet = CSS_COMBO_BOX_LIST.arg(style.getFont(QStringLiteral("FONT_TEXT")).getCss());
    // The views are null until InitInterface() has created them.
    if (scaleListView)
        scaleListView->setStyleSheet(sheet);
    if (fontListView)
        fontListView->setStyleSheet(sheet);
}
