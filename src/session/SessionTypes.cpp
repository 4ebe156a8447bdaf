/*
 * Makes random keys, turns picture identities into short strings and back, and exposes messages,
 * peers and floats to item views by role. In each row type, roleNames() and role() share the same
 * role numbers, so a role added to one needs its counterpart in the other. An unknown role number
 * yields an invalid QVariant.
 */
#include "session/SessionTypes.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <array>

QUuid freshKey() {
  std::array<quint32, 4> words;
  QRandomGenerator::global()->fillRange(words.data(), qsizetype(words.size()));
  QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof words);
  // Only the high four bits are replaced, the low four stay random: 0xAB becomes 0x4B.
  bytes[6] = char((bytes[6] & 0x0f) | 0x40);  // version 4: random
  // Two fixed bits here, six random: 0xFF becomes 0xBF.
  bytes[8] = char((bytes[8] & 0x3f) | 0x80);  // the standard variant
  return QUuid::fromRfc4122(bytes);
}

QString PicID::id() const {
  switch (kind) {
    case peer: return QStringLiteral("p") + QString::number(peerId);
    case screen: return QStringLiteral("s");
    case cam: return QStringLiteral("c");
    case me: return QStringLiteral("m");
  }
  return {};
}

// The inverse of id(): "p7" gives peer 7. The prefixes must stay distinct in both methods.
std::optional<PicID> PicID::fromId(const QString& id) {
  if (id == QLatin1String("s")) return PicID{screen};
  if (id == QLatin1String("c")) return PicID{cam};
  if (id == QLatin1String("m")) return PicID{me};
  if (id.startsWith(QLatin1Char('p'))) {
    bool ok = false;
    const uint n = id.mid(1).toUInt(&ok);
    // A bare "p", "px" or a number beyond 32 bits fails the conversion and falls through to
    // nullopt.
    if (ok) return PicID{peer, n};
  }
  return std::nullopt;
}

QHash<int, QByteArray> SessionMsg::roleNames() {
  return {{IdRole, "id"},     {WhoRole, "who"},   {TextRole, "text"},         {MineRole, "mine"},
          {FileRole, "file"}, {SizeRole, "size"}, {ProgressRole, "progress"}, {NoteRole, "note"}};
}

QVariant SessionMsg::role(int r) const {
  switch (r) {
    case IdRole: return id.toString(QUuid::WithoutBraces);
    case WhoRole: return who;
    case TextRole: return text;
    case MineRole: return mine;
    // An absent optional becomes an invalid QVariant, which keeps it distinct from an empty or
    // zero value.
    case FileRole: return file ? QVariant(*file) : QVariant();
    case SizeRole: return size;
    case ProgressRole: return progress ? QVariant(*progress) : QVariant();
    case NoteRole: return note ? QVariant(*note) : QVariant();
  }
  return {};
}

QHash<int, QByteArray> SessionPeer::roleNames() {
  return {{IdRole, "id"}, {NameRole, "name"}, {ImageRole, "image"}, {AtRole, "at"}};
}

QVariant SessionPeer::role(int r) const {
  switch (r) {
    case IdRole: return id;
    case NameRole: return name;
    case ImageRole: return image;
    case AtRole: return at;
  }
  return {};
}

QHash<int, QByteArray> SessionFloat::roleNames() {
  return {{IdRole, "id"}, {ERole, "e"}, {NameRole, "name"}, {XRole, "x"}};
}

QVariant SessionFloat::role(int r) const {
  switch (r) {
    case IdRole: return id.toString(QUuid::WithoutBraces);
    case ERole: return e;
    case NameRole: return name;
    case XRole: return x;
  }
  return {};
}
