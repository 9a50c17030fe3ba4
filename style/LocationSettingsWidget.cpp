/*
 * Fills the certificate page from the settings and writes it back only when applyAll() runs. The
 * combo box index is the key of the page: it names the site, picks that site's built-in values
 * from the default maps and is cast to the stored location. Construction prepares the defaults,
 * shows the stored values and only then connects the index signal. From then on a site switch
 * overwrites the signatory fields and the stamp path, and those replacements stay on the page
 * until applyAll() stores them.
 */
#include "LocationSettingsWidget.h"

#include "Settings.h"
#include "VNAStyleManager.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LocationSettingsWidget::LocationSettingsWidget(const QString& title, TessaraCore* core, QWidget* parent)
    : VNAWidget(title, core, parent)
{
    initDefaultMembers();
    // The stamp has no field on the page. Loading its path here lets applyAll() write the same
    // path back when the operator never switches the site.
    locationStampPath = settings->getLocationStampPath();

    mainLayout->setAlignment(Qt::AlignTop);
    QVBoxLayout* content = new QVBoxLayout();
    content->setContentsMargins(0, 5, 10, 0);
    mainLayout->addLayout(content);

    // Filled before its signals are connected: opening the page never puts the defaults over
    // the stored values.
    locationComboBox = new QComboBox(this);
    locationComboBox->addItem(tr("Halvern, Aldermoor, Vestria"));
    locationComboBox->addItem(tr("Halvern, Brightwater, Vestria"));
    // The order of the two entries has to agree with the values of Settings::Location: the enum is
    // cast to an index here and back in applyAll(). The same index is the key of the default maps,
    // so moving an entry means moving its defaults too.
    locationComboBox->setCurrentIndex(int(settings->getCalibrationLocation()));
    QFormLayout* locationForm = new QFormLayout();
    locationForm->addRow(new QLabel(tr("Location:         "), this), locationComboBox);
    content->addLayout(locationForm);

    // The edits exist before the forms, which only arrange them. All nine start with stored text,
    // not with the site's defaults.
    authorizedByNameEdit = createEdit(settings->getAuthorizedByName());
    authorizedByFunctionEdit = createEdit(settings->getAuthorizedByFunction());
    authorizedBySignatureEdit = createEdit(settings->getAuthorizedBySignaturePath());
    calibratedByNameEdit = createEdit(settings->getCalibratedByName());
    calibratedByTitleEdit = createEdit(settings->getCalibratedByTitle());
    calibratedBySignatureEdit = createEdit(settings->getCalibratedBySignaturePath());
    approvedByNameEdit = createEdit(settings->getApprovedByName());
    approvedByTitleEdit = createEdit(settings->getApprovedByTitle());
    approvedBySignatureEdit = createEdit(settings->getApprovedBySignaturePath());

    QLabel* accredited = new QLabel(tr("ACCREDITED CERTIFICATE"), this);
    accredited->setAlignment(Qt::AlignCenter);
    content->addWidget(accredited);
    content->addLayout(createSignatoryForm(tr("Authorized By: "), authorizedByNameEdit, tr("Function: "),
                                           authorizedByFunctionEdit, authorizedBySignatureEdit));

    QLabel* unaccredited = new QLabel(tr("UNACCREDITED CERTIFICATE"), this);
    unaccredited->setAlignment(Qt::AlignCenter);
    content->addWidget(unaccredited);
    QHBoxLayout* unaccreditedForms = new QHBoxLayout();
    unaccreditedForms->addLayout(createSignatoryForm(tr("Calibrated By: "), calibratedByNameEdit, tr("Title: "),
                                                     calibratedByTitleEdit, calibratedBySignatureEdit));
    unaccreditedForms->addLayout(createSignatoryForm(tr("Approved By: "), approvedByNameEdit, tr("Title: "),
                                                     approvedByTitleEdit, approvedBySignatureEdit));
    content->addLayout(unaccreditedForms);

    // One signal drives both handlers. They write different fields, so their order does not
    // matter, but both are needed to replace the whole set. Picking the site that is already
    // current emits no change, so fields edited by hand survive that.
    connect(locationComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LocationSettingsWidget::handleAccLocationIndexChanged);
    connect(locationComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LocationSettingsWidget::handleUnaccLocationIndexChanged);

    UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
}

QLineEdit* LocationSettingsWidget::createEdit(const QString& text)
{
    return new QLineEdit(text, this);
}

// Serves all three signatories: the caller passes the labels and the edits, and the form adds its
// own button. The edits remain members of the page, so applyAll() reads them without knowing the
// forms.
QFormLayout* LocationSettingsWidget::createSignatoryForm(const QString& nameLabel, QLineEdit* nameEdit,
                                                         const QString& titleLabel, QLineEdit* titleEdit,
                                                         QLineEdit* signatureEdit)
{
    QFormLayout* form = new QFormLayout();
    form->addRow(new QLabel(nameLabel, this), nameEdit);
    form->addRow(new QLabel(titleLabel, this), titleEdit);
    form->addRow(new QLabel(tr("Signature: "), this), signatureEdit);

    QGridLayout* loadRow = new QGridLayout();
    // The blank label spans columns 0 to 3 and the button sits in column 5, which places the
    // button to the right.
    loadRow->addWidget(new QLabel(QStringLiteral(" "), this), 0, 0, 1, 4);
    QPushButton* load = new QPushButton(tr("LOAD"), this);
    loadRow->addWidget(load, 0, 5);
    form->addRow(new QLabel(QStringLiteral(" "), this), loadRow);

    // A cancelled dialog keeps what the field held: an emptied path would be stored on Apply.
    connect(load, &QPushButton::clicked, this, [this, signatureEdit] {
        // The lambda holds the signature edit passed to this call, so each of the three buttons
        // fills the field of its own form.
        const QString path = getSvgPath();
        if (!path.isEmpty())
            signatureEdit->setText(path);
    });
    return form;
}

// The one place that builds the folder path, used for the built-in signature files and as the
// start folder of the file dialog. The closing slash matters, because file names are appended
// directly: "/opt/app" gives "/opt/app/signature/", then "/opt/app/signature/x.svg".
QString LocationSettingsWidget::signatureFolder() const
{
    return settings->getExecPath() + QStringLiteral("/signature/");
}

// Has to run before a site switch can reach the handlers, which only look values up. It needs the
// settings for the folder path. The tr() texts are resolved here, so they keep the language in
// force when the maps were filled.
void LocationSettingsWidget::initDefaultMembers()
{
    const QString folder = signatureFolder();
    // These five values are the same for both sites but are stored under each index, so the
    // handlers can look everything up by site without a special case. The remaining five differ
    // and follow per site.
    for (int site : {0, 1}) {
        defaultAuthorizedByName[site] = QStringLiteral("A. Rowan");
        defaultAuthorizedByFunction[site] = tr("Head of the Calibration Laboratory");
        defaultAuthorizedBySignature[site] = folder + QStringLiteral("signature_rowan.svg");
        defaultCalibratedByTitle[site] = tr("Calibration Engineer");
        defaultApprovedByTitle[site] = tr("Quality Manager");
    }
    defaultCalibratedByName[0] = QStringLiteral("B. Ellery");
    defaultCalibratedBySignature[0] = folder + QStringLiteral("signature_ellery.svg");
    defaultApprovedByName[0] = QStringLiteral("C. Marsh");
    defaultApprovedBySignature[0] = folder + QStringLiteral("signature_marsh.svg");
    defaultLocationStamp[0] = folder + QStringLiteral("stamp_aldermoor.svg");

    defaultCalibratedByName[1] = QStringLiteral("D. Penrose");
    defaultCalibratedBySignature[1] = folder + QStringLiteral("signature_penrose.svg");
    defaultApprovedByName[1] = QStringLiteral("E. Tallis");
    defaultApprovedBySignature[1] = folder + QStringLiteral("signature_tallis.svg");
    defaultLocationStamp[1] = folder + QStringLiteral("stamp_brightwater.svg");
}

// Replaces the accredited signatory with the site's defaults, including text typed by hand. An
// index without an entry, such as -1, makes QMap::value() return an empty string, which empties
// the fields.
void LocationSettingsWidget::handleAccLocationIndexChanged(int index)
{
    authorizedByNameEdit->setText(defaultAuthorizedByName.value(index));
    authorizedByFunctionEdit->setText(defaultAuthorizedByFunction.value(index));
    authorizedBySignatureEdit->setText(defaultAuthorizedBySignature.value(index));
}

// Does the same for the two unaccredited signatories and also switches the stamp.
void LocationSettingsWidget::handleUnaccLocationIndexChanged(int index)
{
    calibratedByNameEdit->setText(defaultCalibratedByName.value(index));
    calibratedByTitleEdit->setText(defaultCalibratedByTitle.value(index));
    approvedByNameEdit->setText(defaultApprovedByName.value(index));
    approvedByTitleEdit->setText(defaultApprovedByTitle.value(index));
    // With no field to show it, this member alone carries the new stamp to applyAll().
    locationStampPath = defaultLocationStamp.value(index);
    calibratedBySignatureEdit->setText(defaultCalibratedBySignature.value(index));
    approvedBySignatureEdit->setText(defaultApprovedBySignature.value(index));
}

// The chosen file is not copied into the signature folder: the returned path itself goes into the
// field and from there into the settings.
QString LocationSettingsWidget::getSvgPath()
{
    return QFileDialog::getOpenFileName(this, tr("Select a file..."), signatureFolder(),
                                        tr("File Signature (*.svg)"));
}

void LocationSettingsWidget::firstInitValues()
{
}

// Stores the page as it stands, so a site's defaults and later manual edits are saved alike. A new
// field needs its line here as well as its stored value in the constructor.
void LocationSettingsWidget::applyAll()
{
    // One index sets both the calibration and the factory location, so the page keeps the two
    // equal.
    const auto location = static_cast<Settings::Location>(locationComboBox->currentIndex());
    settings->setCalibrationLocation(location);
    settings->setFactoryLocation(location);
    settings->setAuthorizedByName(authorizedByNameEdit->text());
    settings->setAuthorizedByFunction(authorizedByFunctionEdit->text());
    settings->setCalibratedByName(calibratedByNameEdit->text());
    settings->setCalibratedByTitle(calibratedByTitleEdit->text());
    settings->setApprovedByName(approvedByNameEdit->text());
    settings->setApprovedByTitle(approvedByTitleEdit->text());
    settings->setAuthorizedBySignaturePath(authorizedBySignatureEdit->text());
    settings->setCalibratedBySignaturePath(calibratedBySignatureEdit->text());
    settings->setApprovedBySignaturePath(approvedBySignatureEdit->text());
    // Comes from the member, which holds the stored path until a site switch replaces it.
    settings->setLocationStampPath(locationStampPath);
}
