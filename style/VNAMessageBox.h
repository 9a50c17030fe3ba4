#pragma once

#include "VNABaseMessageWindow.h"

class QDialogButtonBox;
class QLabel;

// The system's message window: a title, a rich text (links open in the browser) and standard
// buttons. exec() gives 1 for an accept or yes button and 0 for a reject or no button, the
// close button or Escape; buttons of other roles (Apply, Help, ...) close nothing.
//
// Ctrl+C while the box has the focus copies its title, text and button texts.
class VNAMessageBox : public VNABaseMessageWindow
{
    Q_OBJECT

public:
    explicit VNAMessageBox(QWidget* centerOn, QWidget* parent = nullptr);

    // `buttons`: QDialogButtonBox standard buttons; without any the close button is disabled.
    void setMessage(const QString& title, const QString& text, int buttons);
    void setText(const QString& text);

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void UpdateCss() override;

protected:
    QLabel* textLabel = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
