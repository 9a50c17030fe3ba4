/*
 * Lets the user pick, edit, save and delete colour schemes. The combo box and the styles list run
 * in parallel, one entry per scheme in the same order, so an index from one is used directly in
 * the other and both must change together. A selection goes through changeScheme to the shown
 * style, the colour editor and the button; an edit goes through processColorSchemes, which writes
 * to the last entry, Custom. setupPage must run before a scheme is selected, edited or saved,
 * since it creates the widgets that those methods use without a check.
 */
#include "StyleSettingsWidget.h"

#include "LocalizationCore.h"
#include "Localizator.h"
#include "Settings.h"
#include "StyleItemsWidget.h"
#include "TessaraCore.h"
#include "VNAInputBox.h"
#include "VNAStyleManager.h"
#include "VNAStyleSheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// userstyle.xml, then userstyle_1.xml up to this number
const int kLastUserStyleNumber = 8999;

} // namespace

StyleSettingsWidget::StyleSettingsWidget(const QString& title, TessaraCore* core, QWidget* parent)
    : VNAWidget(title, core, parent)
{
    contentLayout = new QVBoxLayout();
    contentLayout->setContentsMargins(0, 5, 11, 5);
    mainLayout->addLayout(contentLayout);
}

// Defined here because the header only forward-declares Tools::Localizator, and the unique_ptr
// needs the complete type to destroy it.
StyleSettingsWidget::~StyleSettingsWidget() = default;

// The order matters: the dialog pointer is stored before itemsWidget->init needs it, and the combo
// box and the button exist before updateView, which uses them unchecked.
void StyleSettingsWidget::setupPage(QWidget* dialogWindow, const VNAStyle& current)
{
    VNAStyleManager* manager = VNAStyleManager::instance();
    dialog = dialogWindow;
    shownStyle = current;
    styles = manager->getStyles();
    // Without a core there is no localizator, and displayName then falls back to the raw scheme
    // names.
    if (Tools::LocalizationCore* localization = core ? core->getLocalizationCore() : nullptr)
        localizator.reset(localization->createLocalizatorFromFile(QStringLiteral("local_settings")));

    QHBoxLayout* row = new QHBoxLayout();
    schemeComboBox = new QComboBox(this);
    initStyleList();
    schemeComboBox->setCurrentIndex(manager->getCurrentStyleNum());
    schemeListView = new QListView(schemeComboBox);
    schemeComboBox->setView(schemeListView);

    saveDeleteButton = new QPushButton(tr("Save"), this);
    saveDeleteButton->setStyleSheet(QStringLiteral("QPushButton{ max-width: 100px; }"));
    row->addWidget(new QLabel(tr("Select color scheme:"), this));
    row->addWidget(schemeComboBox);
    row->addWidget(saveDeleteButton);
    contentLayout->addLayout(row);

    inverseImagesCheckBox = new QCheckBox(tr("Enable inverse images of instruction pictures"), this);
    inverseImagesCheckBox->setChecked(shownStyle.getInstructionImagesStyle() == 1);
    contentLayout->addWidget(inverseImagesCheckBox);

    itemsWidget = new StyleItemsWidget(core, this);
    itemsWidget->init(dialog);
    contentLayout->addWidget(itemsWidget);

    updateView();
    UpdateViewCss(manager->getCurrentStyle());

    // Made last, so that building the page sets off none of them.
    connect(itemsWidget, &StyleItemsWidget::colorChanged, this, &StyleSettingsWidget::processColorSchemes);
    connect(inverseImagesCheckBox, &QCheckBox::stateChanged, this, &StyleSettingsWidget::processColorSchemes);
    connect(schemeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &StyleSettingsWidget::changeScheme);
    connect(saveDeleteButton, &QPushButton::clicked, this, &StyleSettingsWidget::saveOrDeleteStyle);
}

QString StyleSettingsWidget::displayName(const QString& schemeName) const
{
    // The operator's own names are not in the table and are shown as they are.
    return localizator && localizator->contains(schemeName) ? localizator->localize(schemeName) : schemeName;
}

void StyleSettingsWidget::initStyleList()
{
    // Clearing and refilling change the current index, to -1 and then to 0. Unblocked, these
    // changes would run changeScheme once the page is connected.
    const QSignalBlocker blocker(schemeComboBox);
    schemeComboBox->clear();
    for (const VNAStyle& scheme : qAsConst(styles)) {
        if (scheme.isCustom())
            customPresent = true;
        schemeComboBox->addItem(displayName(scheme.getName()));
    }
    schemeComboBox->setCurrentIndex(VNAStyleManager::instance()->getCurrentStyleNum());
}

int StyleSettingsWidget::getStyleNum() const
{
    return schemeComboBox->currentIndex();
}

void StyleSettingsWidget::changeScheme(int index)
{
    // Qt reports -1 when no entry is current, so the index is checked before it reads the list.
    if (index < 0 || index >= styles.size())
        return;
    setViewStyle(styles.at(index));
    updateView();
}

void StyleSettingsWidget::setViewStyle(const VNAStyle& value)
{
    shownStyle = value;
    if (itemsWidget)
        itemsWidget->setStyle(shownStyle);
}

void StyleSettingsWidget::updateView()
{
    if (inverseImagesCheckBox) {
        // Without the blocker, switching between schemes with different image options would emit
        // stateChanged, and processColorSchemes would take the switch for an edit and make a
        // Custom entry.
        const QSignalBlocker blocker(inverseImagesCheckBox);
        inverseImagesCheckBox->setChecked(shownStyle.getInstructionImagesStyle() == 1);
    }

    const int index = schemeComboBox->currentIndex();
    // An empty selection, index -1, also takes this branch. An outdated saveMode has no effect
    // while the button is disabled.
    if (index < 2) {
        // A built-in scheme: nothing to save or delete; the mode stays as it was.
        saveDeleteButton->setEnabled(false);
        saveDeleteButton->setText(tr("Save"));
    } else if (customPresent && index == schemeComboBox->count() - 1) {
        saveDeleteButton->setEnabled(true);
        saveDeleteButton->setText(tr("Save"));
        saveMode = true;
    } else {
        saveDeleteButton->setEnabled(true);
        saveDeleteButton->setText(tr("Delete"));
        saveMode = false;
    }

    if (itemsWidget)
        itemsWidget->updateColors();
}

void StyleSettingsWidget::updateStyleWithDataFromView(VNAStyle& target)
{
    target.assign(itemsWidget->getStyle());
    target.setInstructionImagesStyle(inverseImagesCheckBox->isChecked() ? 1 : 0);
}

// With four schemes and no Custom, an edit at index 2 copies styles[2], appends the copy at index
// 4, sets last to 5 - 1 = 4 and selects it. If Custom exists but another scheme is shown, the copy
// replaces it and its former colours are gone.
void StyleSettingsWidget::processColorSchemes()
{
    const int current = schemeComboBox->currentIndex();
    int last = schemeComboBox->count() - 1;
    qDebug("StyleSettingsWidget::processColorSchemes() started");
    qDebug().noquote() << QStringLiteral("StyleSettingsWidget::processColorSchemes() current style num = ")
                              + QString::number(current);
    qDebug().noquote() << QStringLiteral("StyleSettingsWidget::processColorSchemes() last item =         ")
                              + QString::number(last);

    // Custom is already shown, so the edit goes straight into its entry and the selection need not
    // change.
    if (customPresent && current == last) {
        updateStyleWithDataFromView(styles.last());
        return;
    }

    qDebug("StyleSettingsWidget::processColorSchemes() making custom style");
    // value() falls back to shownStyle when the current index lies outside the list, such as -1.
    VNAStyle custom = styles.value(current, shownStyle);
    custom.setName(tr("Custom"));
    custom.setCustom(true);
    custom.setPath(VNAStyleManager::instance()->customStylePath());
    updateStyleWithDataFromView(custom);

    if (customPresent) {
        qDebug("StyleSettingsWidget::processColorSchemes() setting 'old' custom 'new' custom");
        styles.last() = custom;
    } else {
        qDebug("StyleSettingsWidget::processColorSchemes() adding new element 'custom'");
        styles.append(custom);
        schemeComboBox->addItem(tr("Custom"));
        // Set before the selection changes below, because updateView tests this flag to choose
        // between Save and Delete.
        customPresent = true;
        last = styles.size() - 1;
    }
    // Shows Custom and turns the button into "Save" (changeScheme).
    schemeComboBox->setCurrentIndex(last);
}

// Acts on the mode that updateView set last. In save mode the shown entry is Custom in the last
// place, which is why the code writes to styles.last() and to the last combo item.
void StyleSettingsWidget::saveOrDeleteStyle()
{
    if (!saveMode) {
        deleteStyle(schemeComboBox->currentIndex());
        return;
    }

    VNAInputBox input(dialog, tr("Enter scheme name"), tr("Enter scheme name:"));
    if (input.exec() != 1)
        return;
    shownStyle.setName(input.getText());

    const QString path = nextUserStylePath();
    updateStyleWithDataFromView(shownStyle);
    // An empty path skips the write and ends in the same error. The list, the combo box and the
    // Custom file change only after a successful write.
    if (path.isEmpty() || !VNAStyleManager::instance()->saveStyleToFile(shownStyle, path)) {
        qCritical("StyleSettingsWidget::saveStyle(): Error saving file");
        return;
    }

    shownStyle.setCustom(false);
    shownStyle.setPath(path);
    styles.last() = shownStyle;
    schemeComboBox->setItemText(schemeComboBox->count() - 1, shownStyle.getName());
    // The entry is now an ordinary user scheme. With the flag cleared first, updateView offers
    // Delete for it, and the next edit appends a new Custom.
    customPresent = false;
    // The file may not exist yet, as edits stay in memory until saveCustomStyle, so the result is
    // ignored.
    deleteCustomStyleFile();
    updateView();
    qInfo().noquote() << QStringLiteral("StyleSettingsWidget::saveStyle(): File saved as ") + path;
}

QString StyleSettingsWidget::nextUserStylePath() const
{
    const QString folder = VNAStyleManager::userStylesFolder();
    const QString pattern = QStringLiteral("userstyle%1.xml");
    const QString first = folder + pattern.arg(QString());
    if (!QFileInfo::exists(first))
        return first;
    for (int number = 1; number <= kLastUserStyleNumber; ++number) {
        const QString candidate = folder + pattern.arg(QStringLiteral("_%1").arg(number));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

bool StyleSettingsWidget::deleteStyle(int index)
{
    if (index < 2) {
        qCritical().noquote() << QStringLiteral("StyleSettingsWidget::deleteStyle: index to small! (%1)").arg(index);
        return false;
    }
    // The range test comes first, so styles[index] is not read past the end. If the manager fails
    // to delete the scheme, the page keeps its entry.
    if (index >= styles.size() || !VNAStyleManager::instance()->deleteStyle(styles[index])) {
        qCritical("StyleSettingsWidget::deleteStyle: Error deleting style");
        return false;
    }
    if (styles.at(index).isCustom())
        customPresent = false;
    // Selecting entry 0 while the combo box and the list still match runs changeScheme on valid
    // data. Removing the current item directly would make the combo box choose another one and
    // emit its index between the two removals.
    schemeComboBox->setCurrentIndex(0);
    schemeComboBox->removeItem(index);
    styles.removeAt(index);
    return true;
}

// Searches from the end, where Custom stands, and writes only the first match; without a Custom
// entry nothing is written. A failed write is logged but not reported to the caller.
void StyleSettingsWidget::saveCustomStyle()
{
    VNAStyleManager* manager = VNAStyleManager::instance();
    for (int i = styles.size() - 1; i >= 0; --i) {
        if (!styles.at(i).isCustom())
            continue;
        const QString path = manager->customStylePath();
        if (!manager->saveStyleToFile(styles.at(i), path))
            qCritical().noquote() << QStringLiteral("StyleSettingsWidget::saveCustomStyle(): Error saving custom style by path: ")
                                         + path;
        return;
    }
}

bool StyleSettingsWidget::deleteCustomStyleFile()
{
    return QFile::remove(VNAStyleManager::instance()->customStylePath());
}

// The stored number is a position in the list handed over just before it, so the two belong
// together.
void StyleSettingsWidget::updateMainStyle()
{
    VNAStyleManager::instance()->setStyles(styles);
    settings->setStyleCurrentColorScheme(schemeComboBox->currentIndex());
}

// The pointers stay null until setupPage has built the page, hence the tests.
void StyleSettingsWidget::UpdateCss()
{
    VNAWidget::UpdateCss();
    const QString font = style.getFont(QStringLiteral("FONT_TEXT")).getCss();
    if (schemeListView)
        schemeListView->setStyleSheet(CSS_COMBO_BOX_LIST.arg(font));
    if (inverseImagesCheckBox)
        inverseImagesCheckBox->setStyleSheet(CSS_CHECK_BOX.arg(font));
}
