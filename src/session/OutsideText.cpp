#include "session/OutsideText.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace OutsideText {
namespace {

const QString kEllipsis = QStringLiteral("\u2026");
// A dot this close to a file name's end starts an extension worth keeping.
constexpr qsizetype kMaxExtension = 8;

bool reorders(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F ||
         u == 0x061C;
}

bool breaksLine(QChar c) {
  const char16_t u = c.unicode();
  return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

// The last character boundary at or before `at`: a cut there splits no surrogate
// pair, combining sequence or flag. Only what comes before `at` and the code point
// at it decide it, so a huge text costs no more than a short one.
qsizetype boundaryBefore(const QString& text, qsizetype at) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), std::min(text.size(), at + 2));
  finder.setPosition(at);
  if (!finder.isAtBoundary()) finder.toPreviousBoundary();
  return std::max<qsizetype>(0, finder.position());
}

QString oneLine(const QString& text) {
  // Cut first, generously, so a huge name costs no more than a short one.
  QString out = text.left(2 * kMaxName);
  out.removeIf(reorders);
  for (QChar& c : out)
    if (breaksLine(c)) c = QLatin1Char(' ');
  return out;
}

}  // namespace

QString cut(const QString& text, qsizetype max) {
  if (text.size() <= max) return text;
  return text.left(boundaryBefore(text, max - kEllipsis.size())) + kEllipsis;
}

QString name(const QString& text) { return cut(oneLine(text), kMaxName); }

QString fileName(const QString& text) {
  const QString whole = oneLine(text);
  if (whole.size() <= kMaxName && text.size() <= 2 * kMaxName) return whole;
  // The extension, read from the real end of the name.
  const QString tail = oneLine(text.right(kMaxExtension + 1));
  const qsizetype dot = tail.lastIndexOf(QLatin1Char('.'));
  const QString extension = dot >= 0 ? tail.mid(dot) : QString();
  return cut(whole, kMaxName - extension.size()) + extension;
}

QString line(const QString& text) { return cut(text, kMaxLine); }

}  // namespace OutsideText
