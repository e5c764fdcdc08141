#pragma once

#include "state/cloudclient.h"

// The application state's way to the real server: every request through a new CloudApi.
class NetworkCloudClient final : public CloudClient {
public:
    void send(const ApiRequest& request, const QObject* context, ApiDone done) override;
};
