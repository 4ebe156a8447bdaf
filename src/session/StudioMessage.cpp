#include "session/StudioMessage.h"

#include "session/OutsideText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include <cmath>

namespace JsonRead {

std::optional<bool> boolean(const QJsonObject& o, const QString& key) {
  const QJsonValue v = o.value(key);
  if (!v.isBool()) return std::nullopt;
  return v.toBool();
}

// Judges the value and not its spelling: 5 and 5.0 both give 5, while 5.5 gives nothing.
std::optional<qint64> integer(const QJsonObject& o, const QString& key) {
  const QJsonValue v = o.value(key);
  if (!v.isDouble()) return std::nullopt;
  // Integers that fit are kept exact by the parser; others arrive as doubles.
  const QVariant exact = v.toVariant();
  // Going through a double would round integers above 2^53: 9007199254740993 would come back as
  // 9007199254740992.
  if (exact.typeId() == QMetaType::LongLong) return exact.toLongLong();
  const double d = v.toDouble();
  // 2^63 as a double: the first value past qint64's range.
  constexpr double kBeyond = 9223372036854775808.0;
  // The two bounds differ because -2^63 fits in qint64 and 2^63 does not. The test must come
  // before the cast, since converting an out-of-range double is undefined; 1e19 stops here.
  if (!std::isfinite(d) || d != std::trunc(d) || d >= kBeyond || d < -kBeyond) return std::nullopt;
  return qint64(d);
}

std::optional<double> number(const QJsonObject& o, const QString& key) {
  const QJsonValue v = o.value(key);
  if (!v.isDouble()) return std::nullopt;
  return v.toDouble();
}

std::optional<QString> string(const QJsonObject& o, const QString& key) {
  const QJsonValue v = o.value(key);
  if (!v.isString()) return std::nullopt;
  return v.toString();
}

std::optional<QJsonObject> object(const QJsonObject& o, const QString& key) {
  const QJsonValue v = o.value(key);
  if (!v.isObject()) return std::nullopt;
  return v.toObject();
}

QString text(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
      const QVariant exact = v.toVariant();
      if (exact.typeId() == QMetaType::LongLong) return QString::number(exact.toLongLong());
      // 17 significant digits let any double be read back exactly, at the price of longer text:
      // 0.1 becomes "0.10000000000000001".
      return QString::number(v.toDouble(), 'g', 17);
    }
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    default: return {};
  }
}

}  // namespace JsonRead

namespace StudioMessage {
namespace {

using namespace JsonRead;

// Sample rates a player can play; any other "rate" counts as absent, so a zero,
// negative or absurd value never reaches the player or the delay arithmetic.
constexpr qint64 kMinRate = 8000;
constexpr qint64 kMaxRate = 192000;
// The longest a session is taken to have run, in seconds (a year); a "since"
// outside 0 to this, or not finite, counts as absent, so the session clock never
// starts in the future or before any session could have begun.
constexpr double kMaxSince = 366.0 * 24 * 3600;

// Every string of a message, at any depth, bounded as a line before any reader
// sees it: a field read later, or one a reader forgets to gate, is never longer.
// Returns whether anything was cut.
bool boundStrings(QJsonValue& v);
bool boundStrings(QJsonObject& o) {
  bool cut = false;
  for (auto it = o.begin(); it != o.end(); ++it) {
    QJsonValue v = it.value();
    if (boundStrings(v)) {
      it.value() = v;
      cut = true;
    }
  }
  return cut;
}
bool boundStrings(QJsonValue& v) {
  if (v.isString()) {
    if (v.toString().size() <= OutsideText::kMaxLine) return false;
    v = OutsideText::line(v.toString());
    return true;
  }
  if (v.isObject()) {
    QJsonObject o = v.toObject();
    if (!boundStrings(o)) return false;
    v = o;
    return true;
  }
  if (v.isArray()) {
    QJsonArray a = v.toArray();
    bool cut = false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      QJsonValue item = *it;
      if (boundStrings(item)) {
        *it = item;
        cut = true;
      }
    }
    if (cut) v = a;
    return cut;
  }
  return false;
}

// A name field: what the screen shows of it.
std::optional<QString> name(const QJsonObject& o, const QString& key) {
  const std::optional<QString> s = string(o, key);
  if (!s) return std::nullopt;
  return OutsideText::name(*s);
}

// A missing or non-string "from" is an empty optional, which compares unequal, so it counts as not
// from the studio.
bool fromStudio(const QJsonObject& o) { return string(o, QStringLiteral("from")) == QStringLiteral("studio"); }

Hello readHello(const QJsonObject& o) {
  Hello h;
  // Both limits are accepted; a rate of 7999 leaves the struct's default of 48000 in place.
  if (const auto rate = integer(o, QStringLiteral("rate")); rate && *rate >= kMinRate && *rate <= kMaxRate) {
    h.rate = *rate;
  }
  h.aac = boolean(o, QStringLiteral("aac")).value_or(false);
  h.talk = boolean(o, QStringLiteral("talk")).value_or(false);
  h.vopus = boolean(o, QStringLiteral("vopus")).value_or(false);
  h.vconn = boolean(o, QStringLiteral("vconn")).value_or(false);
  h.vpause = boolean(o, QStringLiteral("vpause")).value_or(false);
  // Stays optional, unlike the flags above, so that a hello without the key can be told from one
  // that says false.
  h.scam = boolean(o, QStringLiteral("scam"));
  h.shot = boolean(o, QStringLiteral("shot"));
  h.screen = boolean(o, QStringLiteral("screen")).value_or(false);
  h.cam = boolean(o, QStringLiteral("cam")).value_or(true);
  // The range is checked before the narrowing cast; otherwise 4294967296 would wrap to 0 and look
  // like a real value.
  if (const auto you = integer(o, QStringLiteral("you")); you && *you >= 0 && *you <= 4294967295LL) {
    h.you = quint32(*you);
  }
  if (const auto ab = object(o, QStringLiteral("ab"))) h.ab = readAB(*ab);
  return h;
}

Chat readChat(const QJsonObject& o) {
  Chat c;
  c.past = boolean(o, QStringLiteral("past")).value_or(false);
  c.text = string(o, QStringLiteral("text")).value_or(QString());
  c.fromStudio = fromStudio(o);
  c.name = name(o, QStringLiteral("name")).value_or(c.name);
  if (const auto f = object(o, QStringLiteral("file"))) {
    ChatFile file;
    file.name = c.text;
    c.text = OutsideText::fileName(c.text);
    file.id = text(f->value(QStringLiteral("id")));
    file.size = integer(*f, QStringLiteral("size")).value_or(0);
    c.file = file;
  }
  return c;
}

}  // namespace

AB readAB(const QJsonObject& o) {
  AB ab;
  ab.ready = boolean(o, QStringLiteral("ready")).value_or(false);
  ab.client = boolean(o, QStringLiteral("client")).value_or(false);
  ab.name = name(o, QStringLiteral("name")).value_or(QString());
  ab.aname = name(o, QStringLiteral("aname")).value_or(QString());
  ab.b = boolean(o, QStringLiteral("b")).value_or(false);
  return ab;
}

std::optional<Message> read(const QByteArray& utf8) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  QJsonObject o = doc.object();
  // A string takes at least a byte of the text for each of its characters: a
  // text no longer than a line holds no string longer than one.
  if (utf8.size() > OutsideText::kMaxLine) boundStrings(o);
  const std::optional<QString> type = string(o, QStringLiteral("type"));
  if (!type) return std::nullopt;
  const QString& t = *type;
  if (t == QLatin1String("waiting")) return Waiting{};
  if (t == QLatin1String("turnedaway")) return TurnedAway{};
  if (t == QLatin1String("full")) return Full{};
  if (t == QLatin1String("password")) return Password{boolean(o, QStringLiteral("wrong")).value_or(false)};
  if (t == QLatin1String("hello")) return readHello(o);
  if (t == QLatin1String("typing")) {
    return Typing{fromStudio(o), name(o, QStringLiteral("name")).value_or(QStringLiteral("Listener"))};
  }
  if (t == QLatin1String("chat")) return readChat(o);
  if (t == QLatin1String("view")) return View{boolean(o, QStringLiteral("show")).value_or(false)};
  if (t == QLatin1String("muted")) return Muted{boolean(o, QStringLiteral("on")).value_or(false)};
  if (t == QLatin1String("started")) return Started{boolean(o, QStringLiteral("on")).value_or(true)};
  if (t == QLatin1String("react")) {
    return React{name(o, QStringLiteral("e")).value_or(QStringLiteral("👍")),
                 name(o, QStringLiteral("name")).value_or(QString())};
  }
  if (t == QLatin1String("people")) {
    std::optional<double> since = number(o, QStringLiteral("since"));
    if (since && !(std::isfinite(*since) && *since >= 0 && *since <= kMaxSince)) since.reset();
    return People{since, integer(o, QStringLiteral("count")).value_or(0)};
  }
  if (t == QLatin1String("ab")) return readAB(o);
  if (t == QLatin1String("ping")) {
    const QJsonValue v = o.value(QStringLiteral("t"));
    return Ping{v.isUndefined() ? QJsonValue(0) : v};
  }
  return std::nullopt;
}

// The JSON parser takes UTF-8 bytes, so the text is encoded first and both overloads share one set
// of rules.
std::optional<Message> read(const QString& text) { return read(text.toUtf8()); }

}  // namespace StudioMessage
