/*
 * Builds a prompt, a text field and a hidden error line in the constructor, so the box is ready to
 * run once constructed. OK passes through acceptIfNotEmpty, which either closes the box or reveals
 * the error, while Cancel rejects directly. The caller reads getText after an accepted run.
 */
#include "VNAInputBox.h"

#include "VNAStyleManager.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

VNAInputBox::VNAInputBox(QWidget* centerOn, const QString& title, const QString& prompt, QWidget* parent)
    : VNABaseMessageWindow(parent)
{
    initTitleBar();
    titleLabel->setText(title);

    QHBoxLayout* row = new QHBoxLayout();
    promptLabel = new QLabel(prompt, this);
    promptLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    lineEdit = new QLineEdit(this);
    lineEdit->setStyleSheet(QStringLiteral("QLineEdit{    margin-right: 10px;}"));
    row->addWidget(promptLabel, 0);
    row->addWidget(lineEdit, 1);
    mainLayout->addLayout(row);

    errorLabel = new QLabel(tr("Error, input field is empty"), this);
    errorLabel->setStyleSheet(QStringLiteral("QLabel{    color: red;    qproperty-alignment: AlignCenter;}"));
    errorLabel->hide();
    mainLayout->addWidget(errorLabel);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setCenterButtons(true);
    // OK must not be tied to accept() directly, or the empty check would be bypassed.
    connect(buttonBox, &QDialogButtonBox::accepted, this, &VNAInputBox::acceptIfNotEmpty);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    mainLayout->addWidget(buttonBox);

    windowHeight = 100;
    windowWidth = 500;
    initFooter(centerOn);
    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
    lineEdit->setFocus();
}

VNAInputBox::~VNAInputBox() = default;

QString VNAInputBox::getText() const
{
    // The field lives as long as the box, so the text can still be read after it has closed.
    return lineEdit->text();
}

void VNAInputBox::acceptIfNotEmpty()
{
    // A single blank counts as text and passes. The error line, once shown, stays visible while
    // the operator types.
    if (lineEdit->text().isEmpty()) {
        errorLabel->show();
        return;
    }
    accept();
}
