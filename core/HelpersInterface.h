#pragma once

#include "Helpers.h"

#include <QDialogButtonBox>
#include <QFlags>
#include <QObject>
#include <QString>

class QLayout;
class QProgressDialog;
class QWebSettings;

// The interface helpers of Helpers: they show or dress widgets, so only the
// windows, the pages and the application object include this header.
namespace Helpers {

// ------------------------------------------------------------------------
// Interface helpers: messages, progress dialogs, web views, layouts
// ------------------------------------------------------------------------

// Shows a message box centred on `centerOn` (a widget) and waits: 1 when the operator
// accepted, 0 when rejected or closed. With no buttons only Escape closes it.
int ShowMsg(QObject *centerOn, const QString &title, const QString &text,
            QFlags<QDialogButtonBox::StandardButton> buttons);
// Dresses a progress dialog in the system's dark look with its own title bar; the close
// and Cancel buttons both cancel it. Its label becomes "Creating report...".
void ConfigProgressDialog(QProgressDialog *dialog);
// Settings of a help view: scripts, images, local storage and the offline cache on, no page
// cache; plug-ins, Java, script-opened windows and clipboard access off; the developer
// tools only when `developerExtras` (the web-debug switch) is set.
void WebViewSettings(QWebSettings *settings, bool developerExtras = false);
// Shows or hides every widget of `layout` and of the layouts within it, taking the items
// out: widget and spacer items are deleted (never the widgets), nested layouts are emptied
// and stay children of the layout they were taken from.
void setVisibleLayout(QLayout *layout, bool visible);
// Display text of a calibration module's connector type: "TypeN", "3_5mm"; else empty.
QString localizeAcmConnector(const QString &connector);
int createRCC_resources();

} // namespace Helpers
