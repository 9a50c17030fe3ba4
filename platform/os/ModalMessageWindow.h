#pragma once

#include <QList>
#include <QString>

// The message for errors that end the program (a missing report configuration): an
// information window with one OK button, modal for the whole application and kept above
// the program's other windows. It blocks until the operator closes it.
class ModalMessageWindow
{
public:
    struct Message
    {
        QString caption;
        QString text;
    };

    static void information(const QString& caption, const QString& text);

    // Test hook: while recording, information() keeps the message and returns at once.
    static void setRecording(bool recording);
    static bool isRecording();
    // The messages kept since the last call.
    static QList<Message> takeRecorded();
};
