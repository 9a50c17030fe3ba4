#pragma once

#include "VNABaseMessageWindow.h"

#include <QList>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QVBoxLayout;

// Asks which analyzer ports take part in a test: one check box per port, all checked at first.
class VNAPortSelect : public VNABaseMessageWindow
{
    Q_OBJECT

public:
    explicit VNAPortSelect(QWidget* parent = nullptr);

    void setContent(QWidget* centerOn, const QString& title, const QString& hint, int portCount);
    // 0-based indices of the checked ports, ascending; [-1] when none is checked.
    QList<int> getSelectedPorts() const;

public slots:
    void changePortState(int index, bool state);
    void UpdateCss() override;

protected:
    QList<bool> portStates;
    QDialogButtonBox* buttonBox = nullptr;
    QLabel* hintLabel = nullptr;
    QList<QCheckBox*> portCheckBoxes;
    QVBoxLayout* contentLayout = nullptr;
};
