/*
 * Collects a user name and a password and returns them as a map. The constructor lays out the two
 * fields between thin lines; setContent then fills in the title, a known user name and the
 * buttons, and must run first because the box starts without buttons. The box checks nothing
 * itself: the caller reads getCredentials after an accepted run and decides what to do with it.
 */
#include "VNAPasswordBox.h"

#include "VNAStyleManager.h"
#include "VNAStyleSheets.h"
#include "VNAWindowPalette.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kLineSheet = QStringLiteral(
    "background-color:#252527;border-left:1px solid #767678;border-right:1px solid #767678;");
const QString kLabelSheet = QStringLiteral("%1color:white;background-color:#252527;margin-left:20px;margin-right:20px;");

} // namespace

VNAPasswordBox::VNAPasswordBox(QWidget* centerOn, QWidget* parent)
    : VNABaseMessageWindow(parent)
{
    initTitleBar();

    // Called once per line, because a widget can stand in only one grid cell. The dialog as parent
    // owns the lines.
    auto makeLine = [this] {
        QWidget* line = new QWidget(this);
        line->setMaximumHeight(1);
        line->setStyleSheet(kLineSheet);
        return line;
    };

    userLabel = new QLabel(tr("Enter Your Username"), this);
    userLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    passwordLabel = new QLabel(tr("Enter Your Password"), this);
    passwordLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    userEdit = new QLineEdit(this);
    // The limit also cuts a longer name passed to setContent, not just typed input.
    userEdit->setMaxLength(100);
    passwordEdit = new QLineEdit(this);
    passwordEdit->setMaxLength(100);
    passwordEdit->setEchoMode(QLineEdit::Password);
    userEdit->setFocus();

    QGridLayout* grid = new QGridLayout();
    grid->addWidget(makeLine(), 0, 0);
    grid->addWidget(userLabel, 1, 0);
    grid->addWidget(userEdit, 1, 1);
    grid->addWidget(passwordLabel, 2, 0);
    grid->addWidget(passwordEdit, 2, 1);
    grid->addWidget(makeLine(), 3, 0);
    mainLayout->addLayout(grid);

    buttonBox = new QDialogButtonBox(this);
    buttonBox->setCenterButtons(true);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    mainLayout->addWidget(buttonBox);

    initFooter(centerOn);
    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
}

void VNAPasswordBox::setContent(const QString& title, const QString& userName, int buttons)
{
    titleLabel->setText(title);
    userEdit->setText(userName);
    // The cursor goes to the first field still to be filled: the user name if none is known,
    // otherwise the password.
    if (userName.isEmpty())
        userEdit->setFocus();
    else
        passwordEdit->setFocus();
    // An accepting button leads to accept() and a rejecting one to reject() through the
    // connections made in the constructor.
    buttonBox->setStandardButtons(QDialogButtonBox::StandardButtons(buttons));
}

QVariantMap VNAPasswordBox::getCredentials() const
{
    // text() gives the characters as typed; the password echo mode affects only what is drawn. The
    // two keys are what callers look the values up by, so they must change together.
    return {{QStringLiteral("username"), userEdit->text()}, {QStringLiteral("password"), passwordEdit->text()}};
}

void VNAPasswordBox::UpdateCss()
{
    VNABaseMessageWindow::UpdateCss();
    const QString font = style.getFont(QStringLiteral("FONT_TEXT")).getCss();
    // The null checks here and in both loops let styling run before the constructor has created
    // the widgets.
    if (buttonBox)
        buttonBox->setStyleSheet(VNAWindowPalette(style).buttonSheet(font));
    for (QLabel* label : {userLabel, passwordLabel}) {
        if (label)
            label->setStyleSheet(kLabelSheet.arg(font));
    }
    // The fields take their sheet from the shared CSS_INPUT_LABEL, so a change to it reaches
    // beyond this box; the labels use the local kLabelSheet.
    for (QLineEdit* field : {userEdit, passwordEdit}) {
        if (field)
            field->setStyleSheet(CSS_INPUT_LABEL.arg(font));
    }
}
