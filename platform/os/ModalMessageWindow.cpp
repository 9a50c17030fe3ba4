/*
 * Shows a blocking message, or stores it while recording is on, or logs it when there is no
 * QApplication to show a window with.
 */
#include "ModalMessageWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QtDebug>

namespace {

bool g_recording = false;
QList<ModalMessageWindow::Message> g_recorded;

} // namespace

void ModalMessageWindow::information(const QString& caption, const QString& text)
{
    // Tested first, so recording works without an application object too.
    if (g_recording) {
        g_recorded.append({caption, text});
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning().noquote() << QStringLiteral("ModalMessageWindow::information: no window system; %1: %2").arg(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
}

void ModalMessageWindow::setRecording(bool recording)
{
    // Messages already kept survive switching off; only takeRecorded() empties the list.
    g_recording = recording;
}

bool ModalMessageWindow::isRecording()
{
    return g_recording;
}

QList<ModalMessageWindow::Message> ModalMessageWindow::takeRecorded()
{
    QList<Message> messages;
    // The swap hands over the messages and leaves an empty list behind.
    messages.swap(g_recorded);
    return messages;
}
