/*
 * Sends each request through a temporary CloudApi, which may vanish before the answer arrives.
 */
#include "cloud/networkclient.h"

#include "cloud/cloudapi.h"

void NetworkCloudClient::send(const ApiRequest& request, const QObject* context, ApiDone done) {
    CloudApi(request.base, request.token)
        ._send(request.path, request.body, context, std::move(done));
}
