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

bool AppliedRecord::mark(const QString& cid, qint64 seq) {
    if (covers(cid, seq))
        return false;
    m_seqs.set(cid, seq);
    return true;
}

Json AppliedRecord::toJson() const {
    Json object = Json::object();
    for (const auto& [cid, seq] : m_seqs)
        object[toUtf8(cid)] = seq;
    return object;
}
