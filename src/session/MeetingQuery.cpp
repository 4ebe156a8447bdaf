#include "session/MeetingQuery.h"

#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCodeMin = 6;
constexpr int kCodeMax = 20;
constexpr double kOpensBefore = 900;     // the link works from 15 minutes before the start
constexpr double kClosesAfter = 10'800;  // … until 3 hours after the meeting's end
constexpr double kDefaultLength = 3'600; // no "len": one hour
constexpr double kLongLength = 36'000;   // "len" of 600 minutes or more: ten hours
constexpr double kLongFrom = 600;        // minutes
constexpr double kShortest = 5;          // minutes

bool validCode(const QString& m) {
  if (m.size() < kCodeMin || m.size() > kCodeMax) return false;
  return std::all_of(m.begin(), m.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A decimal number, or nothing; infinities and NaN are no meeting times.
std::optional<double> decimal(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  bool ok = false;
  const double v = text->toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

MeetingQuery MeetingQuery::read(const QList<QueryItem>& items) {
  MeetingQuery q;
  const QString m = JoinText::queryValue(QStringLiteral("m"), items).value_or(QString()).toLower();
  if (!validCode(m)) return q;
  q.code = m;
  q.at = decimal(JoinText::queryValue(QStringLiteral("at"), items)).value_or(0);
  const std::optional<double> len = decimal(JoinText::queryValue(QStringLiteral("len"), items));
  if (!len) q.duration = kDefaultLength;
  else if (*len < kLongFrom) q.duration = std::max(*len, kShortest) * 60;
  else q.duration = kLongLength;
  return q;
}

std::optional<QString> MeetingQuery::windowError(double now) const {
  if (code.isEmpty() || at <= 0) return std::nullopt;
  if (now < at - kOpensBefore) {
    return QStringLiteral("This meeting starts ") + startText(at) +
           QStringLiteral(". Open the link again 15 minutes before.");
  }
  if (now > at + duration + kClosesAfter) return QStringLiteral("This meeting has ended.");
  return std::nullopt;
}

QString MeetingQuery::startText(double at) {
  UErrorCode status = U_ZERO_ERROR;
  // nullptr locale and zone: the user's own.
  UDateFormat* f = udat_open(UDAT_SHORT, UDAT_MEDIUM, nullptr, nullptr, -1, nullptr, -1, &status);
  if (U_FAILURE(status)) return {};
  UChar buffer[128];
  const int32_t n = udat_format(f, at * 1000.0, buffer, int32_t(std::size(buffer)), nullptr, &status);
  udat_close(f);
  if (U_FAILURE(status)) return {};
  return QString(reinterpret_cast<const QChar*>(buffer), n);
}
