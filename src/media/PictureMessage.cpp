/*
 * Turns the pictures socket's bytes and texts into checked values. For a binary message,
 * drawable() comes first, then tileAt() with an offset that starts at kHeaderBytes and moves on
 * with each tile read. For a text, state() parses the JSON and its result feeds note() and
 * clears(), while guardLook() searches the raw string on its own.
 */
#include "media/PictureMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace PictureMessage {
namespace {

uint16_t u16(QByteArrayView b, qsizetype at) {
  // The casts to uint8_t keep bytes from 0x80 up from sign-extending: 0x80 0x07 gives 0x0780,
  // 1920.
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

uint32_t u32(QByteArrayView b, qsizetype at) {
  return uint32_t(u16(b, at)) | uint32_t(u16(b, at + 2)) << 16;
}

// An integral JSON number within int range; anything else counts as 0.
int intOr0(const QJsonValue& v) {
  if (!v.isDouble()) return 0;
  const double d = v.toDouble();
  // The range is tested before the cast, since converting a double outside int is undefined. 1.5
  // fails the floor test.
  if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    return 0;
  return int(d);
}

}  // namespace

std::optional<Header> header(QByteArrayView message) {
  if (message.size() < kHeaderBytes) return std::nullopt;
  return Header{uint8_t(message[0]), uint8_t(message[1]) & 1, u16(message, 2), u16(message, 4),
                u16(message, 6)};
}

std::optional<Header> drawable(QByteArrayView message) {
  const auto h = header(message);
  if (!h || (h->flags & kIgnore) || h->width == 0 || h->height == 0) return std::nullopt;
  return h;
}

int channelOf(QByteArrayView message) { return message.size() < 2 ? 0 : uint8_t(message[1]) & 1; }

std::optional<Tile> tileAt(QByteArrayView message, qsizetype& offset) {
  if (message.size() - offset < kTileHeaderBytes) return std::nullopt;
  // The length follows x, y and the 4 free bytes.
  const qsizetype length = u32(message, offset + 8);
  const qsizetype start = offset + kTileHeaderBytes;
  // Compared with the bytes left, so no sum can overflow: with 32 bytes and offset 8, start is 20
  // and a length of 13 is refused. The offset then stays unmoved.
  if (length > message.size() - start) return std::nullopt;
  Tile t{u16(message, offset), u16(message, offset + 2), message.sliced(start, length)};
  offset = start + length;
  return t;
}

std::optional<State> state(const QString& text) {
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  if (!doc.isObject()) return std::nullopt;
  const QJsonObject o = doc.object();
  const QJsonValue type = o.value(QLatin1String("type"));
  if (!type.isString() || type.toString() != QLatin1String("screen")) return std::nullopt;
  return State{intOr0(o.value(QLatin1String("ch"))), intOr0(o.value(QLatin1String("state")))};
}

QString note(const State& s) {
  switch (s.state) {
    case 1:
      return s.channel == 1 ? QStringLiteral("The studio still has to allow the camera on their Mac.")
                            : QStringLiteral("The studio still has to allow screen sharing on their Mac.");
    case 2:
      return QStringLiteral("The studio's DAW window isn't visible right now.");
    case 3:
      return QStringLiteral("Pictures paused for a moment so the sound stays smooth.");
    default:
      return {};
  }
}

std::optional<int> clears(const State& s) {
  // A pause (state 3) has a note but leaves the last picture standing.
  if (s.state != 1 && s.state != 2) return std::nullopt;
  return s.channel == 1 ? 1 : 0;
}

std::optional<GuardLook> guardLook(const QString& text) {
  // Plain substring tests, which count on JSON written without spaces around the colons.
  if (!text.contains(QLatin1String("\"type\":\"screen\""))) return std::nullopt;
  const bool missing =
      text.contains(QLatin1String("\"state\":1")) || text.contains(QLatin1String("\"state\":2"));
  return GuardLook{text.contains(QLatin1String("\"ch\":1")) ? 1 : 0, missing};
}

}  // namespace PictureMessage
