/*
 * Builds a settings page's shared frame and restyles it whenever the style manager announces a new
 * font step or scheme. Both signals first change the page's own scheme copy, then run UpdateCss(),
 * which rebuilds the whole sheet from that copy. Construction applies no page sheet, so a page
 * stays unstyled until UpdateViewCss() or UpdateFontSize() runs.
 */
#include "VNAWidget.h"

#include "TessaraCore.h"
#include "VNAStyleManager.h"
#include "VNAStyleSheets.h"
#include "VNAWindowPalette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Set on the label itself, so its background and margin win over the page sheet's QLabel rule,
// which still supplies font and text colour.
const QString kTitleSheet = QStringLiteral(
    "QLabel{ min-height: 40px; max-height: 40px; background-color: #767678; margin: 0px; padding: 0px;}");

// %1 the buttons' sheet (VNAWindowPalette::buttonSheet), %2 the text font, %3 the check-box sheet,
// %4 and %5 the input fields' background and text
const QString kPageSheet = QStringLiteral(
    "QWidget{background-color:#373738;}%1QLabel{   %2   color:white;   background-color: transparent;   margin:5%;}"
    "QSpinBox, QLineEdit, QTextEdit{   background:%4;   %2   color:%5;   border:0px solid;}"
    ) + CSS_COMBO_BOX.arg(QStringLiteral("%2")) + QStringLiteral("%3");

} // namespace

VNAWidget::VNAWidget(TessaraCore* core, QWidget* parent)
    : QWidget(parent)
    , core(core)
    , settings(core ? core->getSettings() : nullptr)
{
    VNAStyleManager* manager = VNAStyleManager::instance();
    // These connections match slots by signature text at run time, so renaming a slot still
    // compiles but stops the updates.
    connect(manager, SIGNAL(signalUpdateCurrentFont(int)), this, SLOT(UpdateFontSize(int)));
    connect(manager, SIGNAL(signalUpdateStyle(VNAStyle)), this, SLOT(UpdateViewCss(VNAStyle)));

    mainLayout = new QVBoxLayout();
    mainLayout->setContentsMargins(0, 0, 0, 0);
    setLayout(mainLayout);
}

// Delegating first guarantees that mainLayout exists before the heading is added.
VNAWidget::VNAWidget(const QString& title, TessaraCore* core, QWidget* parent)
    : VNAWidget(core, parent)
{
    titleLabel = new QLabel(title, this);
    titleLabel->setStyleSheet(kTitleSheet);
    titleLabel->setAlignment(Qt::AlignCenter);
    mainLayout->addWidget(titleLabel);
}

VNAWidget::~VNAWidget() = default;

void VNAWidget::UpdateFontSize(int step)
{
    style.setCurrentFontSize(step);
    UpdateCss();
}

void VNAWidget::UpdateViewCss(VNAStyle newStyle)
{
    style.assign(newStyle);
    UpdateCss();
}

void VNAWidget::UpdateCss()
{
    // The combo-box sheet's %1 was turned into %2, so it shares the text font with labels and
    // inputs.
    const QString subText = style.getFont(QStringLiteral("FONT_SUBTEXT")).getCss();
    const QString text = style.getFont(QStringLiteral("FONT_TEXT")).getCss();
    const VNAWindowPalette palette(style);
    // One multi-argument arg(): a font text is never scanned again for placeholders.
    setStyleSheet(kPageSheet.arg(palette.buttonSheet(subText), text, CSS_CHECK_BOX.arg(subText),
                                 VNAWindowPalette::css(palette.input), VNAWindowPalette::css(palette.inputText)));
}
