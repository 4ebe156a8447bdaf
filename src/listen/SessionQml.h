#pragma once

#include "session/Session.h"

#include <QObject>
#include <QtQml/qqml.h>

// The session's state names as the listening screen's QML compares them
// (SessionState.Live, …): the same values as Session::StateKind, which is what
// `session.state` reads.
class SessionStateNames : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(SessionState)
  QML_UNCREATABLE("only its names are used")

public:
  enum Kind {
    Error = Session::Error,
    Idle = Session::Idle,
    Finding = Session::Finding,
    Offline = Session::Offline,
    Connecting = Session::Connecting,
    Live = Session::Live,
  };
  Q_ENUM(Kind)
};
