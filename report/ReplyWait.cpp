/*
 * Turns an asynchronous reply into a blocking call with a local event loop and a timer.
 */
#include "ReplyWait.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QTimer>

bool waitForReply(QNetworkReply* reply, int milliseconds)
{
    // A finished reply emits no further signal, so the loop would run until the timeout.
    if (reply->isFinished())
        return true;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(milliseconds);
    loop.exec();
    return reply->isFinished();
}
