/*
 * Fills in the table of hosts the app uses. The status root is built from listenHost, so that must
 * be set first; lookupTimeout keeps its default.
 */
#include "session/Endpoints.h"

Endpoints Endpoints::standard() {
  Endpoints e;
  e.primaryDomain = QStringLiteral("palvorenix.live");
  e.aliasDomain = QStringLiteral("palvorenix.app");
  e.listenHost = QStringLiteral("listen.palvorenix.live");
  e.aliasListenHost = QStringLiteral("listen.palvorenix.app");
  e.relayHost = QStringLiteral("relay.palvorenix.live");
  e.aliasRelayHost = QStringLiteral("relay.palvorenix.app");
  e.fallbackRelay = QStringLiteral("relay2.palvorenix.cloud");
  e.statusRoot = QUrl(QStringLiteral("https://") + e.listenHost + QStringLiteral("/"));
  return e;
}
