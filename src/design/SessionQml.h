#pragma once

#include "session/Session.h"

#include <QtQml/qqml.h>

// QML's name for the session's states, so views compare `session.state` with
// `Session.Finding`, `Session.Live`, … (the session itself is made by the app and
// reaches the views as an object property).
namespace SessionQml {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Session)
QML_NAMED_ELEMENT(Session)
}  // namespace SessionQml
