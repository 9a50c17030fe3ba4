/*
 * Turns the colours of one style item into rows of label and button, and reads the edited colours
 * back from the buttons. The buttons are the working copy: the stored item catches up only in
 * getEditedItem(). A confirmed colour is passed on as colorChanged() without saying which button
 * changed, so a receiver collects the whole item.
 */
#include "StyleBlockWidget.h"

#include "ColorButton.h"
#include "Localizator.h"
#include "VNAStyleSheets.h"

#include <QFormLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

StyleBlockWidget::StyleBlockWidget(QWidget* parent)
    : QWidget(parent)
{
}

StyleBlockWidget::StyleBlockWidget(const StyleItem& item, const Tools::Localizator* localizator, QWidget* caller,
                                   QWidget* parent)
    : QWidget(parent)
    , item(item)
{
    QScrollArea* scrollArea = new QScrollArea(this);
    QWidget* content = new QWidget();
    content->setStyleSheet(QStringLiteral("QWidget{ background-color: #252527; padding: 0px; margin: 0px;}"));
    // The layout is installed before setWidget(), as QScrollArea requires for its content to be
    // visible. The scroll area then owns the content widget, which was created without a parent.
    QFormLayout* form = new QFormLayout(content);
    scrollArea->setWidget(content);
    scrollArea->setWidgetResizable(true);
    scrollArea->setStyleSheet(QStringLiteral("QScrollArea{    border: none;    background-color: #252527;}")
                              + CSS_SCROLL_BAR_VERTICAL
                              + QStringLiteral("QScrollBar:vertical{    background: #252527;    border: none;}"));

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(scrollArea);
    layout->setContentsMargins(0, 0, 0, 0);

    // QMap iterates in key order, so the rows are sorted by the internal colour names, not by the
    // localised ones.
    for (auto it = item.colors.cbegin(); it != item.colors.cend(); ++it) {
        // Without a localizator the internal name serves as the label.
        QLabel* label = new QLabel(localizator ? localizator->localize(it.key()) : it.key());
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("QLabel{    min-width: 200px;    max-width: 200px;}"));

        ColorButton* button = new ColorButton(it.value(), caller, this);
        // Sized only: the button shows its colour from the next setColor on.
        button->setStyleSheet(QStringLiteral("QPushButton{    min-width: 50px;    max-width: 50px;}"));
        connect(button, &ColorButton::colorChanged, this, &StyleBlockWidget::colorChanged);

        // Stored under the internal name, so lookups do not depend on the language.
        buttons.insert(it.key(), button);
        form->addRow(label, button);
    }
}

StyleBlockWidget::~StyleBlockWidget() = default;

// Goes through setColor(), which emits nothing, so a repaint from a scheme is not reported as an
// edit. A name in the argument that has no button is ignored.
void StyleBlockWidget::updateColors(QMap<QString, VNAColor> new_colors)
{
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it) {
        const auto color = new_colors.constFind(it.key());
        if (color != new_colors.cend())
            it.value()->setColor(color.value());
    }
}

QMap<QString, VNAColor> StyleBlockWidget::getColors() const
{
    QMap<QString, VNAColor> colors;
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it)
        colors.insert(it.key(), it.value()->getColor());
    return colors;
}

// Writes into the stored item, so its name is kept. The button names come from that same item, so
// the insertions replace colours and add no new ones.
StyleItem StyleBlockWidget::getEditedItem()
{
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it)
        item.colors.insert(it.key(), it.value()->getColor());
    return item;
}
