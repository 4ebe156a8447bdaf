#pragma once

#include "session/JoinText.h"

#include <QString>

#include <optional>

// The meeting a studio-name link may carry: "m" (the meeting code, which is also
// the access secret), "at" (start, seconds since 1970) and "len" (minutes).
struct MeetingQuery {
  QString code;         // lower case; empty when absent or not a valid code
  double at = 0;        // 0: no start given
  double duration = 0;  // seconds

  static MeetingQuery read(const QList<QueryItem>& items);

  // The sentence that ends a join outside the meeting's window, or nothing.
  // Only a valid code brings a window.
  std::optional<QString> windowError(double now) const;

  // The start in the medium date and short time styles of the user's locale
  // and time zone.
  static QString startText(double at);
};
