#pragma once

#include "VNABaseMessageWindow.h"

#include <QStringList>

class ChoiceListWidget;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QListWidgetItem;

// The dialog in which the operator chooses how a report is output: one of its print methods or,
// where the report allows it, the Excel export; and whether the date of issue is printed.
// Use: constructor, addDateOfIssueCheckBox, setExcelEnabled, InitInterface, setContent, exec;
// after exec returned 1, resultKind (0 print method, 1 Excel), resultRow and dateOfIssueChecked.
class VNAGroupsSelectDialog : public VNABaseMessageWindow
{
    Q_OBJECT

public:
    explicit VNAGroupsSelectDialog(QWidget* parent = nullptr);
    ~VNAGroupsSelectDialog() override;

    // Both before InitInterface.
    void addDateOfIssueCheckBox();
    void setExcelEnabled(bool enabled);

    void InitInterface(QWidget* centerOn);
    // The print methods and their hints (without hints, Ok waits until a row is clicked).
    void setContent(const QString& title, const QStringList& names, const QStringList& hints);

    int resultKind = 0;
    int resultRow = 0;
    bool dateOfIssueChecked = false;

signals:
    void signalSetHint(QString hint);

public slots:
    void slotSelectPrintItem(QListWidgetItem* item);
    void slotSelectExcelItem(QListWidgetItem* item);
    void slotSetCheckBoxDateOfIssueChecked(bool checked);
    void slotOkClicked();
    void UpdateCss() override;

private:
    QLabel* printLabel = nullptr;
    QLabel* excelLabel = nullptr;
    QLabel* hintLabel = nullptr;
    QWidget* spacer = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QCheckBox* dateOfIssueCheckBox = nullptr;
    ChoiceListWidget* printList = nullptr;
    ChoiceListWidget* excelList = nullptr;
    QStringList hints;
    bool excelEnabled = false;
    bool dateOfIssueEnabled = false;
    bool hintsEnabled = false;
};
