/*
 * Shows a list of entries and, when hints are given, a text below the list that follows the chosen
 * row. InitInterface creates the widgets, setContent fills them through fill, and a row change in
 * the list runs slotSelectItem, which records the row, sends the hint to its label and tells
 * listeners. The style sheets are applied in UpdateCss, which the setContent overloads trigger
 * once the texts are in place.
 */
#include "VNASelectDialog.h"

#include "Localizator.h"
#include "VNAStyleManager.h"
#include "VNAStyleSheets.h"
#include "VNAWindowPalette.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// In this sheet and in those for the list and the hint, %1 takes the font's CSS in UpdateCss.
const QString kTitleSheet = QStringLiteral(
    "max-height: 22px;%1color:white;background-color:#252527;margin: 10px 10px 0 10px;padding: 2px;"
    "background: #767678;max-width: 600px;");
const QString kListSheet = QStringLiteral(
    "QWidget{    %1    color:white;    border: none; background: transparent;    max-width: 600px;    "
    "min-width: 600px;    margin: 0px 0px 0px 0px;     padding: 0px 10px 0px 10px;    min-height: 150px; }"
    "QListWidget:item{    color: white;}QListWidget:item::hover{    background: rgb(0, 167, 255);}"
    "QListWidget:item::selected{    background: rgb(0, 90, 255);}");
const QString kHintSheet = QStringLiteral(
    "QWidget{   %1   color: white;   background-color:transparent;   margin-bottom: 4px;   padding: 10px;   "
    "min-height: 200px;   min-width: 590px;   max-width: 590px;}");
const QString kSpacerSheet = QStringLiteral("QWidget{    background-color:transparent;    min-height: 21px;}");

} // namespace

VNASelectDialog::VNASelectDialog(QWidget* parent)
    : VNABaseMessageWindow(parent)
{
}

VNASelectDialog::~VNASelectDialog() = default;

void VNASelectDialog::InitInterface(QWidget* centerOn)
{
    initTitleBar();

    textLabel = createLinkLabel(QString(), this);
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    buttonBox = new QDialogButtonBox(this);
    buttonBox->setCenterButtons(true);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);

    listWidget = new QListWidget(this);
    listWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The list takes no keyboard focus, which leaves it with the button box that UpdateCss
    // focuses.
    listWidget->setFocusPolicy(Qt::NoFocus);
    connect(listWidget, &QListWidget::currentRowChanged, this, &VNASelectDialog::slotSelectItem);

    hintLabel = new QLabel(this);
    hintLabel->setWordWrap(true);
    hintLabel->setAlignment(Qt::AlignJustify);
    hintLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    hintLabel->hide();
    connect(this, &VNASelectDialog::signalSetHint, hintLabel, &QLabel::setText);

    // The spacer fills the place of the hint label; setContent with hints shows one of the two and
    // hides the other.
    spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    spacer->setStyleSheet(kSpacerSheet);

    mainLayout->setSpacing(0);
    mainLayout->addWidget(textLabel);
    mainLayout->addWidget(listWidget);
    mainLayout->addStretch();
    mainLayout->addWidget(hintLabel);
    mainLayout->addWidget(spacer);
    mainLayout->addWidget(buttonBox);

    windowWidth = 620;
    windowHeight = 326;
    initFooter(centerOn);
}

void VNASelectDialog::fill(const QString& title, const QStringList& items)
{
    titleLabel->setText(title);
    textLabel->setText(title);
    listWidget->addItems(items);
    // Selecting the item highlights it but does not make it the current row, so currentRowChanged
    // stays silent and selectedRow keeps its initial 0.
    if (listWidget->count() > 0)
        listWidget->item(0)->setSelected(true);
}

void VNASelectDialog::setContent(const QString& title, const QStringList& items)
{
    fill(title, items);
    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
}

void VNASelectDialog::setContent(const Tools::Localizator& localizer, const QString& title, const QStringList& items,
                                 const QStringList& hints)
{
    QStringList localizedItems;
    for (const QString& item : items)
        localizedItems << localizer.localize(item);
    this->hints.clear();
    for (const QString& hint : hints)
        this->hints << localizer.localize(hint);

    fill(title, localizedItems);

    // The flag is set only after the hints are stored, because slotSelectItem reads them as soon
    // as it is true.
    hintsEnabled = !this->hints.isEmpty();
    hintLabel->setVisible(hintsEnabled);
    spacer->setVisible(!hintsEnabled);
    // No row change has fired for the preselected entry, so its hint is shown by calling the slot
    // directly.
    if (hintsEnabled)
        slotSelectItem(0);

    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
}

void VNASelectDialog::slotSelectItem(int num_str)
{
    selectedRow = num_str;
    // value() gives an empty string for a row without a hint: with two hints for three items,
    // choosing row 2 clears the label.
    if (hintsEnabled)
        emit signalSetHint(hints.value(num_str));
    // Sent after selectedRow is updated, so a listener can read the new row or text at once.
    emit signalSelectedItemChanged();
}

QString VNASelectDialog::getSelectedText() const
{
    // A row outside the list yields a null item and so an empty text. With the localising
    // overload, the text returned is the translated one, not the key passed in.
    const QListWidgetItem* item = listWidget ? listWidget->item(selectedRow) : nullptr;
    return item ? item->text() : QString();
}

void VNASelectDialog::UpdateCss()
{
    VNABaseMessageWindow::UpdateCss();
    // Before InitInterface there are no widgets to style; the list pointer stands for all those
    // used below.
    if (!listWidget)
        return;
    const QString font = style.getFont(QStringLiteral("FONT_TEXT")).getCss();
    textLabel->setStyleSheet(kTitleSheet.arg(font));
    buttonBox->setStyleSheet(VNAWindowPalette(style).buttonSheet(font) + CSS_DIALOG_BUTTON_MARGIN);
    listWidget->setStyleSheet(kListSheet.arg(font));
    listWidget->verticalScrollBar()->setStyleSheet(CSS_SCROLL_BAR_VERTICAL);
    if (!hints.isEmpty())
        hintLabel->setStyleSheet(kHintSheet.arg(font));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    buttonBox->setFocus(Qt::OtherFocusReason);
}
