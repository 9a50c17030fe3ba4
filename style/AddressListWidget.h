#pragma once

#include "VNAWidget.h"

#include <QRegExp>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;

// The settings page "Address list": the analyzers' network addresses, each "ip:port". The
// first entry can never be deleted; an empty stored list is replaced by "127.0.0.1:5025" at
// once.
class AddressListWidget : public VNAWidget
{
    Q_OBJECT

public:
    AddressListWidget(const QString& title, TessaraCore* core, QWidget* parent = nullptr);

public slots:
    void applyAll();
    QStringList getAllAddresses() const;
    void UpdateCss() override;
    void slotSelectItem(int row);
    void slotAddButtonClicked();
    void slotDeleteButtonClicked();

protected:
    QVBoxLayout* pageLayout = nullptr;
    QPushButton* deleteButton = nullptr;
    QLineEdit* ipEdit = nullptr;
    QLineEdit* portEdit = nullptr;
    QListWidget* addressList = nullptr;
    QRegExp ipPattern;
    QRegExp portPattern;

private:
    void loadAddresses();
};
