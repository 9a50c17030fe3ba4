#pragma once

#include "VNABaseMessageWindow.h"

#include <QVariantMap>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Asks for the user name and password of the report database (at most 100 characters each).
// The password is shown as echo only and is never logged.
class VNAPasswordBox : public VNABaseMessageWindow
{
    Q_OBJECT

public:
    explicit VNAPasswordBox(QWidget* centerOn, QWidget* parent = nullptr);

    // The focus goes to the user-name field when `userName` is empty, else to the password.
    void setContent(const QString& title, const QString& userName, int buttons);
    // "username" and "password"
    QVariantMap getCredentials() const;

public slots:
    void UpdateCss() override;

protected:
    QLineEdit* userEdit = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QLabel* userLabel = nullptr;
    QLabel* passwordLabel = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
