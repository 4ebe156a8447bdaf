// A posted file's id and name come from the studio, and names from anyone in the
// chat: the download address keeps each as one component under the session's
// base, also in the request line, and a shown name is one line, bounded, and holds
// no character that reorders text.
#include "platform/RawGet.h"
#include "session/FileAddress.h"
#include "session/OutsideText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool reorders(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F || u == 0x061C;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input is the id, a NUL, then the name.
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype cut = bytes.indexOf('\0');
  const QString id = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
  const QString name = cut < 0 ? QString() : QString::fromUtf8(bytes.mid(cut + 1));

  static const QUrl base(QStringLiteral("http://127.0.0.1:9/s/CODE/"));
  const QUrl a = fileAddress(base, id, name, QStringLiteral("m=1"));
  const QString path = a.path(QUrl::FullyEncoded);
  const QString prefix = QStringLiteral("/s/CODE/file/");
  if (!a.isValid() || a.host() != base.host() || a.query() != QLatin1String("m=1") || !path.startsWith(prefix))
    std::abort();
  const QStringList components = path.mid(prefix.size()).split(QLatin1Char('/'));
  if (components.size() != 2) std::abort();
  // Each component reads back as what it was made of (invalid UTF-8 was replaced on
  // the way in, so it compares as the replaced text).
  if (QUrl::fromPercentEncoding(components[0].toLatin1()) != id || QUrl::fromPercentEncoding(components[1].toLatin1()) != name)
    std::abort();

  // On the wire every component stays one: no "." or ".." for a server to fold.
  const QByteArray target = RawGet::target(a);
  const QList<QByteArray> sent = target.left(target.indexOf('?')).split('/');
  if (sent.size() != path.count(QLatin1Char('/')) + 1 || !target.endsWith("?m=1")) std::abort();
  for (const QByteArray& component : sent)
    if (component == "." || component == "..") std::abort();

  for (const QString& shown : {OutsideText::name(name), OutsideText::fileName(name)}) {
    for (const QChar c : shown)
      if (reorders(c) || c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) std::abort();
    if (shown.size() > name.size() || shown.size() > OutsideText::kMaxName) std::abort();
  }
  return 0;
}
