/*
 * Covers both routes of a message: while recording is on, information() stores the caption and
 * text and returns at once; otherwise it shows a box and blocks until that is closed. The second
 * test therefore starts its timers before the call, since they run inside the box's event loop.
 * Recording is a static switch, so the first test turns it off again.
 */
#include "ModalMessageWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class tst_ModalMessageWindow : public QObject
{
    Q_OBJECT

private slots:
    void recordingReturnsAtOnce()
    {
        ModalMessageWindow::setRecording(true);
        ModalMessageWindow::information("Information", "Config.orf is corrupted or miss");
        ModalMessageWindow::information("Information", "second");
        ModalMessageWindow::setRecording(false);

        // Taking the messages also empties the store, so the second call below finds nothing.
        const QList<ModalMessageWindow::Message> messages = ModalMessageWindow::takeRecorded();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(0).caption, QString("Information"));
        QCOMPARE(messages.at(0).text, QString("Config.orf is corrupted or miss"));
        QVERIFY(ModalMessageWindow::takeRecorded().isEmpty());
    }

    // Shown for real: modal for the whole program, on top, one OK button, blocking until closed.
    void showsAnApplicationModalWindowOnTop()
    {
        // Starts as a failure, so a box that never appears is reported too.
        QString problem = "no window was shown";
        QTimer inspect;
        inspect.setInterval(20);
        connect(&inspect, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopped once the box is found, so that it is inspected and clicked a single time.
            inspect.stop();
            problem.clear();
            if (box->windowModality() != Qt::ApplicationModal)
                problem = "not application-modal";
            else if (!(box->windowFlags() & Qt::WindowStaysOnTopHint))
                problem = "not kept on top";
            else if (box->windowTitle() != "Information" || box->text() != "NumTemplate >= listTemplates.count()")
                problem = "wrong texts: " + box->windowTitle() + " / " + box->text();
            else if (box->buttons().size() != 1 || box->standardButtons() != QMessageBox::Ok)
                problem = "buttons other than OK";
            // Clicked even after a mismatch; otherwise information() would not return and the
            // problem could not be reported.
            box->button(QMessageBox::Ok)->click();
        });
        inspect.start();
        QTimer::singleShot(10000, [] { // never hang the suite
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });

        ModalMessageWindow::information("Information", "NumTemplate >= listTemplates.count()");
        QCOMPARE(problem, QString());
    }
};

QTEST_MAIN(tst_ModalMessageWindow)
#include "tst_ModalMessageWindow.moc"
