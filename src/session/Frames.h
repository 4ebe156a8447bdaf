#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The binary messages the listener parses and builds on the session and voice
// sockets. Each begins with a four-character ASCII tag; integers are
// little-endian. Parsers check every length against the bytes they were given.
namespace Frames {

// Another listener's camera picture ("PCAM").
struct PeerPicture {
  quint32 id = 0;
  QString name;     // UTF-8, ill-formed sequences replaced by U+FFFD; may be empty
  QByteArray jpeg;  // empty: that listener's camera has gone
};

// A binary message is a peer picture when it is longer than the tag and the id
// and begins with "PCAM"; every other binary message is studio audio.
bool isPeerPicture(const QByteArray& frame);
// Nothing when the frame is not a peer picture or shorter than its name says.
std::optional<PeerPicture> parsePeerPicture(const QByteArray& frame);

// The own camera's picture ("VIDE" + JPEG); the bare tag says the camera is off.
QByteArray cameraFrame(const QByteArray& jpeg);
QByteArray cameraOffFrame();

// One microphone buffer as 16-bit PCM ("TALK", rate, samples × 32767 truncated).
QByteArray talkPcmFrame(const float* samples, int count, double rate);

// One Opus packet on the session socket ("OPUS" + packet).
QByteArray talkOpusFrame(const QByteArray& packet);

// The Opus packets of one microphone buffer for the voice socket ("OPUM", then
// each packet's UInt16 length and bytes). Empty when there is nothing to send.
QByteArray talkOpusBatch(const QList<QByteArray>& packets);

}  // namespace Frames
