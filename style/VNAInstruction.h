#pragma once

#include "VNABaseMessageWindow.h"

class ChoiceListWidget;
class QDialogButtonBox;
class QLabel;
class QListWidgetItem;
class QUrl;
class TessaraCore;

// The start screen's instruction dialog: the program's manuals, one of which opens in the
// desktop's viewer, and the supported analyzer models, for one of which the core prints the
// operator instructions of all its tests. At most one of the two lists holds the choice; Ok
// acts on it and closes the dialog (exec gives 0 in every case), Ok without a choice does
// nothing. Use: constructor, InitInterface(start screen), exec.
class VNAInstruction : public VNABaseMessageWindow
{
    Q_OBJECT

public:
    // `core` is not owned.
    VNAInstruction(TessaraCore* core, QWidget* parent);
    ~VNAInstruction() override;

    void InitInterface(QWidget* centerOn);
    // Prints the instructions of the row-th supported model through the core.
    void printInstruction(int row);
    // Opens a manual in the desktop's viewer; a missing file is named to the operator instead.
    void openManual(const QUrl& url);

public slots:
    void slotSelecDeviceItem(QListWidgetItem* item);
    void slotSelecInstructiontItem(QListWidgetItem* item);
    void slotOkClicked();
    void UpdateCss() override;

private:
    QLabel* deviceLabel = nullptr;
    QLabel* instructionLabel = nullptr;
    QWidget* spacer = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    ChoiceListWidget* deviceList = nullptr;
    ChoiceListWidget* instructionList = nullptr;
    TessaraCore* core = nullptr;
};
