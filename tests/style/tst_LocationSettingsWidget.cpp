/*
 * Drives the location page as a user would, through its combo box, edits, buttons and the file
 * dialog, and compares the result with the stored settings. Tests usually put known values into
 * the settings, build a page on them, change something and call applyAll(), which is the step that
 * stores. Fields are handled as lists in one fixed order, shared by the settings snapshot, the
 * edits and the enum that indexes them. Each test gets a freshly started core, so no stored value
 * carries over.
 */
#include "LocationSettingsWidget.h"
#include "SettingsTestCore.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// The page's edits in form order: authorized-by name, function, signature; calibrated-by name,
// title, signature; approved-by name, title, signature.
enum Field { AuthName, AuthFunction, AuthSignature, CalName, CalTitle, CalSignature, AppName, AppTitle, AppSignature };

// A copy of what the settings hold for the page, so two states can be compared after the settings
// have changed again.
struct Stored
{
    int location;
    QStringList fields; // in Field order
    QString stamp;
};

// The getters must stay in the order of Field, because callers index the list with it.
Stored readStore(Settings& s)
{
    return {int(s.getCalibrationLocation()),
            {s.getAuthorizedByName(), s.getAuthorizedByFunction(), s.getAuthorizedBySignaturePath(),
             s.getCalibratedByName(), s.getCalibratedByTitle(), s.getCalibratedBySignaturePath(),
             s.getApprovedByName(), s.getApprovedByTitle(), s.getApprovedBySignaturePath()},
            s.getLocationStampPath()};
}

QStringList shown(const QList<QLineEdit*>& edits)
{
    QStringList out;
    for (QLineEdit* edit : edits)
        out << edit->text();
    return out;
}

// Buttons are found by their label, so this depends on the interface language of the configuration
// in init(). They come in creation order, which loadSignature() uses as authorized, calibrated,
// approved.
QList<QPushButton*> loadButtons(QWidget& page)
{
    QList<QPushButton*> out;
    for (QPushButton* button : page.findChildren<QPushButton*>())
        if (button->text() == QLatin1String("LOAD"))
            out << button;
    return out;
}

} // namespace

class tst_LocationSettingsWidget : public QObject
{
    Q_OBJECT

private:
    SettingsTestCore m_core;

    Settings* settings() { return m_core.settings(); }

    // The edits in Field order, the order the page creates them in.
    static QList<QLineEdit*> edits(QWidget& page)
    {
        // Direct children only, so that an edit nested inside another widget cannot shift the
        // indexes.
        return page.findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // Writes straight to the settings, past any page. Only a page built afterwards is sure to open
    // with these values.
    void storeSite(int site, const QStringList& fields, const QString& stamp)
    {
        Settings& s = *settings();
        s.setCalibrationLocation(Settings::Location(site));
        s.setAuthorizedByName(fields[AuthName]);
        s.setAuthorizedByFunction(fields[AuthFunction]);
        s.setAuthorizedBySignaturePath(fields[AuthSignature]);
        s.setCalibratedByName(fields[CalName]);
        s.setCalibratedByTitle(fields[CalTitle]);
        s.setCalibratedBySignaturePath(fields[CalSignature]);
        s.setApprovedByName(fields[AppName]);
        s.setApprovedByTitle(fields[AppTitle]);
        s.setApprovedBySignaturePath(fields[AppSignature]);
        s.setLocationStampPath(stamp);
    }

    // The defaults of `site`, read through the page itself: switch to it and apply.
    Stored defaultsOf(int site)
    {
        LocationSettingsWidget page(QStringLiteral("Location"), m_core.core());
        QComboBox* combo = page.findChild<QComboBox*>();
        // A combo box signals only a real change of index. Going to the other site first, for
        // example to 1 and then back to 0, makes the second call a change whichever site was
        // stored. The defaults end up in the settings and replace what was there.
        combo->setCurrentIndex(1 - site);
        combo->setCurrentIndex(site);
        page.applyAll();
        return readStore(*settings());
    }

private slots:
    void initTestCase() { QVERIFY(m_core.isValid()); }
    // Runs before each test and each data row, with a new core and an empty settings file.
    void init() { QVERIFY(m_core.start(QStringLiteral("factory_halvern"))); }
    void cleanup() { m_core.stop(); }

    void opensWithTheStoredValues()
    {
        // All nine values differ, so two swapped fields would show up in the comparison.
        const QStringList fields{"N1", "F1", "/s/a.svg", "N2", "T2", "/s/c.svg", "N3", "T3", "/s/p.svg"};
        storeSite(1, fields, QStringLiteral("/s/stamp.svg"));

        LocationSettingsWidget page(QStringLiteral("Location"), m_core.core());
        QComboBox* combo = page.findChild<QComboBox*>();
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(shown(edits(page)), fields);

        page.applyAll(); // the stamp is shown nowhere but kept
        const Stored stored = readStore(*settings());
        QCOMPARE(stored.location, 1);
        QCOMPARE(stored.fields, fields);
        QCOMPARE(stored.stamp, QStringLiteral("/s/stamp.svg"));
    }

    void switchingSiteTakesItsDefaults()
    {
        // Each call overwrites the settings, but the results are independent copies and can still
        // be compared.
        const Stored first = defaultsOf(0);
        const Stored second = defaultsOf(1);
        // Same authorized-by signatory at both sites, other signatories and stamps per site.
        QCOMPARE(first.fields.mid(AuthName, 3), second.fields.mid(AuthName, 3));
        // The two title fields are left out, so sites may share a title without failing the test.
        for (Field f : {CalName, CalSignature, AppName, AppSignature})
            QVERIFY(first.fields[f] != second.fields[f]);
        QVERIFY(first.stamp != second.stamp);
        // Every default names a shipped file of the program's "signature" folder.
        for (const Stored& site : {first, second}) {
            // The page builds its paths from the temporary program folder, into which the test
            // core does not copy the signature files. The folder part is therefore compared with
            // that location, while the file's existence is checked by name in the build's own
            // folder.
            for (const QString& path : {site.fields[AuthSignature], site.fields[CalSignature],
                                        site.fields[AppSignature], site.stamp}) {
                QCOMPARE(QFileInfo(path).absolutePath(), m_core.programFolder() + QStringLiteral("/signature"));
                QVERIFY2(QFileInfo(QStringLiteral(TESSARA_BIN_DIR "/signature/") + QFileInfo(path).fileName()).isFile(),
                         qPrintable(path));
            }
            for (const QString& text : site.fields)
                QVERIFY(!text.isEmpty());
        }

        // From stored values: switching away and back gives the first site's defaults, not
        // what was shown before.
        storeSite(0, {"N1", "F1", "/a", "N2", "T2", "/c", "N3", "T3", "/p"}, QStringLiteral("/stamp"));
        LocationSettingsWidget page(QStringLiteral("Location"), m_core.core());
        QComboBox* combo = page.findChild<QComboBox*>();
        combo->setCurrentIndex(1);
        QCOMPARE(shown(edits(page)), second.fields);
        combo->setCurrentIndex(0);
        QCOMPARE(shown(edits(page)), first.fields);
        page.applyAll();
        // The stamp has no edit on the page, so it can only be checked after storing.
        QCOMPARE(readStore(*settings()).stamp, first.stamp);
    }

    void secondSiteIsStoredAsCalibrationAndFactoryLocation()
    {
        storeSite(0, {"", "", "", "", "", "", "", "", ""}, QString());
        // storeSite() sets just the calibration location. The factory location is put on the first
        // site separately, so that the change of both can be seen.
        settings()->setFactoryLocation(Settings::FirstSite);
        LocationSettingsWidget page(QStringLiteral("Location"), m_core.core());
        page.findChild<QComboBox*>()->setCurrentIndex(1);
        QCOMPARE(settings()->getCalibrationLocation(), Settings::FirstSite); // nothing stored yet
        page.applyAll();
        QCOMPARE(settings()->getCalibrationLocation(), Settings::SecondSite);
        QCOMPARE(settings()->getFactoryLocation(), Settings::SecondSite);
    }

    void typedPathIsStoredUnchanged()
    {
        LocationSettingsWidget page(QStringLiteral("Location"), m_core.core());
        // The spaces at both ends and the missing folder show that the path is neither trimmed nor
        // checked for existence.
        const QString typed = QStringLiteral("  /no such/folder/sig.svg ");
        QLineEdit* signature = edits(page)[CalSignature];
        signature->clear();
        // Key events take the same way as real typing, so a validator or input mask on the edit
        // would have its say.
        QTest::keyClicks(signature, typed);
        page.applyAll();
        QCOMPARE(settings()->getCalibratedBySignaturePath(), typed);
    }

    void loadSignature_data()
    {
        QTest::addColumn<int>("group"); // 0 authorized, 1 calibrated, 2 approved
        QTest::addColumn<bool>("choose");
        QTest::newRow("authorized, file chosen") << 0 << true;
        QTest::newRow("calibrated, file chosen") << 1 << true;
        QTest::newRow("approved, file chosen") << 2 << true;
        QTest::newRow("cancelled keeps the field") << 1 << false;
    }
    void loadSignature()
    {
        QFETCH(int, group);
        QFETCH(bool, choose);
        const QString folder = m_core.programFolder() + QStringLiteral("/signature");
        // The temporary program folder starts without this folder. It has to exist for the dialog
        // to open in it.
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/mine.svg");
        QFile svg(file);
        QVERIFY(svg.open(QIODevice::WriteOnly));
        svg.write("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        svg.close();
        // Each group has its own old path, so a button wired to the wrong field would be noticed.
        storeSite(0, {"", "", "/old/a.svg", "", "", "/old/c.svg", "", "", "/old/p.svg"}, QString());

        LocationSettingsWidget page(QStringLiteral("Location"), m_core.core());
        const QList<QPushButton*> buttons = loadButtons(page);
        QCOMPARE(buttons.size(), 3);
        const QList<Field> signatureOf{AuthSignature, CalSignature, AppSignature};
        QLineEdit* signature = edits(page)[signatureOf[group]];
        const QString before = signature->text();

        QString startFolder;
        // The click below does not return while the modal dialog is open, so the handler is queued
        // first and runs inside the dialog's event loop. If it finds no QFileDialog, startFolder
        // stays empty and the comparison after the click fails.
        QTimer::singleShot(0, &page, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            startFolder = dialog->directory().absolutePath();
            if (choose) {
                dialog->selectFile(file);
                // accept() is protected in QFileDialog but public in QDialog. The call is virtual,
                // so the file dialog's own version still runs.
                static_cast<QDialog*>(dialog)->accept();
            } else {
                dialog->reject();
            }
        });
        buttons[group]->click();

        QCOMPARE(startFolder, folder);
        // Both outcomes are checked in the edit first and then, after applyAll(), in the settings:
        // a chosen file replaces the path, a cancelled dialog leaves the old one.
        QCOMPARE(signature->text(), choose ? file : before);
        page.applyAll();
        QCOMPARE(readStore(*settings()).fields[signatureOf[group]], choose ? file : before);
    }
};

// Widgets and dialogs need a full QApplication, which this macro creates.
QTEST_MAIN(tst_LocationSettingsWidget)
#include "tst_LocationSettingsWidget.moc"
