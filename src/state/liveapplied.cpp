/*
 * Keeps the two per-client records of live commands, applied and refused, and converts them to and
 * from JSON. Reading is lenient: a malformed member is skipped and the rest is kept. Applied
 * numbers only rise, through mark, which merge also uses.
 */
#include "state/liveapplied.h"

std::optional<AppliedRecord> AppliedRecord::parse(const QString& text) {
    const Json object = Json::parse(toUtf8(text), nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    return fromJson(object);
}

AppliedRecord AppliedRecord::fromJson(const Json& object) {
    AppliedRecord record;
    if (!object.is_object())
        return record;
    for (const auto& [cid, seq] : object.items())
        if (seq.is_number_integer())
            record.m_seqs.set(fromUtf8(cid), seq.get<qint64>());
    return record;
}

// With 7 on record, 5 returns false and changes nothing; 9 is stored, and 8 then counts as covered
// too. A number of 0 or below is covered even for an unknown client.
bool AppliedRecord::mark(const QString& cid, qint64 seq) {
    if (covers(cid, seq))
        return false;
    m_seqs.set(cid, seq);
    return true;
}

bool AppliedRecord::merge(const AppliedRecord& other) {
    bool rose = false;
    // mark stands first so that it runs for each client; after rose, the short circuit would skip
    // it.
    for (const auto& [cid, seq] : other.m_seqs)
        rose = mark(cid, seq) || rose;
    return rose;
}

Json AppliedRecord::toJson() const {
    Json object = Json::object();
    for (const auto& [cid, seq] : m_seqs)
        object[toUtf8(cid)] = seq;
    return object;
}

RefusedRecord RefusedRecord::fromJson(const Json& object) {
    RefusedRecord record;
    if (!object.is_object())
        return record;
    for (const auto& [cid, refused] : object.items()) {
        if (!refused.is_object())
            continue;
        // JSON member names are text, so each sequence number is parsed back, and a name that
        // isn't a number is passed over. Going through add applies the limit to stored lists as
        // well.
        for (const auto& [seqText, reason] : refused.items()) {
            bool ok = false;
            const qint64 seq = fromUtf8(seqText).toLongLong(&ok);
            if (ok && reason.is_string())
                record.add(fromUtf8(cid), seq, fromUtf8(reason.get<std::string>()));
        }
    }
    return record;
}

void RefusedRecord::add(const QString& cid, qint64 seq, const QString& reason) {
    std::vector<std::pair<qint64, QString>>& list = m_refused[cid];
    list.emplace_back(seq, reason);
    // The oldest entry is at the front: a 21st reason pushes out the first.
    if (list.size() > keptPerClient)
        list.erase(list.begin());
}

std::optional<QString> RefusedRecord::reasonFor(const QString& cid, qint64 seq) const {
    if (const auto* list = m_refused.get(cid))
        for (const auto& [refusedSeq, reason] : *list)
            if (refusedSeq == seq)
                return reason;
    return std::nullopt;
}

Json RefusedRecord::toJson() const {
    Json object = Json::object();
    for (const auto& [cid, list] : m_refused) {
        Json refused = Json::object();
        for (const auto& [seq, reason] : list)
            refused[std::to_string(seq)] = toUtf8(reason);
        object[toUtf8(cid)] = std::move(refused);
    }
    return object;
}
