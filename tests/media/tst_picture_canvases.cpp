// Drawing tile messages into the two canvases: creation and size rules, where a
// tile lands, what a bad or truncated tile leaves behind, and hostile sizes.
#include "media/PictureCanvases.h"

#include "PictureStream.h"

#include <QBuffer>
#include <QPainter>
#include <QtTest>

namespace {
using Tile = PictureStream::Tile;
// PictureStream::message() writes this into the flags byte; without it draw() paints only where a
// canvas of the same size already exists.
constexpr uint8_t kCreate = PictureStream::kMayCreate;

// The quality matters for JPEG, which is lossy even at 100. PNG keeps exact colours at any
// quality, so PNG tiles can be compared without tolerance.
QByteArray encoded(const QImage& image, const char* format, int quality = 100) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, quality);
  return out;
}

// The default format has no alpha, so such a tile is opaque. The alpha test passes Format_ARGB32
// instead. A new QImage holds undefined pixels until fill() runs.
QImage filled(int w, int h, QColor c, QImage::Format f = QImage::Format_RGB32) {
  QImage image(w, h, f);
  image.fill(c);
  return image;
}

QByteArray png(int w, int h, QColor c) { return encoded(filled(w, h, c), "PNG"); }
QByteArray jpeg(int w, int h, QColor c) { return encoded(filled(w, h, c), "JPG"); }

// A JPEG whose frame header claims another size than its data.
QByteArray jpegClaiming(int w, int h) {
  QByteArray j = jpeg(16, 16, Qt::red);
  // FF C0 marks a baseline frame header. Behind the two marker bytes come a two-byte length and
  // one precision byte, so the height starts at offset 5 and the width at 7.
  const qsizetype sof = j.indexOf(QByteArray("\xFF\xC0", 2));
  Q_ASSERT(sof > 0);
  // JPEG stores sizes high byte first, unlike the tile message: 4000 is 0x0FA0 and becomes 0F A0.
  // The compressed data still describes 16x16 pixels.
  j[sof + 5] = char(h >> 8), j[sof + 6] = char(h), j[sof + 7] = char(w >> 8), j[sof + 8] = char(w);
  return j;
}

// Compares each colour channel on its own and ignores alpha. The default tolerance absorbs JPEG
// rounding; pass 0 where the pixel must be exact.
bool near(QRgb a, QColor b, int tolerance = 6) {
  return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
         std::abs(qBlue(a) - b.blue()) <= tolerance;
}

const QColor kBlack(0, 0, 0);
}  // namespace

// Each case builds its own PictureCanvases, passes it whole messages through draw() and then reads
// pixels back. draw() returns the channel it drew into, or -1. A -1 does not mean the canvas is
// unchanged, so the tests check the result and the pixels separately.
class PictureCanvasesTest : public QObject {
  Q_OBJECT

private slots:
  void createsBlackCanvas() {
    PictureCanvases c;
    QCOMPARE(c.draw(PictureStream::message(kCreate, 0, 640, 360, {})), 0);
    QCOMPARE(c.canvas(0).size(), QSize(640, 360));
    QVERIFY(near(c.canvas(0).pixel(320, 180), kBlack, 0));
    // A message creates the canvas of its own channel and leaves the other one null.
    QVERIFY(c.canvas(1).isNull());
  }

  // Without 0x1 a message draws only into a canvas of exactly its size.
  void sizeRules_data() {
    QTest::addColumn<QList<QByteArray>>("messages");
    QTest::addColumn<int>("lastResult");
    QTest::addColumn<QSize>("size");  // of the channel-0 canvas afterwards, empty: none
    const QByteArray tile = png(4, 4, Qt::red);
    QTest::newRow("no canvas yet") << QList<QByteArray>{PictureStream::message(0, 0, 64, 64, {{0, 0, tile}})} << -1 << QSize();
    QTest::newRow("matching size") << QList<QByteArray>{PictureStream::message(kCreate, 0, 64, 64, {}), PictureStream::message(0, 0, 64, 64, {{0, 0, tile}})} << 0 << QSize(64, 64);
    // One pixel of difference in width is enough to refuse the message, and the old canvas keeps
    // its size.
    QTest::newRow("other size without 0x1") << QList<QByteArray>{PictureStream::message(kCreate, 0, 64, 64, {}), PictureStream::message(0, 0, 65, 64, {{0, 0, tile}})} << -1 << QSize(64, 64);
    QTest::newRow("other size with 0x1 replaces") << QList<QByteArray>{PictureStream::message(kCreate, 0, 64, 64, {}), PictureStream::message(kCreate, 0, 32, 16, {})} << 0 << QSize(32, 16);
    // Creating channel 1 does not help a message for channel 0, even at the same size.
    QTest::newRow("camera canvas is another") << QList<QByteArray>{PictureStream::message(kCreate, 1, 64, 64, {}), PictureStream::message(0, 0, 64, 64, {})} << -1 << QSize();
    QTest::newRow("flag 0x4") << QList<QByteArray>{PictureStream::message(kCreate | 0x4, 0, 64, 64, {})} << -1 << QSize();
    QTest::newRow("size 0") << QList<QByteArray>{PictureStream::message(kCreate, 0, 0, 64, {})} << -1 << QSize();
    // The header takes 8 bytes, so 7 are one too few, even though flags, channel and size are all
    // there.
    QTest::newRow("too short") << QList<QByteArray>{PictureStream::message(kCreate, 0, 64, 64, {}).left(7)} << -1 << QSize();
    // At four bytes a pixel this would need about 17 GB. The expected empty size shows that the
    // failed creation also costs the earlier 64x64 canvas.
    QTest::newRow("too large to make") << QList<QByteArray>{PictureStream::message(kCreate, 0, 64, 64, {}), PictureStream::message(kCreate, 0, 65535, 65535, {})} << -1 << QSize();
  }
  void sizeRules() {
    QFETCH(QList<QByteArray>, messages);
    QFETCH(QSize, size);
    PictureCanvases c;
    // No row expects -2, so a row without messages would fail instead of passing by chance.
    int last = -2;
    for (const QByteArray& m : messages) last = c.draw(m);
    QFETCH(int, lastResult);
    QCOMPARE(last, lastResult);
    // A null QImage reports 0x0 while QSize() is -1x-1, so null is mapped by hand to match the
    // rows.
    QCOMPARE(c.canvas(0).isNull() ? QSize() : c.canvas(0).size(), size);
  }

  // y counts from the top of the picture; tiles are clipped to the canvas.
  void placement_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QPoint>("inside");   // a canvas pixel the tile covers
    QTest::addColumn<QPoint>("outside");  // one it doesn't
    QTest::newRow("top left corner") << 0 << 0 << QPoint(63, 63) << QPoint(64, 0);
    // 296 + 64 = 360, so the tile ends exactly on the last row, 359, and nothing is clipped.
    QTest::newRow("below it") << 0 << 296 << QPoint(0, 359) << QPoint(0, 295);
    // The tile would reach column 663; columns 640 to 663 are cut off and the rest is drawn.
    QTest::newRow("right edge, clipped") << 600 << 10 << QPoint(639, 10) << QPoint(599, 10);
    QTest::newRow("bottom right, clipped") << 620 << 340 << QPoint(639, 359) << QPoint(619, 359);
    // The point (-1, -1) means that no canvas pixel is covered, and placement() then skips the
    // inside check.
    QTest::newRow("wholly outside") << 640 << 0 << QPoint(-1, -1) << QPoint(639, 0);
    QTest::newRow("far outside") << 65535 << 65535 << QPoint(-1, -1) << QPoint(639, 359);
  }
  void placement() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QPoint, inside);
    QFETCH(QPoint, outside);
    for (const QByteArray& image : {png(64, 64, Qt::red), jpeg(64, 64, Qt::red)}) {
      PictureCanvases c;
      // One message both creates and draws. A tile that misses the canvas entirely still counts as
      // success.
      QCOMPARE(c.draw(PictureStream::message(kCreate, 0, 640, 360, {{quint16(x), quint16(y), image}})), 0);
      if (inside.x() >= 0) QVERIFY(near(c.canvas(0).pixel(inside), Qt::red));
      QVERIFY(near(c.canvas(0).pixel(outside), kBlack, 0));
    }
  }

  // The tiles before a bad one stay drawn; the message is not worth publishing.
  void badTiles_data() {
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("chop");  // the message ends one byte early
    // Removing the last byte of the message leaves the second tile's stated length one byte past
    // the end.
    QTest::newRow("runs past the end") << jpeg(8, 8, Qt::blue) << true;
    QTest::newRow("not an image") << QByteArray("not an image") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("JPEG cut short") << jpeg(64, 64, Qt::blue).left(300) << false;
    QTest::newRow("JPEG claiming 65000x65000") << jpegClaiming(65000, 65000) << false;
    QTest::newRow("JPEG claiming 16x4000") << jpegClaiming(16, 4000) << false;
    // The signature (8 bytes) and the size chunk (25) end at byte 33, so 40 bytes still state the
    // size but hold no pixel data.
    QTest::newRow("PNG cut short") << png(64, 64, Qt::blue).left(40) << false;
    QTest::newRow("BMP, neither JPEG nor PNG") << encoded(filled(8, 8, Qt::blue), "BMP") << false;
  }
  void badTiles() {
    QFETCH(QByteArray, second);
    PictureCanvases c;
    QCOMPARE(c.draw(PictureStream::message(kCreate, 1, 320, 240, {})), 1);
    // The good tile comes first, so its pixels show whether drawing got that far. The second lies
    // apart at (100, 100), where the canvas must stay black.
    QByteArray m = PictureStream::message(0, 1, 320, 240, {{0, 0, png(16, 16, Qt::green)}, {100, 100, second}});
    QFETCH(bool, chop);
    if (chop) m.chop(1);
    QCOMPARE(c.draw(m), -1);
    QVERIFY(near(c.canvas(1).pixel(8, 8), Qt::green, 0));
    QVERIFY(near(c.canvas(1).pixel(104, 104), kBlack, 0));
  }

  // More tiles announced than sent: the reading stops at the end.
  void hostileTileCount() {
    PictureCanvases c;
    QByteArray m = PictureStream::message(kCreate, 0, 64, 64, {{0, 0, png(4, 4, Qt::red)}});
    // Bytes 6 and 7 hold the tile count, so this announces 65535 tiles while one follows.
    m[6] = char(0xFF), m[7] = char(0xFF);
    QCOMPARE(c.draw(m), -1);
    QVERIFY(near(c.canvas(0).pixel(0, 0), Qt::red, 0));
  }

  // A PNG with alpha is laid over what is there; an opaque one replaces it.
  void pngAlpha() {
    PictureCanvases c;
    QCOMPARE(c.draw(PictureStream::message(kCreate, 0, 64, 64, {{0, 0, png(64, 64, Qt::white)}})), 0);
    QImage half = filled(32, 32, QColor(0, 0, 255, 0), QImage::Format_ARGB32);
    // The temporary painter is destroyed at the end of this statement, so the image is finished
    // before it is encoded. The left 16 columns become opaque and the right 16 stay transparent.
    QPainter(&half).fillRect(0, 0, 16, 32, QColor(0, 0, 255));
    QCOMPARE(c.draw(PictureStream::message(0, 0, 64, 64, {{0, 0, encoded(half, "PNG")}})), 0);
    QVERIFY(near(c.canvas(0).pixel(4, 4), Qt::blue, 0));
    QVERIFY(near(c.canvas(0).pixel(20, 4), Qt::white, 0));
  }

  // After drop() even a message of the old size is refused, until one with kCreate makes the
  // canvas anew.
  void dropNeedsCreateAgain() {
    PictureCanvases c;
    QCOMPARE(c.draw(PictureStream::message(kCreate, 1, 32, 32, {})), 1);
    c.drop(1);
    QCOMPARE(c.draw(PictureStream::message(0, 1, 32, 32, {})), -1);
    QCOMPARE(c.draw(PictureStream::message(kCreate, 1, 32, 32, {})), 1);
  }
};

QTEST_GUILESS_MAIN(PictureCanvasesTest)
#include "tst_picture_canvases.moc"
