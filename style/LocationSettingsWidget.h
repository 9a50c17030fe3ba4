#pragma once

#include "VNAWidget.h"

#include <QMap>
#include <QString>

class QComboBox;
class QFormLayout;
class QLineEdit;

// The settings page "Location": where certificates are issued and who signs them. Each of the
// two sites has built-in signatories, signatures and a stamp, which replace the fields when the
// operator switches the site; stored values are shown unchanged when the page opens.
class LocationSettingsWidget : public VNAWidget
{
    Q_OBJECT

public:
    LocationSettingsWidget(const QString& title, TessaraCore* core, QWidget* parent = nullptr);

public slots:
    void applyAll();
    void handleAccLocationIndexChanged(int index);
    void handleUnaccLocationIndexChanged(int index);
    void initDefaultMembers();
    // The SVG file the operator picks; empty when the dialog is cancelled.
    QString getSvgPath();
    void firstInitValues();

protected:
    QComboBox* locationComboBox = nullptr;
    QLineEdit* authorizedByNameEdit = nullptr;
    QLineEdit* authorizedByFunctionEdit = nullptr;
    QLineEdit* calibratedByNameEdit = nullptr;
    QLineEdit* calibratedByTitleEdit = nullptr;
    QLineEdit* approvedByNameEdit = nullptr;
    QLineEdit* approvedByTitleEdit = nullptr;
    QLineEdit* authorizedBySignatureEdit = nullptr;
    QLineEdit* calibratedBySignatureEdit = nullptr;
    QLineEdit* approvedBySignatureEdit = nullptr;
    QString locationStampPath;

    // Defaults by site index (0, 1)
    QMap<int, QString> defaultAuthorizedByName;
    QMap<int, QString> defaultAuthorizedByFunction;
    QMap<int, QString> defaultAuthorizedBySignature;
    QMap<int, QString> defaultCalibratedByName;
    QMap<int, QString> defaultCalibratedByTitle;
    QMap<int, QString> defaultCalibratedBySignature;
    QMap<int, QString> defaultApprovedByName;
    QMap<int, QString> defaultApprovedByTitle;
    QMap<int, QString> defaultApprovedBySignature;
    QMap<int, QString> defaultLocationStamp;

private:
    QString signatureFolder() const;
    // A form with the rows name, title and signature, and a row with the "LOAD" button that
    // fills `signatureEdit` from the file dialog.
    QFormLayout* createSignatoryForm(const QString& nameLabel, QLineEdit* nameEdit, const QString& titleLabel,
                                     QLineEdit* titleEdit, QLineEdit* signatureEdit);
    QLineEdit* createEdit(const QString& text);
};
