/*
 * Lets the operator pick one row from a print list or an optional Excel list and leaves the choice
 * in public result fields. The two select slots switch one list off as they switch the other on,
 * and slotOkClicked reads the active one. The optional parts are fixed before InitInterface builds
 * the widgets; setContent then fills the print list and decides whether hints or an empty spacer
 * are shown. UpdateCss also supplies the Ok button, so styling is part of making the dialog
 * usable.
 */
#include "VNAGroupsSelectDialog.h"

#include "ChoiceListWidget.h"
#include "VNAStyleManager.h"
#include "VNAStyleSheets.h"
#include "VNAWindowPalette.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// %1 takes VNAFont::getCss(), whose text ends in a semicolon, so the next property can follow it
// directly. Of the two backgrounds the later one, #767678, wins.
const QString kLabelSheet = QStringLiteral(
    "max-height: 22px;%1color:white;background-color:#252527;margin: 10px 10px 0 10px;padding: 2px;"
    "background: #767678;max-width: 525px;");
const QString kCheckBoxSheet = QStringLiteral(
    "QCheckBox{    %1    color:white;    margin: 10px 10px 10px 10px;    padding: 2px;}QCheckBox::indicator{ "
    "color: white;border: 2px solid rgb(0, 90, 255); }QCheckBox::indicator:checked{ background-color: "
    "rgb(0, 167, 255); }QCheckBox::indicator:unchecked{ background-color: transparent; }");
const QString kPrintListSheet = QStringLiteral(
    "QWidget{    %1    color:white;    border: none; background: transparent;    max-width: 525px;    "
    "min-width: 525px;    margin: 0px 0px 0px 0px;     padding: 0px 10px 0px 10px;    min-height: 150px; }"
    "QListWidget:item{    color: white;}QListWidget:item::hover{    background: rgb(0, 167, 255);}"
    "QListWidget:item::selected{    background: rgb(0, 90, 255);}");
// This list gets a single row in InitInterface, so its height is capped at 65px, where the print
// list has a minimum of 150px.
const QString kExcelListSheet = QStringLiteral(
    "QWidget{    %1    color:white;    border: none; background: transparent;    max-width: 525px;    "
    "min-width: 525px;    margin: 0px 0px 0px 0px;     padding: 0px 10px 0px 10px;    min-height: 0px;     "
    "max-height: 65px; }QListWidget:item{    color: white;}QListWidget:item::hover{    background: rgb(0, 167, 255);}"
    "QListWidget:item::selected{    background: rgb(0, 90, 255);}");
const QString kHintSheet = QStringLiteral(
    "QWidget{   %1   color: white;   background-color:transparent;   margin-bottom: 4px;   padding: 10px;   "
    "min-height: 100px;   min-width: 525px;   max-width: 525px;}");
const QString kSpacerSheet = QStringLiteral("QWidget{    background-color:transparent;    min-height: 21px;}");

QLabel* makeCaption(QLabel* label)
{
    label->setAlignment(Qt::AlignCenter);
    label->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    return label;
}

} // namespace

VNAGroupsSelectDialog::VNAGroupsSelectDialog(QWidget* parent)
    : VNABaseMessageWindow(parent)
{
}

VNAGroupsSelectDialog::~VNAGroupsSelectDialog()
{
    // Deleting a child widget also takes it out of its parent's child list, so the base destructor
    // does not free it again. Both pointers are still null if InitInterface never ran, and
    // deleting null does nothing.
    delete printList;
    delete excelList;
}

void VNAGroupsSelectDialog::addDateOfIssueCheckBox()
{
    dateOfIssueCheckBox = new QCheckBox(tr("Date of Issue"), this);
    dateOfIssueCheckBox->setChecked(true);
    // clicked reports the user's clicks and not setChecked, so dateOfIssueChecked is set by hand
    // below to match the ticked box.
    connect(dateOfIssueCheckBox, &QCheckBox::clicked, this, &VNAGroupsSelectDialog::slotSetCheckBoxDateOfIssueChecked);
    dateOfIssueEnabled = true;
    dateOfIssueChecked = true;
}

void VNAGroupsSelectDialog::setExcelEnabled(bool enabled)
{
    // InitInterface creates the Excel widgets from this flag, and the print slot and UpdateCss
    // then use excelList on the strength of the flag alone. Turning it on after InitInterface
    // would leave them with a null pointer.
    excelEnabled = enabled;
}

void VNAGroupsSelectDialog::InitInterface(QWidget* centerOn)
{
    initTitleBar();
    titleLabel->setText(tr("Select a print mode"));
    mainLayout->setSpacing(0);

    printLabel = makeCaption(createLinkLabel(QString(), this));
    if (excelEnabled) {
        excelLabel = makeCaption(createLinkLabel(tr("Select an Excel export"), this));
        // The 1 is this list's kind, which slotOkClicked copies to resultKind; the print list
        // below gets 0.
        excelList = new ChoiceListWidget(1, this);
        excelList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Without a focus policy, a click on a row does not pull the keyboard focus away from the
        // buttons.
        excelList->setFocusPolicy(Qt::NoFocus);
        connect(excelList, &QListWidget::itemClicked, this, &VNAGroupsSelectDialog::slotSelectExcelItem);
        mainLayout->addWidget(excelLabel);
        mainLayout->addWidget(excelList);
    }
    printList = new ChoiceListWidget(0, this);
    printList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    printList->setFocusPolicy(Qt::NoFocus);
    connect(printList, &QListWidget::itemClicked, this, &VNAGroupsSelectDialog::slotSelectPrintItem);
    mainLayout->addWidget(printLabel);
    mainLayout->addWidget(printList);

    buttonBox = new QDialogButtonBox(this);
    buttonBox->setCenterButtons(true);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &VNAGroupsSelectDialog::slotOkClicked);

    hintLabel = new QLabel(this);
    hintLabel->setWordWrap(true);
    hintLabel->setAlignment(Qt::AlignJustify);
    hintLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Connected here so that the first hint, which setContent may emit at once, already reaches
    // the label.
    connect(this, &VNAGroupsSelectDialog::signalSetHint, hintLabel, &QLabel::setText);
    spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    spacer->setStyleSheet(kSpacerSheet);

    mainLayout->addStretch();
    mainLayout->addWidget(hintLabel);
    mainLayout->addWidget(spacer);
    // The check box already exists at this point; only its place above the buttons is settled
    // here.
    if (dateOfIssueEnabled)
        mainLayout->addWidget(dateOfIssueCheckBox);
    mainLayout->addWidget(buttonBox);

    windowWidth = 620;
    windowHeight = 300;
    initFooter(centerOn);

    if (excelEnabled)
        excelList->addItem(tr("Export to Excel"));
    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
}

void VNAGroupsSelectDialog::setContent(const QString& title, const QStringList& names, const QStringList& newHints)
{
    printLabel->setText(title);
    hints = newHints;
    // addItems appends while hints is replaced, so rows and hints match by index only if the list
    // was empty before.
    printList->addItems(names);
    // Selecting only highlights the row. Ok goes by the list's active flag, which
    // slotSelectPrintItem sets.
    if (printList->count() > 0)
        printList->item(0)->setSelected(true);
    hintsEnabled = !hints.isEmpty();
    // Hint label and spacer take turns: exactly one of them is left visible to fill the room above
    // the buttons.
    hintLabel->setVisible(hintsEnabled);
    spacer->setVisible(!hintsEnabled);
    // Calls the click slot directly, so with hints the first row is activated, its hint is shown
    // and Ok works without a click.
    if (hintsEnabled && printList->count() > 0)
        slotSelectPrintItem(printList->item(0));
    // UpdateCss gives hintLabel its sheet only when hints is filled, which was not yet so when
    // InitInterface applied the style.
    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
}

void VNAGroupsSelectDialog::slotSelectPrintItem(QListWidgetItem* item)
{
    // The other list is switched off first, so that at most one list is active when Ok is pressed.
    if (excelEnabled)
        excelList->deactivate();
    // Activation has to precede the hint, because the hint is looked up by activeRow.
    printList->activate(printList->row(item));
    // A row without a hint shows an empty hint.
    if (hintsEnabled)
        emit signalSetHint(hints.value(printList->activeRow));
}

void VNAGroupsSelectDialog::slotSelectExcelItem(QListWidgetItem* item)
{
    printList->deactivate();
    excelList->activate(excelList->row(item));
    if (hintsEnabled)
        emit signalSetHint(
            tr("Export Tessara report to .csv file that can be viewed using Excel or some similar software."));
}

void VNAGroupsSelectDialog::slotSetCheckBoxDateOfIssueChecked(bool checked)
{
    dateOfIssueChecked = checked;
}

void VNAGroupsSelectDialog::slotOkClicked()
{
    // Stays null while neither list is active; Ok then returns and leaves the dialog open.
    ChoiceListWidget* chosen = nullptr;
    if (printList && printList->active)
        chosen = printList;
    else if (excelEnabled && excelList && excelList->active)
        chosen = excelList;
    if (!chosen)
        return;
    // The results are stored before accept() ends exec, so the caller finds them ready. The Excel
    // list's only row is 0, so an Excel choice gives kind 1 and row 0.
    resultKind = chosen->kind;
    resultRow = chosen->activeRow;
    accept();
}

void VNAGroupsSelectDialog::UpdateCss()
{
    VNABaseMessageWindow::UpdateCss();
    // Until InitInterface has created the print list there is nothing of this class to style, and
    // the label and button pointers below are null.
    if (!printList)
        return;
    const QString font = style.getFont(QStringLiteral("FONT_TEXT")).getCss();
    printLabel->setStyleSheet(kLabelSheet.arg(font));
    if (excelLabel)
        excelLabel->setStyleSheet(kLabelSheet.arg(font));
    buttonBox->setStyleSheet(VNAWindowPalette(style).buttonSheet(font) + CSS_DIALOG_BUTTON_MARGIN);
    if (dateOfIssueEnabled)
        dateOfIssueCheckBox->setStyleSheet(kCheckBoxSheet.arg(font));
    printList->setStyleSheet(kPrintListSheet.arg(font));
    printList->verticalScrollBar()->setStyleSheet(CSS_SCROLL_BAR_VERTICAL);
    if (excelEnabled) {
        excelList->setStyleSheet(kExcelListSheet.arg(font));
        excelList->verticalScrollBar()->setStyleSheet(CSS_SCROLL_BAR_VERTICAL);
    }
    // Without hints the label is hidden, so it needs no sheet.
    if (!hints.isEmpty())
        hintLabel->setStyleSheet(kHintSheet.arg(font));
    // The button box is created empty and gets its Ok button here. The focus follows, since the
    // call replaces the standard buttons.
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    buttonBox->setFocus(Qt::OtherFocusReason);
}
