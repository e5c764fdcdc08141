#pragma once

#include "cloud/cloudapi.h"
#include "state/hubresult.h"

// A client device's requests to the relay, with the client's token: the latest snapshot and
// posting a command. Every failure arrives as a HubError.
class CloudLink {
public:
    CloudLink(const QString& base, const QString& token, const QObject* context = nullptr)
        : m_api(base, token), m_context(context) {}

    // GET /live/snapshot, with "?v={version}" when the version is known, so the menu comes
    // only when the client's is stale.
    void snapshot(const QString& version, HubDone done) const;
    // POST /live/cmd, with the token of the sign-in the command was made under.
    void send(const Json& command, const QString& token, HubDone done) const;

    // The relay's failures as the client acts on them.
    static HubResult _wrap(const ApiResult& result);

private:
    CloudApi m_api;
    const QObject* m_context;
};
