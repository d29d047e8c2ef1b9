/*
 * Wraps one libcups HTTP connection to the scheduler. open() fills in the default server and port,
 * connects within the time limit and hands the socket to the object, which closes it when
 * destroyed. Requests are built by newPrinterRequest, sent by exchange and explained by lastError;
 * fetchPpd and the ippText and ippKeywords helpers read the answers.
 */
#include "printing/CupsConnection.h"

#include <cups/ppd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tavrin {

QString CupsServer::displayName() const
{
    // An empty host means the libcups default server; the port is added only when it is set, as in
    // "localhost:631".
    const QString name = host.isEmpty() ? QString::fromLocal8Bit(cupsServer()) : host;
    return port > 0 ? QStringLiteral("%1:%2").arg(name, QString::number(port)) : name;
}

Status checkQueueName(const QString &queue)
{
    // Accepted names have 1 to 127 characters and contain no whitespace, no unprintable
    // characters, and no '/', '#' or '\\'.
    bool valid = !queue.isEmpty() && queue.size() <= 127;
    for (const QChar c : queue) {
        if (c.isSpace() || !c.isPrint() || c == QLatin1Char('/') || c == QLatin1Char('#') || c == QLatin1Char('\\'))
            valid = false;
    }
    if (valid)
        return {};
    return Error{QStringLiteral("\"%1\" is not a valid printer name.").arg(queue)};
}

CupsConnection::CupsConnection(http_t *http, QString host, int port) : m_http(http), m_host(std::move(host)), m_port(port) {}

CupsConnection::~CupsConnection() { httpClose(m_http); }

Result<std::unique_ptr<CupsConnection>> CupsConnection::open(const CupsServer &server)
{
    const QByteArray host = server.host.isEmpty() ? QByteArray(cupsServer()) : server.host.toLocal8Bit();
    const int port = server.port > 0 ? server.port : ippPort();
    // Connects with any address family, the encryption libcups is configured with, a blocking
    // socket, and the time limit in milliseconds for the connect itself.
    http_t *http = httpConnect2(host.constData(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                server.timeLimitMs, nullptr);
    if (!http) {
        return Error{QStringLiteral("Cannot reach the print server %1: %2")
                         .arg(server.displayName(), QString::fromLocal8Bit(std::strerror(errno)))};
    }
    // Without a callback, a wait longer than this ends the exchange with ETIMEDOUT.
    httpSetTimeout(http, server.timeLimitMs / 1000.0, nullptr, nullptr);
    // A local socket path is reached as "localhost" in printer URIs.
    const QString uriHost = host.startsWith('/') ? QStringLiteral("localhost") : QString::fromLocal8Bit(host);
    // The connection now owns http and closes it when destroyed.
    return std::unique_ptr<CupsConnection>(new CupsConnection(http, uriHost, port));
}

QByteArray CupsConnection::printerUri(const QString &queue) const
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, m_host.toLocal8Bit().constData(), m_port,
                     "/printers/%s", queue.toUtf8().constData());
    return QByteArray(uri);
}

IppMessage CupsConnection::newPrinterRequest(ipp_op_t operation, const QString &queue) const
{
    IppMessage request(ippNewRequest(operation));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(queue).constData());
    // Names the request with the current libcups user.
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

Result<IppMessage> CupsConnection::exchange(IppMessage request, const QString &what)
{
    // cupsDoRequest() frees the request in every case.
    IppMessage answer(cupsDoRequest(m_http, request.release(), "/"));
    // No answer, or a status code beyond the successful range that ends at
    // IPP_STATUS_OK_EVENTS_COMPLETE, counts as a failure.
    if (answer && ippGetStatusCode(answer.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return answer;
    return Error{QStringLiteral("%1: %2").arg(what, lastError())};
}

Result<QString> CupsConnection::fetchPpd(const QString &queue)
{
    // An empty buffer lets libcups create a new temporary file and write its name here.
    char file[1024] = "";
    time_t modified = 0;
    // The PPD is the one place where a driver describes the pages it reads;
    // libcups marks its calls deprecated but keeps them for such drivers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const http_status_t status = cupsGetPPD3(m_http, queue.toUtf8().constData(), &modified, file, sizeof file);
#pragma GCC diagnostic pop
    if (status == HTTP_STATUS_OK)
        return QString::fromLocal8Bit(file);
    // Any temporary file created before the failure is removed so that none is left behind.
    if (file[0] != '\0')
        std::remove(file);
    if (status == HTTP_STATUS_NOT_FOUND)
        return Error{QStringLiteral("The printer \"%1\" has no driver description (PPD).").arg(queue)};
    return Error{QStringLiteral("The print server could not give the driver description of the printer \"%1\": %2")
                     .arg(queue, lastError())};
}

QString CupsConnection::lastError() const
{
    // A socket error takes precedence over the scheduler's message; an empty message falls back to
    // the text of the status code.
    if (const int fault = httpError(m_http); fault != 0)
        return QString::fromLocal8Bit(std::strerror(fault));
    const QString text = QString::fromUtf8(cupsLastErrorString());
    return text.isEmpty() ? QString::fromUtf8(ippErrorString(cupsLastError())) : text;
}

namespace {

QStringList ippStrings(ipp_t *message, const char *name)
{
    QStringList values;
    // Values of any tag are taken and trimmed, and empty ones are dropped; a missing attribute
    // gives an empty list.
    ipp_attribute_t *attribute = ippFindAttribute(message, name, IPP_TAG_ZERO);
    for (int i = 0; attribute && i < ippGetCount(attribute); ++i) {
        const QString value = QString::fromUtf8(ippGetString(attribute, i, nullptr)).trimmed();
        if (!value.isEmpty())
            values << value;
    }
    return values;
}

} // namespace

QString ippText(ipp_t *message, const char *name)
{
    return ippStrings(message, name).join(QStringLiteral(", "));
}

QStringList ippKeywords(ipp_t *message, const char *name)
{
    QStringList values = ippStrings(message, name);
    // Drops every "none" value.
    values.removeAll(QStringLiteral("none"));
    return values;
}

} // namespace tavrin
