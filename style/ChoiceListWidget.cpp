/*
 * Records the row chosen in a list; giving the choice up clears the record before the selection,
 * so selection slots already see the list inactive.
 */
#include "ChoiceListWidget.h"

ChoiceListWidget::ChoiceListWidget(int kind, QWidget* parent)
    : QListWidget(parent)
    , kind(kind)
{
}

void ChoiceListWidget::activate(int row)
{
    activeRow = row;
    active = true;
}

void ChoiceListWidget::deactivate()
{
    active = false;
    activeRow = -1;
    for (QListWidgetItem* item : selectedItems())
        item->setSelected(false);
}
