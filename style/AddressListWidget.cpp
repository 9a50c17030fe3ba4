#include "AddressListWidget.h"

#include "Settings.h"
#include "VNAStyleManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const QString kDefaultAddress = QStringLiteral("127.0.0.1:5025");
const QString kButtonSheet = QStringLiteral("QPushButton{ max-width: 100px; }");

// Four decimal octets of 0 to 255 and a port of 1 to 65535, as the masked fields give them.
bool isValidAddress(const QString& ip, const QString& port)
{
    const QStringList octets = ip.split(QLatin1Char('.'));
    if (octets.size() != 4)
        return false;
    for (const QString& octet : octets) {
        bool ok = false;
        const int value = octet.toInt(&ok, 10);
        if (!ok || octet.size() > 3 || value < 0 || value > 255)
            return false;
    }
    bool ok = false;
    const int number = port.toInt(&ok, 10);
    return ok && port.size() <= 6 && number >= 1 && number <= 65535;
}

} // namespace

AddressListWidget::AddressListWidget(const QString& title, TessaraCore* core, QWidget* parent)
    : VNAWidget(title, core, parent)
{
    ipPattern = QRegExp(QStringLiteral("[0-9]{1,3}[.]{1,1}[0-9]{1,3}[.]{1,1}[0-9]{1,3}[.]{1,1}[0-9]{1,3}"));
    portPattern = QRegExp(QStringLiteral("[0-9]{1,6}"));

    pageLayout = new QVBoxLayout();
    QHBoxLayout* inputRow = new QHBoxLayout();

    QLabel* ipLabel = new QLabel(tr("IP address:"), this);

    ipEdit = new QLineEdit(this);
    // Digits and dots as typed: an input mask of fixed three-digit groups would show the default
    // address as "127.0  .0  .1".
    ipEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{1,3}[.][0-9]{1,3}[.][0-9]{1,3}[.][0-9]{1,3}")), ipEdit));
    ipEdit->setMaxLength(15);
    ipEdit->setText(QStringLiteral("127.0.0.1"));
    ipEdit->setFixedWidth(130);

    portEdit = new QLineEdit(this);
    portEdit->setInputMask(QStringLiteral("000000"));
    portEdit->setText(QStringLiteral("5025"));
    portEdit->setFixedWidth(50);

    QLabel* gap = new QLabel(this);

    QPushButton* addButton = new QPushButton(tr("Add"), this);
    addButton->setStyleSheet(kButtonSheet);
    connect(addButton, &QPushButton::clicked, this, &AddressListWidget::slotAddButtonClicked);

    deleteButton = new QPushButton(tr("Delete"), this);
    deleteButton->setStyleSheet(kButtonSheet);
    connect(deleteButton, &QPushButton::clicked, this, &AddressListWidget::slotDeleteButtonClicked);
    deleteButton->setEnabled(false);

    addressList = new QListWidget();
    loadAddresses();
    addressList->setCurrentRow(0);
    // Connected after the first selection, so that "Delete" stays disabled for row 0.
    connect(addressList, &QListWidget::currentRowChanged, this, &AddressListWidget::slotSelectItem);

    inputRow->addWidget(ipLabel);
    inputRow->addWidget(ipEdit);
    inputRow->addWidget(portEdit);
    inputRow->addWidget(gap);
    inputRow->addWidget(addButton);
    inputRow->addWidget(deleteButton);
    pageLayout->addLayout(inputRow);
    pageLayout->addWidget(addressList);
    pageLayout->setContentsMargins(0, 5, 11, 5);
    mainLayout->addLayout(pageLayout);

    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
}

void AddressListWidget::loadAddresses()
{
    const QStringList stored = settings->getAddressList();
    if (stored.isEmpty()) {
        addressList->addItem(kDefaultAddress);
        settings->setAddressList({kDefaultAddress});
        return;
    }
    addressList->addItems(stored);
}

void AddressListWidget::slotAddButtonClicked()
{
    const QString ip = ipEdit->text();
    const QString port = portEdit->text();
    if (ip.isEmpty() || port.isEmpty() || !ip.contains(ipPattern) || !port.contains(portPattern))
        return;
    // The patterns count digits only: an octet above 255 or a port outside 1 to 65535 would be
    // stored and later reach no analyzer, or another port once it is cut to 16 bits.
    if (!isValidAddress(ip, port))
        return;

    const QString entry = ip + QLatin1Char(':') + port;
    if (!addressList->findItems(entry, Qt::MatchExactly).isEmpty())
        return;
    addressList->addItem(entry);
}

void AddressListWidget::slotDeleteButtonClicked()
{
    const int row = addressList->currentRow();
    // The first entry is never deleted; without a current row there is nothing to delete.
    if (row <= 0)
        return;
    addressList->setCurrentRow(row - 1);
    delete addressList->takeItem(row);
}

void AddressListWidget::slotSelectItem(int row)
{
    deleteButton->setEnabled(row > 0);
}

QStringList AddressListWidget::getAllAddresses() const
{
    QStringList addresses;
    for (int row = 0; row < addressList->count(); ++row)
        addresses.append(addressList->item(row)->text());
    return addresses;
}

void AddressListWidget::applyAll()
{
    settings->setAddressList(getAllAddresses());
}

void AddressListWidget::UpdateCss()
{
    VNAWidget::UpdateCss();
    if (addressList)
        // The rows in the windows' text colour: the list's own default, black, does not read on it.
        addressList->setStyleSheet(QStringLiteral("QListWidget{    background-color: #252527; color: white;}"));
}
