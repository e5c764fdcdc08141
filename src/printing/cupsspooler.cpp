#include "printing/cupsspooler.h"

#include <algorithm>
#include <cstring>
#include <cups/cups.h>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {
const char* const documentName = "Restaurant print";

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

// libcups keeps state for each thread that calls it (some 55 KB with its buffers) and frees it
// only when that thread ends. Every call therefore runs on a thread of its own that ends with
// the call, so that neither the event thread nor the long-lived spooler workers keep CUPS state
// for the life of the program. Starting a thread costs far less than one request to the server.
template <typename Work> auto onItsOwnThread(Work work) -> decltype(work()) {
    std::optional<decltype(work())> result;
    std::exception_ptr error;
    std::thread thread([&] {
        try {
            result.emplace(work());
        } catch (...) {
            error = std::current_exception();
        }
    });
    thread.join();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

// A program with a window never prompts on a terminal; a server that wants a password simply
// refuses.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

// One connection per call, so that calls on several worker threads never share one.
Http connectTo(const QString& server) {
    cupsSetPasswordCB2(noPassword, nullptr); // libcups keeps it per thread
    QByteArray host;
    int port = ippPort();
    if (server.isEmpty()) {
        host = cupsServer();
    } else if (server.startsWith(QLatin1Char('/'))) {
        host = server.toUtf8();
    } else {
        const qsizetype colon = server.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const int p = colon > 0 ? server.mid(colon + 1).toInt(&ok) : 0;
        host = (ok ? server.left(colon) : server).toUtf8();
        if (ok)
            port = p;
    }
    http_t* http = httpConnect2(host.constData(), port, nullptr, AF_UNSPEC,
                                HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
    // A job abandoned after the print limit still ends on its own.
    if (http)
        httpSetTimeout(http, 30.0, nullptr, nullptr);
    return Http(http);
}

QByteArray queueResource(const QByteArray& queue) {
    return "/printers/" + queue;
}

// A request about one queue, from this user.
ipp_t* queueRequest(ipp_op_t operation, const QByteArray& queue) {
    ipp_t* request = ippNewRequest(operation);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    return request;
}

bool succeeded(const Ipp& response) {
    return response && ippGetStatusCode(response.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// The queue's attributes, or nothing when there is no such queue.
Ipp queueAttributes(http_t* http, const QByteArray& queue, const char* attribute) {
    ipp_t* request = queueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 attribute);
    Ipp response(cupsDoRequest(http, request, "/")); // takes the request
    return succeeded(response) ? std::move(response) : nullptr;
}

// A new job on the queue, empty so far; 0 when the queue does not take it.
int createJob(http_t* http, const QByteArray& queue) {
    ipp_t* request = queueRequest(IPP_OP_CREATE_JOB, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, documentName);
    Ipp response(cupsDoRequest(http, request, queueResource(queue).constData()));
    if (!succeeded(response))
        return 0;
    ipp_attribute_t* id = ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
    return id ? ippGetInteger(id, 0) : 0;
}

// Starts the job's one document, raw, so that CUPS applies no filter; the bytes follow.
bool startDocument(http_t* http, const QByteArray& queue, int job) {
    Ipp request(queueRequest(IPP_OP_SEND_DOCUMENT, queue));
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr,
                 documentName);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 CUPS_FORMAT_RAW);
    ippAddBoolean(request.get(), IPP_TAG_OPERATION, "last-document", 1);
    return cupsSendRequest(http, request.get(), queueResource(queue).constData(),
                           CUPS_LENGTH_VARIABLE) == HTTP_STATUS_CONTINUE;
}

// Like ending an unfinished document: the job is removed rather than left half-sent.
void cancelJob(const QString& server, const QByteArray& queue, int job) {
    Http http = connectTo(server); // the job's own connection may be mid-request
    if (!http)
        return;
    ipp_t* request = queueRequest(IPP_OP_CANCEL_JOB, queue);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippDelete(cupsDoRequest(http.get(), request, "/jobs/")); // best effort; the answer is unused
}
} // namespace

CupsSpooler::CupsSpooler(const QString& server, std::chrono::milliseconds processLimit)
    : Spooler(processLimit), m_server(server) {}

bool isQueueName(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    if (bytes.isEmpty() || bytes.size() > 127)
        return false;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || std::strchr("/\\?'\"#", c) != nullptr)
            return false;
    }
    return true;
}

PrintResult CupsSpooler::printRaw(const QString& name, const QByteArray& bytes) {
    return onItsOwnThread([&] { return writeRaw(name, bytes); });
}

PrintResult CupsSpooler::reportedProblem(const QString& name) {
    try {
        return onItsOwnThread([&] { return problemOf(name); });
    } catch (...) {
        // A failing check never stops a print.
    }
    return std::nullopt;
}

QStringList CupsSpooler::listPrintersFast() {
    return onItsOwnThread([&] { return listQueues(); });
}

PrintResult CupsSpooler::writeRaw(const QString& name, const QByteArray& bytes) const {
    if (!isQueueName(name))
        return printmsg::cannotOpen(name);
    const QByteArray queue = name.toUtf8();
    Http http = connectTo(m_server);
    if (!http || !queueAttributes(http.get(), queue, "printer-name"))
        return printmsg::cannotOpen(name);

    const int job = createJob(http.get(), queue);
    if (job == 0)
        return printmsg::jobNotAccepted();
    if (!startDocument(http.get(), queue, job)) {
        cancelJob(m_server, queue, job);
        return printmsg::pageNotAccepted();
    }
    const bool written =
        cupsWriteRequestData(http.get(), bytes.constData(), static_cast<size_t>(bytes.size())) ==
        HTTP_STATUS_CONTINUE;
    const bool finished =
        succeeded(Ipp(cupsGetResponse(http.get(), queueResource(queue).constData())));
    if (!written || !finished) {
        cancelJob(m_server, queue, job);
        return printmsg::failedPartWay();
    }
    return std::nullopt;
}

PrintResult CupsSpooler::problemOf(const QString& name) const {
    if (!isQueueName(name))
        return std::nullopt;
    Http http = connectTo(m_server);
    if (!http)
        return std::nullopt;
    Ipp attributes = queueAttributes(http.get(), name.toUtf8(), "printer-state-reasons");
    if (!attributes)
        return std::nullopt;
    QStringList reasons;
    if (ipp_attribute_t* a =
            ippFindAttribute(attributes.get(), "printer-state-reasons", IPP_TAG_KEYWORD))
        for (int i = 0; i < ippGetCount(a); ++i)
            reasons << QString::fromUtf8(ippGetString(a, i, nullptr));
    if (const auto problem = problemFromStateReasons(reasons))
        return printmsg::printerProblem(name, *problem);
    return std::nullopt;
}

QStringList CupsSpooler::listQueues() const {
    Http http = connectTo(m_server);
    if (!http)
        return {};
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http.get(), &dests);
    QStringList names;
    for (int i = 0; i < count; ++i)
        if (dests[i].name && !dests[i].instance)
            names << QString::fromUtf8(dests[i].name);
    cupsFreeDests(count, dests);
    return names;
}

QString CupsSpooler::listProgram() const {
    return QStringLiteral("lpstat");
}

QStringList CupsSpooler::listArguments() const {
    if (m_server.isEmpty())
        return {QStringLiteral("-e")};
    return {QStringLiteral("-h"), m_server, QStringLiteral("-e")};
}

std::optional<QString> problemFromStateReasons(const QStringList& reasons) {
    struct Reason {
        QString keyword; // without its severity suffix
        bool saidError;  // reported with "-error" outright
    };
    std::vector<Reason> counted;
    for (const QString& reason : reasons) {
        if (reason == QLatin1String("offline-report"))
            counted.push_back({QStringLiteral("offline"), false});
        else if (reason.endsWith(QLatin1String("-error")))
            counted.push_back({reason.chopped(6), true});
        else if (!reason.endsWith(QLatin1String("-report")) &&
                 !reason.endsWith(QLatin1String("-warning")))
            counted.push_back({reason, false});
    }
    const auto any = [&](std::initializer_list<QLatin1String> keywords) {
        return std::any_of(counted.begin(), counted.end(), [&](const Reason& r) {
            return std::find(keywords.begin(), keywords.end(), r.keyword) != keywords.end();
        });
    };
    if (any({QLatin1String("offline")}))
        return QStringLiteral("is offline");
    if (any({QLatin1String("paused"), QLatin1String("shutdown")}))
        return QStringLiteral("is not available");
    if (any({QLatin1String("media-empty"), QLatin1String("media-needed")}))
        return QStringLiteral("is out of paper");
    if (any({QLatin1String("media-jam")}))
        return QStringLiteral("has a paper jam");
    // Any reason reported as an error, and the conditions that stop every printer.
    const bool saidError =
        std::any_of(counted.begin(), counted.end(), [](const Reason& r) { return r.saidError; });
    if (saidError ||
        any({QLatin1String("other"), QLatin1String("cover-open"), QLatin1String("door-open"),
             QLatin1String("interlock-open"), QLatin1String("toner-empty"),
             QLatin1String("marker-supply-empty"), QLatin1String("output-area-full")}))
        return QStringLiteral("is in an error state");
    return std::nullopt;
}
