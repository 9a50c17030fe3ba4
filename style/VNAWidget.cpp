#include "VNAWidget.h"

#include "TessaraCore.h"
#include "VNAStyleManager.h"
#include "VNAStyleSheets.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kTitleSheet = QStringLiteral(
    "QLabel{ min-height: 40px; max-height: 40px; background-color: #767678; margin: 0px; padding: 0px;}");

// %1 the sub-text font, %2 the text font, %3 the check-box sheet
const QString kPageSheet = QStringLiteral(
    "QWidget{background-color:#373738;}QPushButton{   text-align:center;   %1   font-style:normal;   height: 35px;   "
    "width: 100px;   color: white;   border: 0px;   background: rgb(0,90,255);   padding:0 0px 0 0px;   "
    "margin:0px 0px 0px 0px;   outline: none}QPushButton:hover{   background: rgb(0, 167, 255);}"
    "QPushButton:pressed{   background: rgb(0, 90, 255);}QPushButton:disabled{   background: #373738;}"
    "QDialogButtonBox QPushButton{   text-align:center;   %1   font-style:normal;   height: 35px;   width: 100px;   "
    "color: white;   border: 0px;   background: rgb(0,90,255);   padding:0 0px 0 0px;   margin:0px 0px 0px 0px;   "
    "outline: none}QLabel{   %2   color:white;   background-color: transparent;   margin:5%;}"
    "QSpinBox, QLineEdit, QTextEdit{   background:#A0A0A0;   %2   color:white;   border:0px solid;}"
    ) + CSS_COMBO_BOX.arg(QStringLiteral("%2")) + QStringLiteral("%3");

} // namespace

VNAWidget::VNAWidget(TessaraCore* core, QWidget* parent)
    : QWidget(parent)
    , core(core)
    , settings(core ? core->getSettings() : nullptr)
{
    VNAStyleManager* manager = VNAStyleManager::instance();
    connect(manager, SIGNAL(signalUpdateCurrentFont(int)), this, SLOT(UpdateFontSize(int)));
    connect(manager, SIGNAL(signalUpdateStyle(VNAStyle)), this, SLOT(UpdateViewCss(VNAStyle)));

    mainLayout = new QVBoxLayout();
    mainLayout->setContentsMargins(0, 0, 0, 0);
    setLayout(mainLayout);
}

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
    const QString subText = style.getFont(QStringLiteral("FONT_SUBTEXT")).getCss();
    const QString text = style.getFont(QStringLiteral("FONT_TEXT")).getCss();
    // One multi-argument arg(): a font text is never scanned again for placeholders.
    setStyleSheet(kPageSheet.arg(subText, text, CSS_CHECK_BOX.arg(subText)));
}
