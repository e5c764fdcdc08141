#pragma once

#include "models/json.h"
#include "models/orderedmap.h"

#include <optional>
#include <QString>
#include <vector>

// The main device's record of the commands it has applied: for each client id, the highest
// sequence number taken from it. A retried command is recognised by it and has effect once.
class AppliedRecord {
public:
    // None when the text is not a JSON object; members whose value is not an integer are left
    // out.
    static std::optional<AppliedRecord> parse(const QString& text);
    static AppliedRecord fromJson(const Json& object);

    // 0 for a client never heard from.
    qint64 of(const QString& cid) const { return m_seqs.value(cid, 0); }
    bool covers(const QString& cid, qint64 seq) const { return of(cid) >= seq; }
    // Raises the client's record to seq; false when it was already there or above.
    bool mark(const QString& cid, qint64 seq);
    // Takes the higher of the two records for every client; false when nothing rose.
    bool merge(const AppliedRecord& other);

    Json toJson() const;
    QString text() const { return dumpJson(toJson()); }
    bool empty() const { return m_seqs.empty(); }
    bool operator==(const AppliedRecord&) const = default;

private:
    OrderedMap<QString, qint64> m_seqs;
};

// The main device's record of the commands it refused, with the reason, so the device that sent
// one can say "Not done: …" on that order; the same record holds what did not print for an
// applied one ("Done, but …"). Only the latest few of each client are kept: a
// client reads the outcome within seconds of the command being applied.
class RefusedRecord {
public:
    static constexpr std::size_t keptPerClient = 20;

    static RefusedRecord fromJson(const Json& object);

    void add(const QString& cid, qint64 seq, const QString& reason);
    // The reason the command was refused; none when it was not (or is no longer known).
    std::optional<QString> reasonFor(const QString& cid, qint64 seq) const;

    // {"{cid}": {"{seq}": reason, ...}, ...}
    Json toJson() const;
    bool empty() const { return m_refused.empty(); }
    bool operator==(const RefusedRecord&) const = default;

private:
    OrderedMap<QString, std::vector<std::pair<qint64, QString>>> m_refused;
};
