#pragma once

#include "VNABaseMessageWindow.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Asks for one line of text. OK closes the dialog only when the field is not empty; the text
// is handed back as typed, blanks included.
class VNAInputBox : public VNABaseMessageWindow
{
    Q_OBJECT

public:
    VNAInputBox(QWidget* centerOn, const QString& title, const QString& prompt, QWidget* parent = nullptr);
    ~VNAInputBox() override;

    QString getText() const;

private:
    void acceptIfNotEmpty();

    QLabel* promptLabel = nullptr;
    QLineEdit* lineEdit = nullptr;
    QLabel* errorLabel = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
