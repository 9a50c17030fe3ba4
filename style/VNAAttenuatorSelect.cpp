/*
 * Builds a dialog with a hint and one row of label and number field per entry. setContent does the
 * building and is meant to run once before the dialog is shown, as another call would add further
 * rows; getValues then reads the fields back in the same order. The OK and Cancel buttons come
 * from UpdateCss, which setContent reaches through UpdateViewCss.
 */
#include "VNAAttenuatorSelect.h"

#include "VNAStyleManager.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
const QString kHintSheet = QStringLiteral("QWidget{    min-width: 500;    max-width: 500;}");
}

VNAAttenuatorSelect::VNAAttenuatorSelect(QWidget* parent)
    : VNABaseMessageWindow(parent)
{
}

void VNAAttenuatorSelect::setContent(QWidget* centerOn, const QString& title, const QString& hint,
                                     const QStringList& labels, const QStringList& defaults)
{
    initTitleBar();
    titleLabel->setText(title);
    valueCount = labels.size();

    buttonBox = new QDialogButtonBox(this);
    buttonBox->setCenterButtons(true);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    hintLabel = createLinkLabel(hint);
    hintLabel->setWordWrap(true);
    hintLabel->setAlignment(Qt::AlignJustify);
    hintLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    hintLabel->setStyleSheet(kHintSheet);
    mainLayout->addWidget(hintLabel);

    // Two labels with one default leave both fields empty, so defaults.at(i) is never read past
    // its end.
    const bool useDefaults = defaults.size() == labels.size();
    for (int i = 0; i < valueCount; ++i) {
        QLabel* label = createLinkLabel(labels.at(i), this);
        label->setAlignment(Qt::AlignLeft);
        label->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        label->setStyleSheet(QStringLiteral("margin-left:10px;"));

        QLineEdit* edit = new QLineEdit(this);
        // Set before the text, so a default of 1234 is cut to 123.
        edit->setMaxLength(3);
        // Keeps typed input to digits but lets the field be cleared, so an empty text can still be
        // confirmed.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,3}")), edit));
        edit->setAlignment(Qt::AlignCenter);
        edit->setStyleSheet(QStringLiteral("margin-right:20px;"));
        edit->setText(useDefaults ? defaults.at(i) : QString());
        edit->setFocus();
        edit->selectAll();

        QHBoxLayout* row = new QHBoxLayout();
        row->addWidget(label);
        row->addWidget(edit);
        mainLayout->addLayout(row);
        valueLabels.append(label);
        valueEdits.append(edit);
    }

    mainLayout->addWidget(buttonBox);
    initFooter(centerOn);
    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
}

QStringList VNAAttenuatorSelect::getValues() const
{
    QStringList values;
    for (const QLineEdit* edit : valueEdits)
        values << edit->text();
    return values;
}

// setStandardButtons replaces the earlier standard buttons, so a pointer to one does not survive a
// change of style or font size. The null test covers a style signal that arrives before
// setContent.
void VNAAttenuatorSelect::UpdateCss()
{
    VNABaseMessageWindow::UpdateCss();
    if (buttonBox) {
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        buttonBox->setFocus();
    }
}
