#pragma once

#include <cstdint>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A small layer over libpq: one connection, one result, the parameters of one statement. Every
// value travels as a bound text parameter ($1, $2, ...), never inside the SQL text.
namespace kelvora::server::pg {

// A failed statement or connection. The text holds the database's primary message only: its
// detail lines can quote the values of a row (an email, a phone number).
class Error : public std::runtime_error {
public:
    Error(const std::string& what, std::string sqlState)
        : std::runtime_error(what), m_state(std::move(sqlState)) {}
    // The five-character SQLSTATE, empty when the connection itself failed.
    const std::string& sqlState() const { return m_state; }
    bool uniqueViolation() const { return m_state == "23505"; }

private:
    std::string m_state;
};

// The values of one statement's parameters, in order.
class Params {
public:
    // Throws Error for a value holding a NUL character, which the database's text cannot hold.
    Params& text(std::string value);
    Params& integer(std::int64_t value);
    Params& boolean(bool value);
    Params& null();
    // Empty text as NULL, for the unique columns that allow many rows without a value.
    Params& textOrNull(const std::string& value);

    int size() const { return static_cast<int>(m_values.size()); }
    std::vector<const char*> pointers() const;
    // The byte length of each value, in the same order (0 for a NULL).
    std::vector<int> lengths() const;

private:
    std::vector<std::optional<std::string>> m_values;
};

class Result {
public:
    explicit Result(PGresult* r) : m_r(r, &PQclear) {}
    int rows() const { return PQntuples(m_r.get()); }
    // Rows a command changed (INSERT, UPDATE, DELETE).
    std::int64_t affected() const;
    bool isNull(int row, int col) const { return PQgetisnull(m_r.get(), row, col) != 0; }
    std::string text(int row, int col) const;
    std::int64_t integer(int row, int col) const;
    bool boolean(int row, int col) const;

private:
    std::unique_ptr<PGresult, decltype(&PQclear)> m_r;
};

// A notification that arrived on a connection that LISTENs.
struct Notification {
    std::string channel;
    std::string payload;
};

class Connection {
public:
    // Connects; throws Error with libpq's message when the database cannot be reached.
    explicit Connection(const std::string& address);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one statement; throws Error when it fails.
    Result exec(const char* sql, const Params& params = {});
    // Runs several statements without parameters, such as the schema.
    void script(const char* sql);
    // True while the connection is up: it also reads what the database sent since the last
    // statement, so a connection the database closed meanwhile (a restart, an administrator)
    // shows here rather than failing the next statement. reset() connects again.
    bool healthy();
    void reset();

    // For a LISTEN connection: the socket to wait on, and the notifications it has received.
    int socket() const { return PQsocket(m_c); }
    std::vector<Notification> takeNotifications();

private:
    void watchNotices();

    PGconn* m_c = nullptr;
    bool m_ended = false; // the database said it ends this connection
};

// A transaction on one connection, rolled back unless committed. Read committed by default;
// statements that must see one fixed state lock their rows (SELECT ... FOR UPDATE).
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& m_c;
    bool m_open = true;
};

// The address as it may be logged: its settings without the password. Throws
// std::invalid_argument when libpq cannot read it.
std::string loggableAddress(const std::string& address);

} // namespace kelvora::server::pg
