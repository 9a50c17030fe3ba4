#pragma once

#include <QListWidget>

// The list of a two-list choice dialog (print modes beside the Excel export, analyzer models
// beside the manuals): at most one list of a dialog is active, and its active row is the choice.
class ChoiceListWidget : public QListWidget
{
    Q_OBJECT

public:
    // `kind` tells the dialog's lists apart (0 for the first, 1 for the second).
    explicit ChoiceListWidget(int kind, QWidget* parent = nullptr);

    // The row becomes the choice of this list.
    void activate(int row);
    // The list gives up its choice: inactive, no active row, nothing selected.
    void deactivate();

    const int kind;
    int activeRow = -1;
    bool active = false;
};
