#include "session/Frames.h"

#include "session/OutsideText.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Frames {
namespace {

constexpr qsizetype kTagBytes = 4;
constexpr qsizetype kPeerHeader = 9;  // tag, UInt32 id, UInt8 name length
constexpr qsizetype kTalkHeader = 8;  // tag, UInt32 rate
constexpr float kPcmScale = 32767.0f;

void putU16(QByteArray& out, quint16 v) {
  char b[2];
  qToLittleEndian(v, b);
  out.append(b, 2);
}

void putU32(QByteArray& out, quint32 v) {
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}

}  // namespace

bool isPeerPicture(const QByteArray& frame) { return frame.size() > 8 && frame.startsWith("PCAM"); }

std::optional<PeerPicture> parsePeerPicture(const QByteArray& frame) {
  if (!isPeerPicture(frame)) return std::nullopt;
  const auto* bytes = reinterpret_cast<const uchar*>(frame.constData());
  const qsizetype n = bytes[8];
  if (frame.size() < kPeerHeader + n) return std::nullopt;
  PeerPicture p;
  p.id = qFromLittleEndian<quint32>(bytes + kTagBytes);
  p.name = OutsideText::name(QString::fromUtf8(frame.constData() + kPeerHeader, n));
  p.jpeg = frame.mid(kPeerHeader + n);
  return p;
}

QByteArray cameraFrame(const QByteArray& jpeg) { return QByteArray("VIDE", kTagBytes) + jpeg; }

QByteArray cameraOffFrame() { return QByteArray("VIDE", kTagBytes); }

QByteArray talkPcmFrame(const float* samples, int count, double rate) {
  QByteArray out;
  if (count < 0) count = 0;
  out.reserve(kTalkHeader + 2 * qsizetype(count));
  out.append("TALK", kTagBytes);
  // The header holds a UInt32: a rate outside it (or not a number) cannot be told.
  const double r = std::isfinite(rate) ? std::round(rate) : 0.0;
  putU32(out, quint32(std::clamp(r, 0.0, double(std::numeric_limits<quint32>::max()))));
  for (int i = 0; i < count; ++i) {
    // Samples beyond full scale are clipped rather than wrapped around.
    const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
    putU16(out, quint16(qint16(s * kPcmScale)));  // the cast truncates toward zero
  }
  return out;
}

QByteArray talkOpusFrame(const QByteArray& packet) { return QByteArray("OPUS", kTagBytes) + packet; }

QByteArray talkOpusBatch(const QList<QByteArray>& packets) {
  QByteArray out("OPUM", kTagBytes);
  for (const QByteArray& p : packets) {
    // A length the UInt16 cannot hold would corrupt the batch: such a packet is
    // left out (the encoder's packets are at most 1275 bytes).
    if (p.size() > std::numeric_limits<quint16>::max()) continue;
    putU16(out, quint16(p.size()));
    out.append(p);
  }
  return out.size() > kTagBytes ? out : QByteArray();
}

}  // namespace Frames
