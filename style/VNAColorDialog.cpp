#include "VNAColorDialog.h"

#include "VNAStyleManager.h"

#include <QColorDialog>
#include <QLabel>
#include <QVBoxLayout>

VNAColorDialog::VNAColorDialog(QWidget* parent)
    : VNABaseMessageWindow(parent)
{
}

void VNAColorDialog::InitInterface(QWidget* centerOn, const QColor& color)
{
    initTitleBar();
    titleLabel->setText(tr("Select color"));

    picker = new QColorDialog(this);
    // Embedded: a platform dialog would open a window of its own.
    picker->setOption(QColorDialog::DontUseNativeDialog);
    picker->setCurrentColor(color);
    connect(picker, &QDialog::accepted, this, &QDialog::accept);
    connect(picker, &QDialog::rejected, this, &QDialog::reject);
    // The frame closed by its own means (close button, Escape) ends the picker's wait too. The
    // hidden frame hides the picker with it, so ask whether the picker itself was closed.
    connect(this, &QDialog::finished, picker, [this] {
        if (picker->isVisibleTo(this))
            picker->reject();
    });
    picker->setWindowFlags(Qt::WindowFlags());
    mainLayout->addWidget(picker);

    windowHeight = -1;
    windowWidth = -1;
    adjustSize(); // the picker's size, so that the dialog is centred by its real frame
    this->centerOn = centerOn;
    initFooter(centerOn);
    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
}

int VNAColorDialog::showDialog()
{
    if (!picker)
        return 0;
    setWindowModality(Qt::ApplicationModal);
    show();
    return picker->exec() == QDialog::Accepted ? 1 : 0;
}

QColor VNAColorDialog::getColor() const
{
    return picker ? picker->currentColor() : QColor();
}

void VNAColorDialog::UpdateCss()
{
    VNABaseMessageWindow::UpdateCss();
    if (picker)
        picker->setStyleSheet(QStringLiteral("QDialog{   border: none;   background-color: transparent;}"));
}
