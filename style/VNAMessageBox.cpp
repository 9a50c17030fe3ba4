/*
 * Shows a text with a configurable set of standard buttons and closes with accept or reject
 * according to the button's role. The constructor builds an empty box; setMessage has to supply
 * the text and buttons before it is run. The box also filters its own events so that the copy
 * shortcut puts its content on the clipboard.
 */
#include "VNAMessageBox.h"

#include "VNAStyleManager.h"
#include "VNAWindowPalette.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTextSheet = QStringLiteral("%1 color:white; background: transparent;");

} // namespace

VNAMessageBox::VNAMessageBox(QWidget* centerOn, QWidget* parent)
    : VNABaseMessageWindow(parent)
{
    initTitleBar();

    textLabel = createLinkLabel(QString());
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    textLabel->setWordWrap(false);
    mainLayout->addWidget(textLabel);

    buttonBox = new QDialogButtonBox(this);
    buttonBox->setCenterButtons(true);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    mainLayout->addWidget(buttonBox);

    initFooter(centerOn);
    // During construction a virtual call goes no further than this class, so a subclass that
    // overrides UpdateCss has to apply the style again itself.
    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());

    // Key presses that no child takes (Ctrl+C on a button) reach the box itself.
    installEventFilter(this);
}

void VNAMessageBox::setMessage(const QString& title, const QString& text, int buttons)
{
    titleLabel->setText(title);
    textLabel->setText(text);
    // Buttons and close button go together: 0 removes the buttons and disables closing by the
    // title bar, as for a box that code has to end.
    closeButton->setEnabled(buttons != 0);
    buttonBox->setStandardButtons(QDialogButtonBox::StandardButtons(buttons));
    buttonBox->setFocus();
}

void VNAMessageBox::setText(const QString& text)
{
    textLabel->setText(text);
}

bool VNAMessageBox::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, since only a key press may be treated as a QKeyEvent.
    // matches() follows the platform's own copy shortcut.
    if (watched == this && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        QStringList buttonTexts;
        for (QAbstractButton* button : buttonBox->buttons())
            buttonTexts << button->text();
        // text() returns the message as it was set, so any markup in it is copied too.
        QApplication::clipboard()->setText(QStringLiteral("Title:") + titleLabel->text() + QStringLiteral("\nText:")
                                           + textLabel->text() + QStringLiteral("\nButton(s):")
                                           + buttonTexts.join(QLatin1Char(',')));
    }
    // The event is passed on even after copying, so the base class still handles the key.
    return VNABaseMessageWindow::eventFilter(watched, event);
}

void VNAMessageBox::UpdateCss()
{
    VNABaseMessageWindow::UpdateCss();
    const QString font = style.getFont(QStringLiteral("FONT_TEXT")).getCss();
    // The constructor creates the label and the buttons one after the other, so either may still
    // be null if styling comes early.
    if (buttonBox)
        buttonBox->setStyleSheet(VNAWindowPalette(style).buttonSheet(font));
    if (textLabel)
        textLabel->setStyleSheet(kTextSheet.arg(font));
}
