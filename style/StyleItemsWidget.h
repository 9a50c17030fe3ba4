#pragma once

#include "VNAWidget.h"

#include <QMap>
#include <QString>

#include <memory>

class QListWidget;
class QStackedWidget;
class StyleBlockWidget;

namespace Tools {
class Localizator;
}

// The colour editor of the colour-scheme page: the style items of a scheme in a list, beside a
// stack with one block of colour buttons per item. It keeps its own copy of the scheme, into
// which every confirmed colour goes before colorChanged() is emitted.
//
// The blocks are built once, by init(), from the style manager's current scheme; schemes given
// later with setStyle() are shown through the same blocks.
class StyleItemsWidget : public VNAWidget
{
    Q_OBJECT

public:
    StyleItemsWidget(TessaraCore* core, QWidget* parent = nullptr);
    ~StyleItemsWidget() override;

    // Builds the editor; `caller` is the window the colour dialogs are centred on.
    void init(QWidget* caller);
    void setStyle(const VNAStyle& value);
    VNAStyle getStyle() const;
    // Repaints the buttons from the editor's scheme.
    void updateColors();

signals:
    // A colour was changed; getStyle() already holds it.
    void colorChanged();

public slots:
    // Takes the colours of every block into the editor's scheme.
    void updateViewStyle();
    void UpdateCss() override;

private:
    void initStyleBlocks();

    QWidget* caller = nullptr;
    QListWidget* itemList = nullptr;
    QStackedWidget* blockStack = nullptr;
    QMap<QString, StyleBlockWidget*> blocks;
    // The scheme being edited (the page base's `style` is the page's look, not this one)
    VNAStyle editedStyle;
    std::unique_ptr<Tools::Localizator> localizator;
};
