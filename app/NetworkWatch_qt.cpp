/*
 * Connects Qt's reachability signal to the caller's callback and calls it on a change to Online or
 * Site.
 */
#include <QNetworkInformation>

#include "app/NetworkWatch.h"

namespace networkwatch {

void onReconnect(QObject* context, std::function<void()> reconnected) {
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    // With `context` as receiver, Qt drops the connection when that object is destroyed.
    QObject::connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged,
                     context,
                     [reconnected = std::move(reconnected)](QNetworkInformation::Reachability now) {
                         if (now == QNetworkInformation::Reachability::Online ||
                             now == QNetworkInformation::Reachability::Site)
                             reconnected();
                     });
}

}  // namespace networkwatch
