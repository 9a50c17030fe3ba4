/*
 * Passes a name and a function into a dialog at construction and reads both back through const
 * getters; UpdateCss is the styling hook it shares with the other message windows here.
 */
#pragma once

#include "VNABaseMessageWindow.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Asks for the operator's name and function (at most 20 characters each).
class VNAEditUserName : public VNABaseMessageWindow
{
    Q_OBJECT

public:
    VNAEditUserName(QWidget* centerOn, const QString& name, const QString& function, QWidget* parent = nullptr);

    QString getName() const;
    QString getFunction() const;

public slots:
    void UpdateCss() override;

protected:
    QDialogButtonBox* buttonBox = nullptr;
    QLineEdit* nameEdit = nullptr;
    QLineEdit* functionEdit = nullptr;
    QLabel* nameLabel = nullptr;
    QLabel* functionLabel = nullptr;
};
