/*
 * Offers two lists, devices and manuals, and acts on the one row chosen between them. The select
 * slots keep the lists mutually exclusive; slotOkClicked then sends a device row to the core for
 * printing or a manual's stored URL to the desktop. InitInterface has to run before the dialog is
 * shown, since it creates and fills both lists. The core pointer may be null, in which case no
 * devices are listed and nothing is printed.
 */
#include "VNAInstruction.h"

#include "ChoiceListWidget.h"
#include "DialogRunner.h"
#include "Helpers.h"
#include "Settings.h"
#include "TessaraCore.h"
#include "VNAMessageBox.h"
#include "VNAStyleManager.h"
#include "VNAStyleSheets.h"
#include "VNAWindowPalette.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidgetItem>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The font text replaces %1 and brings its own closing semicolon, so color can follow without a
// separator.
const QString kLabelSheet = QStringLiteral(
    "max-height: 22px;%1color:white;background-color:#252527;margin: 10px 10px 0 10px;padding: 2px;"
    "background: #767678;max-width: 600px;");
const QString kDeviceListSheet = QStringLiteral(
    "QWidget{    %1    color:white;    border: none; background: transparent;    max-width: 600px;    "
    "min-width: 600px;    margin: 0px 0px 0px 0px;     padding: 0px 10px 0px 10px;    min-height: 110px; }"
    "QListWidget:item{    color: white;}QListWidget:item::hover{    background: rgb(0, 167, 255);}"
    "QListWidget:item::selected{    background: rgb(0, 90, 255);}");
const QString kManualListSheet = QStringLiteral(
    "QWidget{    %1    color:white;    border: none; background: transparent;    max-width: 600px;    "
    "min-width: 600px;    margin: 0px 0px 0px 0px;     padding: 0px 10px 0px 10px;    min-height: 0px;     "
    "max-height: 50px; }QListWidget:item{    color: white;}QListWidget:item::hover{    background: rgb(0, 167, 255);}"
    "QListWidget:item::selected{    background: rgb(0, 90, 255);}");
const QString kSpacerSheet = QStringLiteral("QWidget{    background-color:transparent;    min-height: 21px;}");

QLabel* makeCaption(QLabel* label)
{
    label->setAlignment(Qt::AlignCenter);
    label->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    return label;
}

// kind is what slotOkClicked later uses to tell the lists apart: 0 prints a device's instruction,
// any other value opens a manual. Leaving out the focus policy keeps row clicks from moving the
// keyboard focus.
ChoiceListWidget* makeList(int kind, QSizePolicy::Policy policy, QWidget* parent)
{
    auto* list = new ChoiceListWidget(kind, parent);
    list->setSizePolicy(policy, policy);
    list->setFocusPolicy(Qt::NoFocus);
    return list;
}

} // namespace

VNAInstruction::VNAInstruction(TessaraCore* core, QWidget* parent)
    : VNABaseMessageWindow(parent)
    , core(core)
{
}

VNAInstruction::~VNAInstruction()
{
    // The lists are children of this dialog, and Qt unregisters a child when it is deleted, so the
    // base class does not delete them twice. If InitInterface never ran, both are null and nothing
    // happens.
    delete deviceList;
    delete instructionList;
}

void VNAInstruction::InitInterface(QWidget* centerOn)
{
    initTitleBar();
    titleLabel->setText(tr("Instruction"));

    deviceLabel = makeCaption(createLinkLabel(tr("Select a device for printing instruction"), this));
    instructionLabel = makeCaption(createLinkLabel(tr("Select an instruction for openning"), this));

    buttonBox = new QDialogButtonBox(this);
    buttonBox->setCenterButtons(true);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &VNAInstruction::slotOkClicked);

    deviceList = makeList(0, QSizePolicy::Expanding, this);
    instructionList = makeList(1, QSizePolicy::Preferred, this);
    connect(deviceList, &QListWidget::itemClicked, this, &VNAInstruction::slotSelecDeviceItem);
    connect(instructionList, &QListWidget::itemClicked, this, &VNAInstruction::slotSelecInstructiontItem);

    spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    spacer->setStyleSheet(kSpacerSheet);

    mainLayout->setSpacing(0);
    // The manuals come first on screen although the device widgets were created first; the order
    // of the addWidget calls decides the position.
    mainLayout->addWidget(instructionLabel);
    mainLayout->addWidget(instructionList);
    mainLayout->addWidget(deviceLabel);
    mainLayout->addWidget(deviceList);
    mainLayout->addStretch();
    mainLayout->addWidget(spacer);
    mainLayout->addWidget(buttonBox);

    windowWidth = 620;
    windowHeight = 326;
    initFooter(centerOn);

    // Row numbers go back to the core unchanged in printInstruction, so the list has to keep the
    // order in which the core returned the models. Sorting or filtering it would print the wrong
    // instruction.
    if (core)
        deviceList->addItems(core->getListDevices(true, true, true, true));

    // The files lie in the program folder; a translation may name other files for its language.
    const Settings* settings = core ? core->getSettings() : nullptr;
    // With neither a core nor its settings at hand, the folder comes from Helpers, so the manuals
    // are listed even when the device list is empty.
    const QString folder = settings ? settings->getExecPath() : Helpers::programFolder();
    const QList<QPair<QString, QString>> manuals{
        {tr("Tessara User Manual"), tr("/UserManual_EN.chm")},
        {tr("Tessara Waveguide Verification Method Manual"), tr("/WGVerificationMethodManual.pdf")},
    };
    for (const auto& manual : manuals) {
        // Passing the list to the constructor appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(manual.first, instructionList);
        item->setData(Qt::UserRole, QUrl::fromLocalFile(folder + manual.second).toString());
    }

    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
}

void VNAInstruction::slotSelecDeviceItem(QListWidgetItem* item)
{
    // Clearing the other list first keeps the choice single; slotOkClicked looks at the device
    // list first and would prefer it if both were active.
    instructionList->deactivate();
    deviceList->activate(deviceList->row(item));
}

void VNAInstruction::slotSelecInstructiontItem(QListWidgetItem* item)
{
    deviceList->deactivate();
    instructionList->activate(instructionList->row(item));
}

void VNAInstruction::slotOkClicked()
{
    ChoiceListWidget* chosen = nullptr;
    if (deviceList && deviceList->active)
        chosen = deviceList;
    else if (instructionList && instructionList->active)
        chosen = instructionList;
    // Nothing chosen yet: the dialog stays open and waits for a click.
    if (!chosen)
        return;
    if (chosen->kind == 0) {
        printInstruction(chosen->activeRow);
    } else if (QListWidgetItem* item = chosen->item(chosen->activeRow)) {
        // toString() can leave characters such as spaces unencoded in the stored text, and
        // tolerant parsing accepts them.
        openManual(QUrl(item->data(Qt::UserRole).toString(), QUrl::TolerantMode));
    }
    // Reached after printing as well as after opening, and only once that action has returned. It
    // is close() and not accept(), so the caller does not learn from exec whether something was
    // chosen.
    close();
}

void VNAInstruction::openManual(const QUrl& url)
{
    // The manuals are not always installed with the program, and a desktop handler given a
    // missing file may fail without a word: the operator is told which file to put where.
    const QFileInfo file(url.toLocalFile());
    // Only local files can be checked on disk; a URL of another kind goes straight to the desktop.
    // isFile() is also false for a folder of that name.
    if (url.isLocalFile() && !file.isFile()) {
        const QString folder = QDir::toNativeSeparators(file.absolutePath());
        qWarning().noquote() << QStringLiteral("VNAInstruction: the manual %1 is missing").arg(file.absoluteFilePath());
        // The box lives on the stack and gets no parent, so no parent will try to delete it; the
        // first argument only says what to centre it on.
        VNAMessageBox box(parentWidget() ? parentWidget() : this, nullptr);
        // The message is shown as rich text, so names are escaped to keep characters such as & or
        // < from being read as markup. Both names are filled in by one arg call, so a percent sign
        // in the file name cannot disturb the second.
        box.setMessage(tr("Information"),
                       tr("The manual cannot be opened: the file %1 is not in the folder %2.")
                           .arg(file.fileName().toHtmlEscaped(), folder.toHtmlEscaped()),
                       int(QDialogButtonBox::Ok));
        box.setModal(true);
        DialogRunner::current()->exec(box);
        return;
    }
    QDesktopServices::openUrl(url);
}

void VNAInstruction::printInstruction(int row)
{
    qDebug().noquote() << QStringLiteral("VNAInstruction::printInstruction(): win result: %1").arg(row);
    // Without a core the row is logged and nothing else happens.
    if (core)
        core->printInstruction(row);
}

void VNAInstruction::UpdateCss()
{
    VNABaseMessageWindow::UpdateCss();
    // The device list stands for the whole interface here: while it is null, InitInterface has not
    // built the widgets used below.
    if (!deviceList)
        return;
    const QString font = style.getFont(QStringLiteral("FONT_TEXT")).getCss();
    deviceLabel->setStyleSheet(kLabelSheet.arg(font));
    instructionLabel->setStyleSheet(kLabelSheet.arg(font));
    buttonBox->setStyleSheet(VNAWindowPalette(style).buttonSheet(font) + CSS_DIALOG_BUTTON_MARGIN);
    deviceList->setStyleSheet(kDeviceListSheet.arg(font));
    instructionList->setStyleSheet(kManualListSheet.arg(font));
    deviceList->verticalScrollBar()->setStyleSheet(CSS_SCROLL_BAR_VERTICAL);
    instructionList->verticalScrollBar()->setStyleSheet(CSS_SCROLL_BAR_VERTICAL);
    // The Ok button first appears here, not in InitInterface; the focus is set afterwards because
    // the button is created anew.
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    buttonBox->setFocus(Qt::OtherFocusReason);
}
