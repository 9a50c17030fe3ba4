#pragma once

#include "VNAStyle.h"

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class Settings;
class TessaraCore;

// The base of every settings page: an optional heading, the main layout the page fills, the
// core and its settings store, and the page's own copy of the current scheme, kept in step
// with the style manager's font-size step and scheme.
//
// A page of the settings window:
//   - has a constructor (title, core, parent) that calls the titled constructor here;
//   - reads its values from the settings store when it is built and never writes them then;
//   - ends its building with UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
//   - offers a slot applyAll() that writes its values into the settings store;
//   - overrides UpdateCss() to style its own widgets, calling the base first.
class VNAWidget : public QWidget
{
    Q_OBJECT

public:
    VNAWidget(TessaraCore* core, QWidget* parent = nullptr);
    // The plain constructor, then a heading with `title` first in the main layout.
    VNAWidget(const QString& title, TessaraCore* core, QWidget* parent = nullptr);
    ~VNAWidget() override;

public slots:
    virtual void UpdateFontSize(int step);
    void UpdateViewCss(VNAStyle newStyle);
    virtual void UpdateCss();

protected:
    // The page's copy of the current scheme; it hides QWidget::style() inside pages.
    VNAStyle style;
    QVBoxLayout* mainLayout = nullptr;
    QLabel* titleLabel = nullptr;
    TessaraCore* core = nullptr;
    Settings* settings = nullptr;
};
