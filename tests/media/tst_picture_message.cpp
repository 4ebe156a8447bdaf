// Reading rules of the pictures socket: the tile message's header and tiles, the
// state texts' notes and cleared pictures, and the replay guard's raw look.
#include "media/PictureMessage.h"

#include "PictureStream.h"

#include <QtTest>

using PictureMessage::State;

namespace {
// Takes ints so that values above 0x7F can be listed without a cast; each is cut to its low byte.
QByteArray bytes(std::initializer_list<int> b) {
  QByteArray out;
  for (int v : b) out.append(char(v));
  return out;
}
}  // namespace

// The tests call PictureMessage's functions directly, without a canvas or a socket. Binary
// messages go through header(), drawable(), channelOf() and tileAt(); state texts go through
// state(), whose result feeds note() and clears(), while guardLook() works on the raw text by
// itself. Each _data function supplies the rows for the test of the same name.
class PictureMessageTest : public QObject {
  Q_OBJECT

private slots:
  void header_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("drawable");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("tiles");
    // Numbers are little-endian: 0x80, 2 is 0x0280 = 640 and 0x68, 1 is 0x0168 = 360. Flags come
    // first, then channel, width, height and tile count.
    QTest::newRow("create 640x360, no tiles") << bytes({1, 0, 0x80, 2, 0x68, 1, 0, 0}) << true << 0 << 640 << 360 << 0;
    // Of the channel byte the lowest bit counts, so 0xFF is channel 1. The tile count 5, 1 is
    // 0x0105 = 261. Without the create flag the message is still drawable.
    QTest::newRow("camera, other channel bits ignored") << bytes({0, 0xFF, 2, 0, 3, 0, 5, 1}) << true << 1 << 2 << 3 << 261;
    // 0xFB sets every flag bit except 0x4.
    QTest::newRow("other flag bits ignored") << bytes({0xFB, 0, 1, 0, 1, 0, 0, 0}) << true << 0 << 1 << 1 << 0;
    QTest::newRow("flag 0x4 ignores the message") << bytes({5, 0, 1, 0, 1, 0, 0, 0}) << false << 0 << 1 << 1 << 0;
    // A zero size still parses, and its fields can be read; drawable() is what turns it down.
    QTest::newRow("width 0") << bytes({1, 0, 0, 0, 1, 0, 0, 0}) << false << 0 << 0 << 1 << 0;
    QTest::newRow("height 0") << bytes({1, 1, 1, 0, 0, 0, 0, 0}) << false << 1 << 1 << 0 << 0;
    // Drawable here says nothing about memory: the canvases refuse to create this size.
    QTest::newRow("largest size") << bytes({1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) << true << 0 << 65535 << 65535 << 65535;
  }
  void header() {
    QFETCH(QByteArray, message);
    QFETCH(bool, drawable);
    const auto h = PictureMessage::header(message);
    // Must come before the fields are read, since h is empty when the message is too short.
    QVERIFY(h);
    QFETCH(int, channel);
    QCOMPARE(h->channel, channel);
    QFETCH(int, width);
    QCOMPARE(h->width, width);
    QFETCH(int, height);
    QCOMPARE(h->height, height);
    QFETCH(int, tiles);
    QCOMPARE(h->tiles, tiles);
    QCOMPARE(bool(PictureMessage::drawable(message)), drawable);
    // channelOf() reads the channel on its own, so it has to agree with the parsed header.
    QCOMPARE(PictureMessage::channelOf(message), h->channel);
  }

  // The channel needs two bytes, not a whole header. With fewer it falls back to 0.
  void shortMessages_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("channel");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("one byte") << bytes({1}) << 0;
    QTest::newRow("two bytes, camera") << bytes({1, 1}) << 1;
    QTest::newRow("seven bytes") << bytes({1, 1, 1, 0, 1, 0, 0}) << 1;
  }
  void shortMessages() {
    QFETCH(QByteArray, message);
    QVERIFY(!PictureMessage::header(message));
    QVERIFY(!PictureMessage::drawable(message));
    QFETCH(int, channel);
    QCOMPARE(PictureMessage::channelOf(message), channel);
  }

  // Tiles are read back to back; a tile that runs past the end stops the reading.
  void tiles_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QList<int>>("read");  // x of each tile read
    const QByteArray two = PictureStream::message(1, 0, 64, 64, {{3, 4, "abc"}, {9, 10, "defgh"}});
    QTest::newRow("two whole tiles") << two << QList<int>{3, 9};
    QTest::newRow("second image one byte short") << two.chopped(1) << QList<int>{3};
    // The message header takes 8 bytes and the first tile 12 + 3 = 15. The remaining 11 are one
    // short of the second tile's own header.
    QTest::newRow("second tile header short") << two.left(8 + 15 + 11) << QList<int>{3};
    // A tile without image bytes is read as whole here; it is the drawing that rejects it.
    QTest::newRow("empty image") << PictureStream::message(1, 0, 8, 8, {{7, 0, ""}}) << QList<int>{7};
    QByteArray hostile = PictureStream::message(1, 0, 8, 8, {{1, 2, "x"}});
    // Bytes 8 to 11 of a tile header hold the image length. The image starts at byte 20, and 20 +
    // 0xFFFFFFFF would wrap to 19 in 32 bits, which looks inside this 21-byte message. The check
    // must not overflow that way.
    hostile[8 + 8] = char(0xFF), hostile[8 + 9] = char(0xFF), hostile[8 + 10] = char(0xFF), hostile[8 + 11] = char(0xFF);
    QTest::newRow("length 4 GiB") << hostile << QList<int>{};
    QByteArray past = PictureStream::message(1, 0, 8, 8, {{1, 2, "x"}});
    // The length goes from 1 to 2, so the image would end at byte 22 of 21.
    past[8 + 8] = char(2);
    QTest::newRow("length one past the end") << past << QList<int>{};
  }
  void tiles() {
    QFETCH(QByteArray, message);
    QFETCH(QList<int>, read);
    qsizetype offset = PictureMessage::kHeaderBytes;
    QList<int> got;
    // tileAt() moves the offset past each tile it returns, and an empty result ends the loop. The
    // announced tile count plays no part.
    while (const auto t = PictureMessage::tileAt(message, offset)) {
      got.append(t->x);
      // The image is a view into the message, so both of its ends must lie within the message's
      // bytes, and the message must outlive it.
      QVERIFY(t->image.data() >= message.constData());
      QVERIFY(t->image.data() + t->image.size() <= message.constData() + message.size());
    }
    QCOMPARE(got, read);
  }

  void tilePlaces() {
    // 0xFFFF would show as -1 if read as signed, and 0x1234 as 0x3412 if the bytes were swapped.
    const QByteArray m = PictureStream::message(1, 0, 64, 64, {{0xFFFF, 0x1234, "ab"}});
    qsizetype offset = PictureMessage::kHeaderBytes;
    const auto t = PictureMessage::tileAt(m, offset);
    QVERIFY(t);
    QCOMPARE(t->x, 65535);
    QCOMPARE(t->y, 0x1234);
    QCOMPARE(t->image.toByteArray(), QByteArray("ab"));
    // 8 + 12 + 2 = 22 bytes: the offset ends exactly where a next tile would start.
    QCOMPARE(offset, m.size());
  }

  void states_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isState");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("clears");  // -1: nothing
    const QString cam = "The studio still has to allow the camera on their Mac.";
    const QString screen = "The studio still has to allow screen sharing on their Mac.";
    const QString daw = "The studio's DAW window isn't visible right now.";
    const QString pause = "Pictures paused for a moment so the sound stays smooth.";
    QTest::newRow("1 camera") << R"({"type":"screen","ch":1,"state":1})" << true << cam << 1;
    QTest::newRow("1 screen") << R"({"type":"screen","ch":0,"state":1})" << true << screen << 0;
    // The channel is compared with 1 here, not masked as in the binary header, where 7 would mean
    // the camera.
    QTest::newRow("1 channel 7") << R"({"type":"screen","ch":7,"state":1})" << true << screen << 0;
    QTest::newRow("2 camera") << R"({"type":"screen","ch":1,"state":2})" << true << daw << 1;
    QTest::newRow("2 screen") << R"({"type":"screen","state":2})" << true << daw << 0;
    // A pause has a note but clears nothing, so the last picture can stay.
    QTest::newRow("3") << R"({"type":"screen","ch":1,"state":3})" << true << pause << -1;
    QTest::newRow("0") << R"({"type":"screen","ch":1,"state":0})" << true << "" << -1;
    QTest::newRow("no state") << R"({"type":"screen","ch":1})" << true << "" << -1;
    // An unknown or unusable state is still a state message; it just has no note and clears
    // nothing.
    QTest::newRow("state 9") << R"({"type":"screen","state":9})" << true << "" << -1;
    QTest::newRow("state as text") << R"({"type":"screen","state":"1"})" << true << "" << -1;
    QTest::newRow("state not integral") << R"({"type":"screen","state":1.5})" << true << "" << -1;
    // The number is integral but far beyond an int, so it has to be rejected before any
    // conversion.
    QTest::newRow("state huge") << R"({"type":"screen","state":1e300})" << true << "" << -1;
    QTest::newRow("ch as text counts 0") << R"({"type":"screen","ch":"1","state":1})" << true << screen << 0;
    QTest::newRow("ch not integral counts 0") << R"({"type":"screen","ch":1.5,"state":2})" << true << daw << 0;
    QTest::newRow("spaces") << R"({ "type" : "screen", "ch" : 1, "state" : 1 })" << true << cam << 1;
    QTest::newRow("other type") << R"({"type":"hello","state":1})" << false << "" << -1;
    QTest::newRow("type not a string") << R"({"type":1,"state":1})" << false << "" << -1;
    QTest::newRow("no type") << R"({"state":1})" << false << "" << -1;
    QTest::newRow("array") << R"([{"type":"screen","state":1}])" << false << "" << -1;
    QTest::newRow("not JSON") << "screen" << false << "" << -1;
    QTest::newRow("empty") << "" << false << "" << -1;
  }
  void states() {
    QFETCH(QString, text);
    QFETCH(int, clears);
    const auto s = PictureMessage::state(text);
    QFETCH(bool, isState);
    QCOMPARE(bool(s), isState);
    // The rows that are no state have nothing further to compare, and s must not be dereferenced.
    if (!s) return;
    QFETCH(QString, note);
    QCOMPARE(PictureMessage::note(*s), note);
    const auto c = PictureMessage::clears(*s);
    // Channel 0 is a valid answer, so "nothing" is mapped to -1 to keep the two apart.
    QCOMPARE(c ? *c : -1, clears);
  }

  // The guard reads substrings only: spacing defeats it, any text may trip it.
  void guardLook_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("looks");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("missing");
    QTest::newRow("camera missing") << R"({"type":"screen","ch":1,"state":1})" << true << 1 << true;
    QTest::newRow("screen hidden") << R"({"type":"screen","ch":0,"state":2})" << true << 0 << true;
    QTest::newRow("no ch") << R"({"type":"screen","state":2})" << true << 0 << true;
    QTest::newRow("paused clears") << R"({"type":"screen","ch":1,"state":3})" << true << 1 << false;
    // The search for "state":1 also matches the beginning of "state":12, where state() would read
    // 12.
    QTest::newRow("state 12 reads as 1") << R"({"type":"screen","ch":1,"state":12})" << true << 1 << true;
    // In the same way "ch":10 counts as channel 1, though state() would treat it as 0.
    QTest::newRow("ch 10 reads as 1") << R"({"type":"screen","ch":10,"state":0})" << true << 1 << false;
    // The space after each colon breaks the match, so there is no look at all, while state()
    // accepts such spacing.
    QTest::newRow("spaces") << R"({"type": "screen", "ch": 1, "state": 1})" << false << 0 << false;
    QTest::newRow("not JSON but the substrings") << R"(x"type":"screen""state":1)" << true << 0 << true;
    QTest::newRow("other type") << R"({"type":"chat","state":1})" << false << 0 << false;
  }
  void guardLook() {
    QFETCH(QString, text);
    const auto look = PictureMessage::guardLook(text);
    QFETCH(bool, looks);
    QCOMPARE(bool(look), looks);
    if (!look) return;
    QFETCH(int, channel);
    QCOMPARE(look->channel, channel);
    QFETCH(bool, missing);
    // missing is true for states 1 and 2; the rows with 0 and 3 expect a look with missing false.
    QCOMPARE(look->missing, missing);
  }
};

QTEST_GUILESS_MAIN(PictureMessageTest)
#include "tst_picture_message.moc"
