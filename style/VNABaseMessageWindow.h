#pragma once

#include "VNAStyle.h"

#include <QDialog>
#include <QPoint>
#include <QString>

class QLabel;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The base of every dialog: a frameless dark window with its own title bar (title and close
// button), the content the derived dialog puts into mainLayout, and a thin footer. It can be
// dragged anywhere with the left button and follows the style manager's font-size step and
// scheme.
//
// A derived dialog builds itself in this order:
//   1. initTitleBar(), then the title text on titleLabel;
//   2. its content on mainLayout, with a QDialogButtonBox whose accepted() and rejected()
//      reach accept() and reject();
//   3. where needed, windowHeight or windowWidth;
//   4. initFooter(widget to centre on);
//   5. UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle()).
// Its UpdateCss() override calls the base first and then styles its own widgets.
class VNABaseMessageWindow : public QDialog
{
    Q_OBJECT

public:
    explicit VNABaseMessageWindow(QWidget* parent = nullptr);
    ~VNABaseMessageWindow() override;

    // The footer's minimum height: 1 when hidden, 4 when shown again (8 when built).
    void hideFooter();
    void showFooter();

public slots:
    virtual void UpdateFontSize(int step);
    virtual void UpdateCss();
    void setBackgroundColor(QString color);
    void UpdateViewCss(VNAStyle newStyle);

protected:
    // A rich-text label whose links open in the browser.
    static QLabel* createLinkLabel(const QString& text, QWidget* parent = nullptr);

    void initTitleBar();
    // Adds the footer, gives the window its size and centres it on `centerOn` (when given).
    void initFooter(QWidget* centerOn);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    QLabel* titleLabel = nullptr;
    QVBoxLayout* mainLayout = nullptr;
    QToolButton* closeButton = nullptr;
    QToolBar* titleBar = nullptr;
    QWidget* titleSpacer = nullptr;
    QWidget* footer = nullptr;
    // -1 keeps the height or width the window has
    int windowHeight = 150;
    int windowWidth = -1;
    bool dragging = false;
    QPoint dragOffset;
    VNAStyle style;
    QString backgroundColor = QStringLiteral("#252527");
};
