/*
 * Shows each item of a colour scheme as a list row with a matching page of colour buttons, and
 * keeps the edited scheme apart from the style manager's. Data runs both ways: setStyle() pushes a
 * scheme into the buttons, and a confirmed colour pulls the blocks' items back into the scheme
 * before the change is announced. init() has to come first, since it creates the list, the stack
 * and the blocks.
 */
#include "StyleItemsWidget.h"

#include "LocalizationCore.h"
#include "Localizator.h"
#include "StyleBlockWidget.h"
#include "TessaraCore.h"
#include "VNAStyleManager.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

StyleItemsWidget::StyleItemsWidget(TessaraCore* core, QWidget* parent)
    : VNAWidget(core, parent)
{
}

StyleItemsWidget::~StyleItemsWidget() = default;

void StyleItemsWidget::init(QWidget* callerWindow)
{
    // Set before the blocks are built, because they hand it to their colour buttons, and a button
    // without a caller opens no dialog.
    caller = callerWindow;

    QHBoxLayout* layout = new QHBoxLayout();
    itemList = new QListWidget(this);
    blockStack = new QStackedWidget(this);
    layout->addWidget(itemList);
    layout->addWidget(blockStack);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->setSpacing(11);
    itemList->setStyleSheet(
        QStringLiteral("QListWidget{    min-width: 200px;    max-width: 200px;    background-color: #252527;}"));

    initStyleBlocks();
    mainLayout->addLayout(layout);

    VNAStyleManager* manager = VNAStyleManager::instance();
    editedStyle = manager->getCurrentStyle();
    // Needed even though the blocks were built from the same scheme: their buttons show no colour
    // until setColor() is called on them.
    updateColors();
    UpdateViewCss(manager->getCurrentStyle());

    // The row serves directly as the page index, because initStyleBlocks() adds one entry to the
    // list and one page to the stack in each pass.
    connect(itemList, &QListWidget::currentRowChanged, blockStack, &QStackedWidget::setCurrentIndex);
}

void StyleItemsWidget::initStyleBlocks()
{
    Tools::LocalizationCore* localization = core ? core->getLocalizationCore() : nullptr;
    // Without a core or its localization the pointer stays empty, and rows and labels show the
    // internal names.
    if (localization)
        localizator.reset(localization->createLocalizatorFromFile(QStringLiteral("local_settings")));

    const VNAStyle current = VNAStyleManager::instance()->getCurrentStyle();
    for (const QString& name : current.getItemNames()) {
        StyleBlockWidget* block = new StyleBlockWidget(current.getItem(name), localizator.get(), caller, this);
        blocks.insert(name, block);
        itemList->addItem(localizator ? localizator->localize(name) : name);
        blockStack->addWidget(block);
        // In this order: receivers of colorChanged() find the new colour in getStyle().
        connect(block, &StyleBlockWidget::colorChanged, this, &StyleItemsWidget::updateViewStyle);
        connect(block, &StyleBlockWidget::colorChanged, this, &StyleItemsWidget::colorChanged);
    }
}

// Replaces any edits made so far and emits nothing.
void StyleItemsWidget::setStyle(const VNAStyle& value)
{
    editedStyle = value;
    updateColors();
}

VNAStyle StyleItemsWidget::getStyle() const
{
    return editedStyle;
}

void StyleItemsWidget::updateColors()
{
    for (const QString& name : editedStyle.getItemNames()) {
        // A scheme may hold an item that had no block when init() ran; value() then gives null and
        // the item is not shown, but it stays in the edited scheme.
        if (StyleBlockWidget* block = blocks.value(name))
            block->updateColors(editedStyle.getItem(name).colors);
    }
}

// Collects from every block, since colorChanged() does not tell which one was edited.
void StyleItemsWidget::updateViewStyle()
{
    // Merged, not replaced: colours a block does not show stay in the scheme.
    for (StyleBlockWidget* block : qAsConst(blocks))
        editedStyle.updateItem(block->getEditedItem());
}

void StyleItemsWidget::UpdateCss()
{
    VNAWidget::UpdateCss();
}
