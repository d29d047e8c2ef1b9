#pragma once

// Used only inside the printing folder: it brings in the libcups headers.

#include "core/Result.h"
#include "printing/CupsServer.h"

#include <cups/cups.h>

#include <QString>
#include <QStringList>
#include <memory>

namespace tavrin {

struct IppDeleter {
    void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

// One connection to the scheduler. Every exchange on it (connecting, sending,
// waiting for an answer) gives up after the server's time limit, so a frozen
// scheduler costs one time limit and never blocks the caller for good.
class CupsConnection {
public:
    ~CupsConnection();
    CupsConnection(const CupsConnection &) = delete;
    CupsConnection &operator=(const CupsConnection &) = delete;

    static Result<std::unique_ptr<CupsConnection>> open(const CupsServer &server);

    http_t *http() const { return m_http; }
    // ipp://HOST:PORT/printers/QUEUE for a queue name that passed
    // CupsServer::checkQueueName().
    QByteArray printerUri(const QString &queue) const;
    // A new request with the printer's URI and the requesting user set.
    IppMessage newPrinterRequest(ipp_op_t operation, const QString &queue) const;
    // Sends the request and returns the answer when its status is a success;
    // otherwise an error naming what failed (`what`) and the scheduler's reason.
    Result<IppMessage> exchange(IppMessage request, const QString &what);

    // The queue's PPD copied into a new temporary file (see CupsQueue::fetchPpd()).
    Result<QString> fetchPpd(const QString &queue);

    // Why the last exchange on this connection failed: the connection's own
    // fault (e.g. "Connection timed out"), else the scheduler's answer.
    QString lastError() const;

private:
    CupsConnection(http_t *http, QString host, int port);

    http_t *m_http;
    QString m_host;
    int m_port;
};

// Text of a keyword or text attribute (all values, joined by ", "); empty when absent.
QString ippText(ipp_t *message, const char *name);
// The keywords of a multi-valued attribute, without "none".
QStringList ippKeywords(ipp_t *message, const char *name);

} // namespace tavrin
