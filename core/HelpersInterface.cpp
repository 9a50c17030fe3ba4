// Helpers: messages, progress dialogs, web views and layouts.

#include "HelpersInterface.h"

#include "VNAMessageBox.h"
#include "VNAStyleManager.h"
#include "VNAStyleSheets.h"
#include "VNAWindowPalette.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QProgressDialog>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebSettings>

// ============================================================================
// Interface helpers: messages, progress dialogs, web views, layouts
// ============================================================================

int Helpers::ShowMsg(QObject *centerOn, const QString &title, const QString &text,
                     QFlags<QDialogButtonBox::StandardButton> buttons)
{
    // The cast gives null both for a null `centerOn` and for an object that is no widget. The box
    // lives on the stack, which is enough because exec() returns only after it is closed.
    VNAMessageBox box(qobject_cast<QWidget *>(centerOn));
    box.setMessage(title, text, int(buttons));
    return box.exec();
}

// Needs a valid dialog that has no layout yet and is meant to be called once for each: every call
// builds a new set of widgets, and Qt refuses a second layout on the same widget. The widgets are
// children of the dialog or of its tool bar and are deleted with them.
void Helpers::ConfigProgressDialog(QProgressDialog *dialog)
{
    dialog->setStyleSheet(CSS_PROGRESS_DIALOG);

    QDialogButtonBox *buttonBox = new QDialogButtonBox(dialog);
    // The sheet is a string built from the style in force at this moment, so a later change of
    // style does not alter it.
    buttonBox->setStyleSheet(VNAWindowPalette(VNAStyleManager::instance()->getCurrentStyle())
                                 .buttonSheet(QStringLiteral("font-family:Calibri;font:14px;"))
                             + CSS_PROGRESS_BUTTON_MARGIN);
    buttonBox->setCenterButtons(true);
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel);
    buttonBox->setFocus();
    // Cancel does what the title bar's close button does
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QProgressDialog::cancel);

    QLabel *title = new QLabel(QCoreApplication::translate("Helpers", "Information"), dialog);
    title->setStyleSheet(CSS_PROGRESS_TITLE);
    // The expanding spacer takes up the free width between the title and the close button, which
    // pushes the button to the far end of the bar. It therefore has to be added between the two.
    QWidget *spacer = new QWidget(dialog);
    spacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    spacer->setStyleSheet(CSS_PROGRESS_SPACER);
    QToolBar *toolBar = new QToolBar(dialog);
    toolBar->setStyleSheet(CSS_PROGRESS_TITLE_BAR);
    toolBar->setMovable(false);
    toolBar->addWidget(title);
    toolBar->addWidget(spacer);

    QToolButton *closeButton = new QToolButton(toolBar);
    QIcon icon;
    icon.addFile(QStringLiteral(":/image/close.png"), QSize(), QIcon::Normal);
    icon.addFile(QStringLiteral(":/image/close_selected.png"), QSize(), QIcon::Active);
    closeButton->setIcon(icon);
    closeButton->setToolTip(QCoreApplication::translate("Helpers", "close"));
    closeButton->setStyleSheet(CSS_PROGRESS_CLOSE_BUTTON);
    toolBar->addWidget(closeButton);
    QObject::connect(closeButton, &QToolButton::clicked, dialog, &QProgressDialog::cancel);

    QLabel *label = new QLabel(QCoreApplication::translate("Helpers", "Creating report..."), dialog);
    label->setStyleSheet(CSS_PROGRESS_LABEL);
    QProgressBar *bar = new QProgressBar(dialog);

    // Constructing the layout with the dialog installs it. The widgets stack in the order they are
    // added, and the zero margins let the title bar reach the edges.
    QVBoxLayout *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(buttonBox);

    // The dialog takes ownership of both widgets and drops its built-in ones. From here on its
    // setLabelText() and setValue() act on these two.
    dialog->setLabel(label);
    dialog->setBar(bar);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Only the lower end of the range is set here; the maximum is left to the caller.
    dialog->setMinimum(0);
}

// Help pages are the program's own, yet they need neither plug-ins, Java, windows of their own
// nor the clipboard, so those stay off; the inspector is for debugging sessions only.
void Helpers::WebViewSettings(QWebSettings *settings, bool developerExtras)
{
    // These three setters are static and act on the whole process, so they change every web view
    // and not just the owner of `settings`. The attributes further down belong to the object
    // passed in.
    QWebSettings::setMaximumPagesInCache(0);
    QWebSettings::setObjectCacheCapacities(0, 0, 0);
    QWebSettings::setIconDatabasePath(QString());

    settings->setAttribute(QWebSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebSettings::PluginsEnabled, false);
    settings->setAttribute(QWebSettings::AutoLoadImages, true);
    settings->setAttribute(QWebSettings::JavaEnabled, false);
    settings->setAttribute(QWebSettings::PrivateBrowsingEnabled, true);
    settings->setAttribute(QWebSettings::LocalStorageEnabled, true);
    settings->setAttribute(QWebSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebSettings::DeveloperExtrasEnabled, developerExtras);
    settings->setAttribute(QWebSettings::OfflineWebApplicationCacheEnabled, true);

    // This also works on the whole process: whatever other views have in the memory caches is
    // dropped too.
    QWebSettings::clearMemoryCaches();
    QWebSettings::setMaximumPagesInCache(0);
}

// The layout is empty afterwards, so a second call on it returns at the count test and cannot
// reverse the first. To switch the same widgets again, the caller has to fill the layout anew or
// address the widgets directly.
void Helpers::setVisibleLayout(QLayout *layout, bool visible)
{
    if (!layout || layout->count() == 0)
        return;
    // takeAt(0) hands over the first item and moves the rest up, so the index stays 0 until null
    // ends the loop. Ownership of the item passes to this code.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            qDebug().noquote() << QStringLiteral("setting") << widget->objectName() << (visible ? "true" : "false");
            widget->setVisible(visible);
            delete item;
        } else if (QLayout *nested = item->layout()) {
            // A nested layout is its own layout item, so `item` and `nested` are the same object.
            // Deleting the item here, as the other branches do, would destroy the layout.
            setVisibleLayout(nested, visible);
            // Taken out of the layout, it stays owned by it as a plain child.
            nested->setParent(layout);
        } else {
            delete item;
        }
    }
}

// The match is exact and sensitive to case, so "typeN" gives an empty string just as an unknown
// connector does.
QString Helpers::localizeAcmConnector(const QString &connector)
{
    if (connector == QLatin1String("TypeN"))
        return QCoreApplication::translate("Helpers", "Type N");
    if (connector == QLatin1String("3_5mm"))
        return QCoreApplication::translate("Helpers", "3.5 mm");
    return QString();
}

int Helpers::createRCC_resources()
{
    return 0;
}
