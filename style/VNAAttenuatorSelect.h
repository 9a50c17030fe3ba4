#pragma once

#include "VNABaseMessageWindow.h"

#include <QList>
#include <QStringList>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Asks for one value of up to three digits per named entry (attenuator values and the like).
class VNAAttenuatorSelect : public VNABaseMessageWindow
{
    Q_OBJECT

public:
    explicit VNAAttenuatorSelect(QWidget* parent = nullptr);

    // The defaults are taken only when there is one per label; otherwise every field starts empty.
    void setContent(QWidget* centerOn, const QString& title, const QString& hint, const QStringList& labels,
                    const QStringList& defaults);
    // The field texts in label order; a field may be empty.
    QStringList getValues() const;

public slots:
    void UpdateCss() override;

protected:
    QList<QLineEdit*> valueEdits;
    QList<QLabel*> valueLabels;
    QDialogButtonBox* buttonBox = nullptr;
    QLabel* hintLabel = nullptr;
    int valueCount = 0;
};
