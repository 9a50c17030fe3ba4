/*
 * Builds a window whose navigation list on the left switches a stack of pages on the right. The
 * row number is used directly as the page index, so list entries and pages must be added in the
 * same order. All construction happens in the constructor, and the button handlers then forward to
 * the pages, which do the actual storing.
 */
#include "VNASettingsWindow.h"

#include "AddressListWidget.h"
#include "GlobalSettingsWidget.h"
#include "LocationSettingsWidget.h"
#include "ScaleAndFontSettingsWidget.h"
#include "Settings.h"
#include "StyleSettingsWidget.h"
#include "TessaraCore.h"
#include "VNAStyleManager.h"
#include "VNAStyleSheets.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The only configuration whose certificates name a location and its signatories
const QString kLocationConfigName = QStringLiteral("factory_halvern");

} // namespace

VNASettingsWindow::VNASettingsWindow(QWidget* centerOn, TessaraCore* core, QWidget* parent)
    : VNABaseMessageWindow(parent)
    , core(core)
{
    setBackgroundColor(QStringLiteral("#373738"));
    initTitleBar();
    titleLabel->setText(tr("Settings"));

    navigationLabel = new QLabel(tr("Navigation"), this);
    navigationLabel->setStyleSheet(
        QStringLiteral("QLabel{ min-height: 40px; background-color: #767678; margin: 0px; padding: 0px;}"));
    navigationLabel->setAlignment(Qt::AlignCenter);

    navigationList = new QListWidget(this);
    navigationList->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    navigationList->setMaximumWidth(200);

    Settings* settings = core->getSettings();
    // Decided once and used for both the navigation entry and the page, so the two cannot get out
    // of step. The core is used here without a test and must not be null.
    const bool withLocation = settings->getConfigName() == kLocationConfigName;

    const QString generalText = tr("General");
    const QString locationText = tr("Location");
    const QString scaleText = tr("Scale & Font");
    const QString schemeText = tr("Color scheme");
    const QString addressText = tr("Address list");
    navigationList->addItem(generalText);
    if (withLocation)
        navigationList->addItem(locationText);
    navigationList->addItems({scaleText, schemeText, addressText});
    // Set before the list is connected to the stack, so the page is chosen separately by
    // setCurrentIndex(0) further down.
    navigationList->setCurrentRow(0);

    QHBoxLayout* columns = new QHBoxLayout();
    columns->setContentsMargins(1, 0, 1, 0);
    columns->setSpacing(11);
    QVBoxLayout* left = new QVBoxLayout();
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(navigationLabel);
    left->addWidget(navigationList);

    pageStack = new QStackedWidget(this);
    pageStack->setStyleSheet(QStringLiteral("QStackedWidget{background-color:#373738;}"));
    // The buttons are created here at once, since the Apply button has to exist when its click is
    // connected below.
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    QHBoxLayout* bottom = new QHBoxLayout();
    bottom->setSpacing(0);
    bottom->setContentsMargins(0, 0, 20, 10);
    bottom->addWidget(buttonBox);
    QVBoxLayout* right = new QVBoxLayout();
    right->setSpacing(0);
    right->addWidget(pageStack);
    right->addLayout(bottom);

    columns->addLayout(left);
    columns->addLayout(right);
    mainLayout->addLayout(columns);

    globalSettingsWidget = new GlobalSettingsWidget(generalText, core, this);
    // Without this page the pointer stays null, and later uses test it.
    if (withLocation)
        locationSettingsWidget = new LocationSettingsWidget(locationText, core, this);
    scaleAndFontSettingsWidget = new ScaleAndFontSettingsWidget(scaleText, core, this);
    styleSettingsWidget = new StyleSettingsWidget(schemeText, core, this);
    styleSettingsWidget->setupPage(this, VNAStyleManager::instance()->getCurrentStyle());
    addressListWidget = new AddressListWidget(addressText, core, this);

    // Same order as the navigation entries. With the location page, "Scale & Font" is row 2 and
    // page 2; without it, both are 1. A new page needs its entry at the matching place.
    pageStack->addWidget(globalSettingsWidget);
    if (locationSettingsWidget)
        pageStack->addWidget(locationSettingsWidget);
    pageStack->addWidget(scaleAndFontSettingsWidget);
    pageStack->addWidget(styleSettingsWidget);
    pageStack->addWidget(addressListWidget);
    pageStack->setCurrentIndex(0);

    connect(navigationList, &QListWidget::currentRowChanged, pageStack, &QStackedWidget::setCurrentIndex);
    // Apply triggers neither accepted nor rejected of the button box, so its click is connected by
    // itself.
    connect(buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &VNASettingsWindow::applyAction);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &VNASettingsWindow::acceptAction);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &VNASettingsWindow::rejectAction);

    windowHeight = 600;
    windowWidth = 800;
    initFooter(centerOn);
    hideFooter();
    // Runs last, when every widget that the style update touches has been created.
    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
}

VNASettingsWindow::~VNASettingsWindow() = default;

void VNASettingsWindow::applyAction()
{
    // Each page writes its own values. The colour-scheme page takes two calls, one for its custom
    // scheme and one for the main style.
    globalSettingsWidget->applyAll();
    if (locationSettingsWidget)
        locationSettingsWidget->applyAll();
    styleSettingsWidget->saveCustomStyle();
    styleSettingsWidget->updateMainStyle();
    scaleAndFontSettingsWidget->applyAll();
    addressListWidget->applyAll();
}

void VNASettingsWindow::acceptAction()
{
    // The values are written before accept() ends exec(), so the caller finds the new settings
    // when exec() returns.
    applyAction();
    accept();
}

void VNASettingsWindow::rejectAction()
{
    // Reached through the Cancel button's signal. The custom scheme is kept, but updateMainStyle
    // and the other pages' applyAll are not called.
    styleSettingsWidget->saveCustomStyle();
    reject();
}

void VNASettingsWindow::UpdateCss()
{
    VNABaseMessageWindow::UpdateCss();
    // The list pointer is null until the constructor has created the list, and a style update
    // before that skips it.
    if (navigationList)
        navigationList->setStyleSheet(CSS_LIST_VIEW.arg(style.getFont(QStringLiteral("FONT_TEXT")).getCss()));
}
