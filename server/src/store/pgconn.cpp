#include "store/pgconn.h"

#include <charconv>
#include <poll.h>
#include <string_view>

namespace kelvora::server::pg {

namespace {
// libpq's messages end in a line break and may continue on an indented line; the log takes
// one line.
std::string trimmed(const char* message) {
    std::string text;
    for (const char* p = message ? message : ""; *p; ++p) {
        if (*p == '\n' || *p == '\t') {
            if (!text.empty() && text.back() != ' ')
                text += ' ';
        } else {
            text += *p;
        }
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

Error resultError(const PGresult* r, PGconn* c) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    // Without a primary message the failure lies in the connection (it went away), whose text
    // quotes no row.
    return Error("database: " + trimmed(primary ? primary : PQerrorMessage(c)), state ? state : "");
}
} // namespace

Params& Params::text(std::string value) {
    // The database's text cannot hold a NUL; refused here rather than left for the database,
    // so that no statement ever runs with a value other than the one given.
    if (value.find('\0') != std::string::npos)
        throw Error("database: a text value holds a NUL character", "22021");
    m_values.emplace_back(std::move(value));
    return *this;
}

Params& Params::integer(std::int64_t value) {
    m_values.emplace_back(std::to_string(value));
    return *this;
}

Params& Params::boolean(bool value) {
    m_values.emplace_back(value ? "t" : "f");
    return *this;
}

Params& Params::null() {
    m_values.emplace_back(std::nullopt);
    return *this;
}

Params& Params::textOrNull(const std::string& value) {
    return value.empty() ? null() : text(value);
}

std::vector<const char*> Params::pointers() const {
    std::vector<const char*> out;
    out.reserve(m_values.size());
    for (const auto& v : m_values)
        out.push_back(v ? v->c_str() : nullptr);
    return out;
}

std::vector<int> Params::lengths() const {
    std::vector<int> out;
    out.reserve(m_values.size());
    for (const auto& v : m_values)
        out.push_back(v ? static_cast<int>(v->size()) : 0);
    return out;
}

std::int64_t Result::affected() const {
    const char* n = PQcmdTuples(m_r.get());
    std::int64_t value = 0;
    if (n && *n)
        std::from_chars(n, n + std::char_traits<char>::length(n), value);
    return value;
}

std::string Result::text(int row, int col) const {
    return std::string(PQgetvalue(m_r.get(), row, col),
                       static_cast<std::size_t>(PQgetlength(m_r.get(), row, col)));
}

std::int64_t Result::integer(int row, int col) const {
    const char* v = PQgetvalue(m_r.get(), row, col);
    const int length = PQgetlength(m_r.get(), row, col);
    std::int64_t value = 0;
    if (std::from_chars(v, v + length, value).ec != std::errc())
        throw Error("database: not a whole number in column " + std::to_string(col), "");
    return value;
}

bool Result::boolean(int row, int col) const {
    return PQgetvalue(m_r.get(), row, col)[0] == 't';
}

namespace {
PGconn* connect(const std::string& address) {
    // Given before the address, so that settings in the address win: a host that never answers
    // fails the start (or a reconnection) within seconds, not after the system's TCP timeout.
    const char* const keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* const values[] = {"10", "kelvora-server", address.c_str(), nullptr};
    return PQconnectdbParams(keys, values, 1);
}
} // namespace

Connection::Connection(const std::string& address) : m_c(connect(address)) {
    if (!m_c)
        throw Error("database: out of memory", "");
    if (PQstatus(m_c) != CONNECTION_OK) {
        const std::string message = trimmed(PQerrorMessage(m_c));
        PQfinish(m_c);
        m_c = nullptr;
        throw Error(message, "");
    }
    watchNotices();
}

Connection::~Connection() {
    if (m_c)
        PQfinish(m_c);
}

bool Connection::healthy() {
    // Whatever waits on the socket of a connection between statements is either a notification
    // or the database's goodbye: its last message, then the end of the stream. Reading until
    // nothing more waits turns the end into a bad status. A few rounds at most: a listening
    // connection may keep receiving.
    for (int round = 0; round < 4 && PQstatus(m_c) == CONNECTION_OK; ++round) {
        pollfd waiting{PQsocket(m_c), POLLIN, 0};
        if (poll(&waiting, 1, 0) != 1 || PQconsumeInput(m_c) != 1)
            break;
        PQisBusy(m_c); // reads the messages: notifications are kept, the goodbye is seen
    }
    return !m_ended && PQstatus(m_c) == CONNECTION_OK;
}

void Connection::watchNotices() {
    // Notices (such as "already exists, skipping") are not worth a log line per statement. An
    // error between statements comes as a notice too: a fatal one is the database ending this
    // connection, which may still look open for a moment.
    PQsetNoticeReceiver(
        m_c,
        [](void* self, const PGresult* r) {
            const char* severity = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
            if (severity &&
                (std::string_view(severity) == "FATAL" || std::string_view(severity) == "PANIC"))
                static_cast<Connection*>(self)->m_ended = true;
        },
        this);
}

void Connection::reset() {
    PQreset(m_c);
    m_ended = false;
}

Result Connection::exec(const char* sql, const Params& params) {
    const std::vector<const char*> values = params.pointers();
    const std::vector<int> lengths = params.lengths();
    // Text values throughout, bound apart from the SQL, so no quoting is involved. libpq reads a
    // text value up to its first NUL whatever length it is given: Params::text refuses those.
    PGresult* raw =
        PQexecParams(m_c, sql, params.size(), nullptr, values.data(), lengths.data(), nullptr, 0);
    Result r(raw);
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw resultError(raw, m_c);
    return r;
}

void Connection::script(const char* sql) {
    PGresult* raw = PQexec(m_c, sql);
    Result r(raw);
    if (!raw || PQresultStatus(raw) != PGRES_COMMAND_OK)
        throw resultError(raw, m_c);
}

std::vector<Notification> Connection::takeNotifications() {
    std::vector<Notification> out;
    PQconsumeInput(m_c);
    while (PGnotify* n = PQnotifies(m_c)) {
        out.push_back({n->relname ? n->relname : "", n->extra ? n->extra : ""});
        PQfreemem(n);
    }
    return out;
}

Transaction::Transaction(Connection& c) : m_c(c) {
    m_c.exec("BEGIN");
}

Transaction::~Transaction() {
    if (!m_open)
        return;
    try {
        m_c.exec("ROLLBACK");
    } catch (const std::exception&) {
        // The connection is gone; the database rolls the transaction back by itself.
    }
}

void Transaction::commit() {
    m_c.exec("COMMIT");
    m_open = false;
}

std::string loggableAddress(const std::string& address) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(address.c_str(), &error);
    if (!options) {
        // libpq's own text can quote the address, and with it a password.
        if (error)
            PQfreemem(error);
        throw std::invalid_argument(
            "--database is not a PostgreSQL address; give postgresql://USER@HOST:PORT/DATABASE "
            "or settings such as \"host=HOST dbname=DATABASE user=USER\"");
    }
    std::string out;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        // '*' marks a password setting, 'D' a debugging one.
        if (!o->val || !*o->val || (o->dispchar && (*o->dispchar == '*' || *o->dispchar == 'D')))
            continue;
        if (!out.empty())
            out += ' ';
        out += std::string(o->keyword) + '=' + o->val;
    }
    PQconninfoFree(options);
    return out;
}

} // namespace kelvora::server::pg
