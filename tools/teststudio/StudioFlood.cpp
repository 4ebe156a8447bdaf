#include "StudioFlood.h"

#include "PeerPicture.h"
#include "PictureStream.h"
#include "StudioConnection.h"
#include "TestStudio.h"
#include "audio/StudioAudioPacketMaker.h"
#include "audio/StudioSignals.h"
#include "media/StudioAudioFlags.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

// Sends are spread over the flood's time in steps of this many milliseconds.
constexpr int kStepMs = 1;
constexpr int kLongLineBrackets = 300000;
constexpr int kLongName = 1500000;
constexpr int kBigSide = 5600;
constexpr int kCanvasW = 7680, kCanvasH = 4320;
// Access units per packet of the audio burst, each 1024 frames of a tone at 48 kHz.
constexpr int kBurstUnits = 128;
constexpr int kUnitFrames = 1024;
constexpr double kBurstRate = 48000;
constexpr int kTilesW = 1920, kTilesH = 1080;
constexpr int kStripH = 120;                   // the tile updates' strips of noise
constexpr qsizetype kTileUpdateBytes = 8000000;  // under the pictures socket's 8 MiB
constexpr int kPeerSide = 1920;
constexpr int kPeerCount = 70;
// Ids of the flood's peer pictures start here, apart from the studio's listeners.
constexpr uint32_t kFirstPeerId = 1000000;

struct Named {
  StudioFlood::Kind kind;
  const char* name;
  int count;
  double seconds;
};
using K = StudioFlood::Kind;
constexpr std::array<Named, 15> kFloods{{
    {K::longLine, "longline", 1, 0},
    {K::longNames, "longnames", 5, 0.5},
    {K::longAB, "longab", 5, 0.5},
    {K::longTyping, "longtyping", 20, 1},
    {K::chat, "chat", 100000, 3},
    {K::reactions, "react", 3000, 1},
    {K::typing, "typing", 140000, 3},
    {K::hello, "hello", 100000, 2},
    {K::password, "password", 126000, 3},
    {K::bigPictures, "bigpcam", 8, 1},
    {K::tinyPictures, "tinypcam", 120000, 3},
    {K::canvases, "canvases", 600, 3},  // one every 5 ms
    {K::aacBurst, "aacburst", 6000, 3},  // 262 s of audio in 3 s
    {K::tiles, "tiles", 101, 3},
    {K::peers, "peers", 7000, 5},  // each listener 20 times a second
}};

const Named& entry(K kind) {
  // Dereferenced without a check, so each kind must have a row in the table.
  return *std::find_if(kFloods.begin(), kFloods.end(), [kind](const Named& n) { return n.kind == kind; });
}

// `image` as a JPEG of `quality`.
QByteArray jpegOf(const QImage& image, int quality) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", quality);
  return out;
}

// A photo-like JPEG of that size: a gradient with noise does not compress away.
QByteArray bigJpeg() {
  static const QByteArray jpeg = [] {
    QImage image(kBigSide, kBigSide, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) row[x] = qRgb(x * 255 / kBigSide, y * 255 / kBigSide, (x ^ y) & 0xff);
    }
    return jpegOf(image, 90);
  }();
  return jpeg;
}

// One AAC packet of a tone, encoded once.
QByteArray burstPacket() {
  static const QByteArray packet = [] {
    StudioAudioPacketMaker maker(StudioAudioPacketMaker::Format::aac, kBurstRate);
    SineTone tone(440, 0.5, kBurstRate);
    std::vector<float> pcm(2 * kUnitFrames);
    std::vector<QByteArray> units;
    while (int(units.size()) < kBurstUnits) {
      tone.fill(pcm.data(), kUnitFrames);
      for (QByteArray& u : maker.encode(pcm.data(), kUnitFrames)) units.push_back(std::move(u));
    }
    units.resize(kBurstUnits);
    return StudioAudioPacketMaker::packet(StudioAudioFlags::aac | StudioAudioFlags::playing, 0,
                                          StudioAudioPacketMaker::aacPayload(units));
  }();
  return packet;
}

// About 8 MB of JPEG strips of noise, which does not compress, laid top to bottom
// over the tile flood's canvas.
QList<PictureStream::Tile> noiseTiles() {
  static const QList<PictureStream::Tile> tiles = [] {
    QList<PictureStream::Tile> out;
    quint32 seed = 1;
    qsizetype total = 0;
    for (int y = 0;; y = (y + kStripH) % kTilesH) {
      QImage strip(kTilesW, kStripH, QImage::Format_RGB32);
      for (int row = 0; row < kStripH; ++row) {
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(row));
        for (int x = 0; x < kTilesW; ++x) line[x] = (seed = seed * 1664525u + 1013904223u) >> 8;
      }
      QByteArray jpeg;
      QBuffer buffer(&jpeg);
      buffer.open(QIODevice::WriteOnly);
      strip.save(&buffer, "JPEG", 100);
      if (total + jpeg.size() + 12 > kTileUpdateBytes) return out;
      total += jpeg.size() + 12;
      out.append({0, quint16(y), jpeg});
    }
  }();
  return tiles;
}

// A camera-like picture a side large, about 80 KB: soft gradients.
QByteArray peerJpeg() {
  static const QByteArray jpeg = [] {
    QImage image(kPeerSide, kPeerSide, QImage::Format_RGB32);
    for (int y = 0; y < kPeerSide; ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < kPeerSide; ++x)
        row[x] = qRgb(x * 255 / kPeerSide, y * 255 / kPeerSide, (x / 240 + y / 240) % 2 ? 200 : 60);
    }
    return jpegOf(image, 80);
  }();
  return jpeg;
}

// A name of kLongName characters, "W…W" ending in `end`.
QString longName(QChar end) {
  QString name(kLongName, QLatin1Char('W'));
  name.back() = end;
  return name;
}

QByteArray tinyJpeg() {
  static const QByteArray jpeg = PeerPicture::testJpeg(QColor(Qt::red), 8, 8);
  return jpeg;
}

}  // namespace

std::optional<StudioFlood::Kind> StudioFlood::kindNamed(const QString& name) {
  for (const Named& n : kFloods)
    if (name == QLatin1String(n.name)) return n.kind;
  return std::nullopt;
}

QString StudioFlood::nameOf(Kind kind) { return QString::fromLatin1(entry(kind).name); }

QStringList StudioFlood::names() {
  QStringList out;
  for (const Named& n : kFloods) out << QString::fromLatin1(n.name);
  return out;
}

StudioFlood::Spec StudioFlood::standard(Kind kind) { return {kind, entry(kind).count, entry(kind).seconds}; }

StudioConnection::Kind StudioFlood::socketOf(Kind kind) {
  return kind == K::canvases || kind == K::tiles ? StudioConnection::Kind::pictures : StudioConnection::Kind::session;
}

void StudioFlood::makePictures() {
  bigJpeg();
  tinyJpeg();
  burstPacket();
  noiseTiles();
  peerJpeg();
}

StudioFlood::StudioFlood(TestStudio& studio, StudioConnection* to, Spec spec, QObject* parent)
    : QObject(parent), studio_(studio), to_(to), spec_(spec) {
  timer_.setInterval(kStepMs);
  connect(&timer_, &QTimer::timeout, this, &StudioFlood::step);
}

void StudioFlood::start() {
  if (spec_.kind == K::hello && to_)
    hello_ = QString::fromUtf8(QJsonDocument(studio_.hello(to_)).toJson(QJsonDocument::Compact));
  since_.start();
  timer_.start();
  step();
}

void StudioFlood::step() {
  // Zero seconds counts as the whole share at once, which also avoids a division by zero. The cap
  // stops a late tick from going past the count.
  const double share = spec_.seconds > 0 ? std::min(1.0, since_.nsecsElapsed() / 1e9 / spec_.seconds) : 1.0;
  // Chat, 100000 lines in 3 s, has 50000 due after 1.5 s; if 49900 have gone, this step sends 100.
  // Rounding down loses none, since a share of 1 gives the full count.
  const int due = int(share * spec_.count);
  while (to_ && sent_ < due) sendOne(sent_++);
  if (done()) {
    timer_.stop();
    emit finished();
  }
}

void StudioFlood::sendOne(int i) {
  const QString n = QString::number(i);
  switch (spec_.kind) {
    case K::longLine:
      to_->send({{"type", "chat"}, {"text", "http://a" + QString(kLongLineBrackets, QLatin1Char(')'))}, {"name", "Flo"}});
      return;
    case K::longNames:
      to_->send({{"type", "chat"}, {"text", "line " + n}, {"name", longName(QLatin1Char('a'))}});
      return;
    case K::longAB:
      to_->send({{"type", "ab"}, {"ready", true}, {"b", i % 2 == 1}, {"name", longName(QLatin1Char('b'))},
                 {"aname", longName(QLatin1Char('a'))}});
      return;
    case K::longTyping:
      to_->send({{"type", "typing"}, {"name", longName(i % 2 ? QLatin1Char('b') : QLatin1Char('a'))}});
      return;
    case K::chat:
      to_->send({{"type", "chat"}, {"text", "flood line " + n}, {"name", "Flo"}});
      return;
    case K::reactions:
      to_->send({{"type", "react"}, {"e", "🔥"}, {"name", "Flo"}});
      return;
    case K::typing:
      to_->send({{"type", "typing"}, {"name", "Typist " + n}});
      return;
    case K::hello:
      to_->sendText(hello_);
      return;
    case K::password:
      to_->send({{"type", "password"}, {"wrong", true}});
      return;
    case K::bigPictures:
      to_->sendBinary(PeerPicture::frame(kFirstPeerId + i, "Big", bigJpeg()));
      return;
    case K::tinyPictures:
      to_->sendBinary(PeerPicture::frame(kFirstPeerId + i, "Tiny", tinyJpeg()));
      return;
    case K::canvases:
      // Each message may re-create its canvas and names another width than the
      // last one on its channel, so every one makes a new 8K canvas.
      to_->sendBinary(PictureStream::message(PictureStream::kMayCreate, i % 2, kCanvasW - (i / 2) % 2, kCanvasH,
                                             {{0, 0, tinyJpeg()}}));
      return;
    case K::aacBurst:
      to_->sendBinary(burstPacket());
      return;
    case K::tiles:
      // The first message makes the canvas; the updates never make it anew.
      to_->sendBinary(i == 0 ? PictureStream::message(PictureStream::kMayCreate, 0, kTilesW, kTilesH,
                                                      {{0, 0, tinyJpeg()}})
                             : PictureStream::message(0, 0, kTilesW, kTilesH, noiseTiles()));
      return;
    case K::peers:
      to_->sendBinary(PeerPicture::frame(kFirstPeerId + i % kPeerCount, "Peer", peerJpeg()));
      return;
  }
}
