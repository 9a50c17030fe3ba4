/*
 * Asks for a name and a function in a dialog that the constructor builds completely, so the
 * getters can read both fields as long as the object lives. They return the texts whether the
 * dialog was accepted or rejected, so the caller has to look at the dialog's result first.
 */
#include "VNAEditUserName.h"

#include "VNAStyleManager.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

VNAEditUserName::VNAEditUserName(QWidget* centerOn, const QString& name, const QString& function, QWidget* parent)
    : VNABaseMessageWindow(parent)
{
    initTitleBar();
    titleLabel->setText(tr("Introduce Yourself"));

    buttonBox = new QDialogButtonBox(this);
    buttonBox->setCenterButtons(true);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    nameLabel = createLinkLabel(tr("Enter Your Name"));
    // The name field gets the same top margin, which helps keep the rows level, as labels and
    // fields lie in separate columns.
    nameLabel->setStyleSheet(QStringLiteral("margin-left:10px;margin-top:10px"));
    functionLabel = createLinkLabel(tr("Enter Your Function"));
    functionLabel->setStyleSheet(QStringLiteral("margin-left:10px;"));
    for (QLabel* label : {nameLabel, functionLabel}) {
        label->setAlignment(Qt::AlignLeft);
        label->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    }

    nameEdit = new QLineEdit(this);
    // Set before the text: a name of 25 characters is cut to its first 20, and getName returns the
    // shortened one.
    nameEdit->setMaxLength(20);
    nameEdit->setText(name);
    nameEdit->setFocus();
    nameEdit->setAlignment(Qt::AlignCenter);
    nameEdit->setStyleSheet(QStringLiteral("margin-right:20px;margin-top:10px;"));

    functionEdit = new QLineEdit(this);
    functionEdit->setMaxLength(20);
    functionEdit->setText(function);
    functionEdit->setAlignment(Qt::AlignCenter);
    functionEdit->setStyleSheet(QStringLiteral("margin-right:20px"));

    QVBoxLayout* labels = new QVBoxLayout();
    labels->addWidget(nameLabel);
    labels->addWidget(functionLabel);
    QVBoxLayout* fields = new QVBoxLayout();
    fields->addWidget(nameEdit);
    fields->addWidget(functionEdit);
    QHBoxLayout* row = new QHBoxLayout();
    row->addLayout(labels);
    row->addLayout(fields);
    mainLayout->addLayout(row);
    mainLayout->addWidget(buttonBox);

    windowHeight = 150;
    initFooter(centerOn);
    // Called from the constructor, this reaches the UpdateCss of this class and not an override in
    // a class derived from it. The box must exist by now, because its buttons are made there.
    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
}

QString VNAEditUserName::getName() const
{
    return nameEdit->text();
}

QString VNAEditUserName::getFunction() const
{
    return functionEdit->text();
}

// Repeated calls replace both buttons, so no pointer to one should be kept.
void VNAEditUserName::UpdateCss()
{
    VNABaseMessageWindow::UpdateCss();
    if (buttonBox) {
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        buttonBox->setFocus();
    }
}
