#pragma once

#include <QString>
#include <QUrl>

// The web service the listener talks to, in one place. The app uses standard();
// tests build a table that points the status look-up at 127.0.0.1.
struct Endpoints {
  QString primaryDomain;    // the listen and relay hosts belong to it
  QString aliasDomain;      // an older domain of the same service
  QString listenHost;       // answers the status look-up
  QString aliasListenHost;  // rewritten to listenHost in every session link
  QString relayHost;        // the WebSocket relay
  QString aliasRelayHost;   // rewritten to relayHost in every session link
  QString fallbackRelay;    // hosted relay tried after repeated connection failures
  QUrl statusRoot;          // the look-up's root path "/", normally https://listenHost/
  double lookupTimeout = 30;  // seconds before a look-up not answered in full fails

  static Endpoints standard();
};
