/*
 * Builds title bar buttons whose look comes from a pair of resource images and whose remaining
 * properties are supplied by the caller.
 */
#include "TitleBarButton.h"

#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

QIcon titleBarIcon(const QString& name)
{
    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/image/%1.png").arg(name)), QIcon::Normal, QIcon::Off);
    icon.addPixmap(QPixmap(QStringLiteral(":/image/%1_selected.png").arg(name)), QIcon::Active, QIcon::Off);
    return icon;
}

QToolButton* addTitleBarButton(QToolBar* bar, const char* objectName, const QString& icon, const QString& toolTip,
                               const QString& styleSheet)
{
    // The bar is the parent and deletes the button, so the caller must not delete the returned
    // pointer.
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(objectName));
    button->setIcon(titleBarIcon(icon));
    button->setToolTip(toolTip);
    button->setStyleSheet(styleSheet);
    bar->addWidget(button);
    return button;
}
