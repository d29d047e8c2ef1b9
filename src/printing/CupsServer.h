#pragma once

#include "core/Result.h"

#include <QString>

namespace tavrin {

// Where the CUPS scheduler is and how long one exchange with it may take.
// The default is the scheduler libcups finds by itself (CUPS_SERVER,
// client.conf, else the local socket) with a 10 s limit.
struct CupsServer {
    QString host;              // empty: the scheduler libcups finds
    int port = 0;              // 0: libcups' IPP port
    // Per connection, request and answer: a scheduler that takes a request
    // and never answers costs a call about two limits, then an error.
    int timeLimitMs = 10000;

    // The name as it is shown in messages.
    QString displayName() const;
};

// A queue name goes into a URI: it must be 1 to 127 printable characters
// without blanks, '/', '#' or '\\' (what lpadmin accepts). The error says so.
Status checkQueueName(const QString &queue);

} // namespace tavrin
