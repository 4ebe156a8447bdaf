// The test studio's audio stream, pings and peer pictures, seen from a plain client.
#include "PeerPicture.h"
#include "PictureStream.h"
#include "StudioClient.h"
#include "TestStudio.h"
#include "media/StudioAudioFlags.h"

#include <QElapsedTimer>
#include <QImage>
#include <QtEndian>
#include <QtTest>
#include <cstring>

namespace {

// Connects a plain client to a running test studio and takes the raw messages apart by byte
// offset, so the wire layout is checked independently of the sending code. Audio packets go
// through one parser into flags, position and payload, while peer pictures and canvas tiles are
// decoded inside their own tests. Tests of changes made mid-stream look at packets well after the
// change, because earlier ones may still be on their way. Sound is switched off where audio
// packets would mix with the messages under test.
struct Packet {
  uint32_t flags;
  double position;
  QByteArray payload;
};

// Flags are the little-endian word at byte 4, the position is a double at byte 8 and the payload
// starts at byte 16; the first four bytes are not looked at. The packet must hold at least 16
// bytes, as nothing here checks its length.
Packet parse(const QByteArray& b) {
  Packet p{qFromLittleEndian<uint32_t>(b.constData() + 4), 0, b.mid(16)};
  const uint64_t bits = qFromLittleEndian<uint64_t>(b.constData() + 8);
  // The bits are put in host byte order as an integer first, then copied, since a pointer cast to
  // double would break the aliasing rules.
  std::memcpy(&p.position, &bits, sizeof bits);
  return p;
}

QUrl socketOf(const TestStudio& studio) {
  QUrl url(studio.sessionLink() + QStringLiteral("/ws3"));
  url.setScheme(QStringLiteral("ws"));
  url.setQuery(QStringLiteral("v=1"));
  return url;
}

// The run of AAC units in a payload, or none when it does not parse whole.
std::optional<QList<QByteArray>> aacUnits(const QByteArray& payload) {
  QList<QByteArray> units;
  qsizetype at = 0;
  while (at + 2 <= payload.size()) {
    const int n = qFromLittleEndian<uint16_t>(payload.constData() + at);
    // A zero length or one that runs past the end rejects the whole payload, including units
    // already read.
    if (n == 0 || at + 2 + n > payload.size()) return std::nullopt;
    units << payload.mid(at + 2, n);
    at += 2 + n;
  }
  if (at != payload.size()) return std::nullopt;
  return units;
}

}  // namespace

class TestStudioStream : public QObject {
  Q_OBJECT

private slots:
  void followsTheListenersFormat_data();
  void followsTheListenersFormat();
  void pacedInRealTime();
  void transportPositionAndCuts();
  void loopRunsOnAsOneSong();
  void stallStopsAndResumes();
  void pings();
  void peerPictures();
  void picturesSocket();
};

void TestStudioStream::followsTheListenersFormat_data() {
  QTest::addColumn<QString>("format");
  QTest::addColumn<uint32_t>("bits");
  // Two channels per frame: 2 x 4 bytes for f32, 2 x 3 for s24, 2 x 2 for s16. AAC has no fixed
  // size per frame, so 0 selects the unit parser instead.
  QTest::addColumn<int>("bytesPerFrame");  // 0: AAC units
  QTest::newRow("f32") << "f32" << 0u << 8;
  QTest::newRow("s24") << "s24" << StudioAudioFlags::pcm24 << 6;
  QTest::newRow("s16") << "s16" << StudioAudioFlags::pcm16 << 4;
  QTest::newRow("aac") << "aac" << StudioAudioFlags::aac << 0;
}

void TestStudioStream::followsTheListenersFormat() {
  QFETCH(QString, format);
  QFETCH(uint32_t, bits);
  QFETCH(int, bytesPerFrame);
  TestStudio::Options o;
  o.format = QStringLiteral("f32");  // what goes out before the listener's choice arrives
  TestStudio studio(o);
  QVERIFY(studio.start());
  StudioClient client(socketOf(studio));
  QTRY_COMPARE(client.texts.size(), qsizetype(1));  // Qt drops what is sent before that
  client.send({{"type", "format"}, {"value", format}});
  QTRY_VERIFY(studio.stream(studio.latest()));
  QTRY_COMPARE(studio.stream(studio.latest())->format(), format);
  const qsizetype before = client.binaries.size();
  // Twelve more packets let those already sent in the old format pass before the last one is
  // judged.
  QTRY_VERIFY(client.binaries.size() >= before + 12);
  const Packet last = parse(client.binaries.last());
  QCOMPARE(last.flags & StudioAudioFlags::formatBits, bits);
  QVERIFY(last.flags & StudioAudioFlags::playing);
  if (bytesPerFrame) {
    QCOMPARE(last.payload.size(), qsizetype(AudioStream::kPacketFrames * bytesPerFrame));
  } else {
    const auto units = aacUnits(last.payload);
    QVERIFY(units && !units->isEmpty());
  }
  // Every packet goes out in one of the four forms: a format it does not know is ignored.
  client.send({{"type", "format"}, {"value", "mp3"}});
  // Waiting until the connection has recorded "mp3" proves the message arrived; otherwise the next
  // check could pass merely because it ran too early.
  QTRY_COMPARE(studio.latest()->format(), QStringLiteral("mp3"));
  QCOMPARE(studio.stream(studio.latest())->format(), format);
}

void TestStudioStream::pacedInRealTime() {
  TestStudio studio;
  QVERIFY(studio.start());
  StudioClient client(socketOf(studio));
  // The clock starts after the first packet, so connection time does not count against the pace.
  QTRY_VERIFY(!client.binaries.isEmpty());
  QElapsedTimer clock;
  clock.start();
  const qsizetype first = client.binaries.size();
  QTest::qWait(1000);
  const double seconds = clock.nsecsElapsed() / 1e9;
  const double sent = double(client.binaries.size() - first) * AudioStream::kPacketFrames / 48000.0;
  // Wide bounds: real time, not a burst and not a trickle.
  QVERIFY2(sent > 0.5 * seconds && sent < 1.5 * seconds + 0.1,
           qPrintable(QStringLiteral("%1 s of audio in %2 s").arg(sent).arg(seconds)));
}

void TestStudioStream::transportPositionAndCuts() {
  TestStudio studio;
  QVERIFY(studio.start());
  StudioClient client(socketOf(studio));
  QTRY_VERIFY(client.binaries.size() >= 5);
  QList<Packet> playing;
  for (const QByteArray& b : client.binaries) playing << parse(b);
  // The very first packet starts playback and so carries the cut; the later ones must continue
  // from it without a gap.
  QVERIFY(playing[0].flags & StudioAudioFlags::cut);
  constexpr double kStep = AudioStream::kPacketFrames / 48000.0;
  for (int i = 1; i < playing.size(); ++i) {
    QVERIFY(!(playing[i].flags & StudioAudioFlags::cut));
    QVERIFY(playing[i].flags & StudioAudioFlags::playing);
    // Positions are in seconds, so neighbours differ by one packet's length; the tolerance only
    // absorbs floating-point rounding.
    QVERIFY(qAbs(playing[i].position - playing[i - 1].position - kStep) < 1e-9);
  }

  studio.setPlaying(false);
  qsizetype from = client.binaries.size();
  QTRY_VERIFY(client.binaries.size() >= from + 5);
  // Packets in flight may still carry the transport; the last ones are stopped.
  const Packet stopped = parse(client.binaries.last());
  // Two neighbouring packets are needed to show that the position stands still while silent
  // packets keep flowing.
  const Packet stoppedBefore = parse(client.binaries[client.binaries.size() - 2]);
  QVERIFY(!(stopped.flags & StudioAudioFlags::playing));
  QCOMPARE(stopped.position, stoppedBefore.position);
  QCOMPARE(stopped.payload, QByteArray(stopped.payload.size(), '\0'));

  studio.setPlaying(true);
  from = client.binaries.size();
  QTRY_VERIFY(client.binaries.size() >= from + 5);
  int cuts = 0;
  for (qsizetype i = from; i < client.binaries.size(); ++i) {
    const Packet p = parse(client.binaries[i]);
    // Only cuts on playing packets count, so stopped packets still arriving after the restart
    // cannot disturb the total.
    if (p.flags & StudioAudioFlags::playing && p.flags & StudioAudioFlags::cut) ++cuts;
  }
  QCOMPARE(cuts, 1);
  QVERIFY(parse(client.binaries.last()).position > stopped.position);
}

// The loop repeats inside one song: the position runs on across its wraps, and
// only the start of playback is marked as a cut.
void TestStudioStream::loopRunsOnAsOneSong() {
  TestStudio::Options o;
  o.sound = AudioStream::Sound::loop;
  TestStudio studio(o);
  QVERIFY(studio.start());
  StudioClient client(socketOf(studio));
  const double loopSeconds = MusicLoop::kNotes * MusicLoop::kNoteSeconds;
  // Packets in one pass of the loop, rounded down. Waiting for more than twice that many makes the
  // check cover wraps of the loop, and since audio is sent in real time the wait gets a longer
  // limit than the usual five seconds.
  const int perLoop = int(loopSeconds * 48000 / AudioStream::kPacketFrames);
  QTRY_VERIFY_WITH_TIMEOUT(client.binaries.size() > 2 * perLoop + 2, 10000);
  QList<int> cutsAt;
  // Starts below zero so that a first position of 0 still passes the strictly rising check.
  double before = -1;
  for (int i = 0; i < client.binaries.size(); ++i) {
    const Packet p = parse(client.binaries[i]);
    QVERIFY(p.position > before);
    before = p.position;
    if (p.flags & StudioAudioFlags::cut) cutsAt << i;
  }
  // A position that restarted at each wrap could not get past the length of one loop.
  QVERIFY(before > loopSeconds);
  QCOMPARE(cutsAt, QList<int>{0});
}

void TestStudioStream::stallStopsAndResumes() {
  TestStudio studio;
  QVERIFY(studio.start());
  StudioClient client(socketOf(studio));
  QTRY_VERIFY(client.binaries.size() >= 3);
  AudioStream* s = studio.stream(studio.latest());
  studio.setStalled(true);
  // Counted at the sender, so packets still on their way to the client cannot look like a failed
  // stall.
  const qint64 sentAtStall = s->packetsSent();
  QTest::qWait(300);
  QCOMPARE(s->packetsSent(), sentAtStall);
  studio.setStalled(false);
  QTRY_VERIFY(s->packetsSent() > sentAtStall);
  // No burst of the missed frames: it goes on at its pace, one packet at a time.
  QVERIFY(s->packetsSent() - sentAtStall < 10);
}

void TestStudioStream::pings() {
  TestStudio::Options o;
  o.sound.reset();
  o.pingInterval = 0.05;
  TestStudio studio(o);
  QVERIFY(studio.start());
  StudioClient client(socketOf(studio));
  QTRY_VERIFY(client.texts.size() >= 4);
  QCOMPARE(client.texts[0].value("type"), QStringLiteral("hello"));
  QVERIFY(client.binaries.isEmpty());
  // Index 0 is the hello, so pings start at 1. Comparing ping 1 with it also works: a missing "t"
  // reads as 0, which makes the first ping's "t" have to be above 0.
  for (int i = 1; i < 4; ++i) {
    QCOMPARE(client.texts[i].value("type"), QStringLiteral("ping"));
    QVERIFY(client.texts[i].value("t").toInt() > client.texts[i - 1].value("t").toInt());
  }
  // Scripted pings carry any "t", or none.
  const qsizetype before = client.texts.size();
  studio.ping(studio.latest(), QJsonValue(QStringLiteral("x")));
  studio.ping(studio.latest(), std::nullopt);
  QTRY_VERIFY(client.texts.size() >= before + 2);
  // The timed pings continue and may fall between the scripted ones. Theirs carry a number, so
  // keeping only texts whose "t" is not a number leaves the string and the missing one, in sending
  // order.
  QList<QJsonObject> scripted;
  for (const QJsonObject& t : client.texts.mid(before))
    if (!t.value("t").isDouble()) scripted << t;
  QCOMPARE(scripted, (QList<QJsonObject>{{{"type", "ping"}, {"t", "x"}}, {{"type", "ping"}}}));
}

void TestStudioStream::peerPictures() {
  TestStudio::Options o;
  o.sound.reset();
  TestStudio studio(o);
  QVERIFY(studio.start());
  StudioClient client(socketOf(studio));
  QTRY_COMPARE(client.texts.size(), qsizetype(1));
  const QByteArray jpeg = PeerPicture::testJpeg(Qt::darkCyan);
  QVERIFY(!jpeg.isEmpty());
  // Four different bytes in the number expose a wrong byte order, and the non-ASCII letter exposes
  // a name length counted in characters: "Zoë" is 4 bytes in UTF-8, so the picture starts at byte
  // 13.
  studio.sendPeerPicture(0x01020304u, QStringLiteral("Zoë"), jpeg);
  studio.sendPeerPicture(7, QString(), {});
  QTRY_COMPARE(client.binaries.size(), qsizetype(2));
  const QByteArray name = QStringLiteral("Zoë").toUtf8();
  const QByteArray& f = client.binaries[0];
  QCOMPARE(f.left(4), QByteArray("PCAM"));
  QCOMPARE(qFromLittleEndian<uint32_t>(f.constData() + 4), 0x01020304u);
  QCOMPARE(int(uint8_t(f[8])), int(name.size()));
  QCOMPARE(f.mid(9, name.size()), name);
  const QImage picture = QImage::fromData(f.mid(9 + name.size()), "JPG");
  QCOMPARE(picture.size(), QSize(160, 120));
  // The explicit length 9 is needed because the literal contains zero bytes, at which the
  // constructor would otherwise stop. It covers the tag, the number 7, a name length of 0 and no
  // picture.
  QCOMPARE(client.binaries[1], QByteArray("PCAM\x07\0\0\0\0", 9));
}

void TestStudioStream::picturesSocket() {
  TestStudio studio;
  QVERIFY(studio.start());
  QUrl url(studio.sessionLink() + QStringLiteral("/ws3/screen"));
  url.setScheme(QStringLiteral("ws"));
  url.setQuery(QStringLiteral("v=2&lo=1"));
  StudioClient client(url);
  QTRY_VERIFY(client.binaries.size() >= 4);
  struct Seen {
    int flags, channel, width, height;
    QList<QRect> tiles;
  };
  QList<Seen> seen;
  for (const QByteArray& m : client.binaries) {
    QVERIFY(m.size() >= 8);
    // The casts to uint8_t keep byte values above 127 from turning negative where char is signed.
    Seen s{uint8_t(m[0]), uint8_t(m[1]), qFromLittleEndian<uint16_t>(m.constData() + 2),
           qFromLittleEndian<uint16_t>(m.constData() + 4), {}};
    const int count = qFromLittleEndian<uint16_t>(m.constData() + 6);
    qsizetype at = 8;
    for (int i = 0; i < count; ++i) {
      // The 12-byte tile header must fit before its fields are read, and the image length it gives
      // must fit before the image is cut out.
      QVERIFY(at + 12 <= m.size());
      const int x = qFromLittleEndian<uint16_t>(m.constData() + at);
      const int y = qFromLittleEndian<uint16_t>(m.constData() + at + 2);
      const qsizetype n = qFromLittleEndian<uint32_t>(m.constData() + at + 8);
      QVERIFY(at + 12 + n <= m.size());
      const QImage tile = QImage::fromData(m.mid(at + 12, n));
      QVERIFY(!tile.isNull());
      // The tile's size comes from the decoded image, not from the header, so the rectangles
      // compared below reflect the actual pixels.
      s.tiles << QRect(x, y, tile.width(), tile.height());
      at += 12 + n;
    }
    // No bytes may be left over after the announced number of tiles.
    QCOMPARE(at, m.size());
    seen << s;
  }
  // Both canvases whole, first; then tiles of the screen that lie inside it.
  QCOMPARE(seen[0].flags, int(PictureStream::kMayCreate));
  QCOMPARE(seen[0].channel, 0);
  QCOMPARE(seen[0].tiles, QList<QRect>{QRect(0, 0, PictureStream::kScreenW, PictureStream::kScreenH)});
  QCOMPARE(seen[1].flags, int(PictureStream::kMayCreate));
  QCOMPARE(seen[1].channel, 1);
  QCOMPARE(seen[1].tiles, QList<QRect>{QRect(0, 0, PictureStream::kCameraW, PictureStream::kCameraH)});
  const QRect canvas(0, 0, PictureStream::kScreenW, PictureStream::kScreenH);
  for (const Seen& s : seen.mid(2)) {
    QCOMPARE(s.flags, 0);
    QCOMPARE(s.channel, 0);
    // Each update repeats the full canvas size, even though its single tile may cover only part of
    // it.
    QCOMPARE(QSize(s.width, s.height), canvas.size());
    QCOMPARE(s.tiles.size(), 1);
    QVERIFY(canvas.contains(s.tiles[0]));
  }
  studio.sendPictureState(1, 2);
  QTRY_COMPARE(client.texts.size(), qsizetype(1));
  QCOMPARE(client.texts[0], (QJsonObject{{"type", "screen"}, {"ch", 1}, {"state", 2}}));
}

QTEST_GUILESS_MAIN(TestStudioStream)
#include "tst_studio_stream.moc"
