#pragma once

class QNetworkReply;

// Waits in a nested event loop, which keeps the window and its timers alive, until `reply`
// has finished or `milliseconds` have passed. True when the reply has finished; a reply that
// has not is left running for the caller to abort.
bool waitForReply(QNetworkReply* reply, int milliseconds);
