#include "session/ChatLinks.h"

namespace ChatLinks {
namespace {

// Characters that end an address: spaces and those that never stand unescaped in
// one (RFC 3986 excludes them; people put them around addresses).
bool ends(QChar c) {
  if (c.isSpace() || c.category() == QChar::Other_Control) return true;
  static const QString kStops = QStringLiteral("<>\"`{}|\\^");
  return kStops.contains(c);
}

// Punctuation that closes a sentence or a bracket rather than the address.
bool trailing(QChar c) {
  static const QString kTrailing = QStringLiteral(".,;:!?'\")]}*\u2026");
  return kTrailing.contains(c);
}

// Opening and closing brackets of one kind within a run.
struct Brackets {
  QChar open, close;
  qsizetype opened = 0, closed = 0;
  void count(QChar c) {
    if (c == open) ++opened;
    if (c == close) ++closed;
  }
};

qsizetype startAt(const QString& s, qsizetype i) {
  // An address starts a word: not inside another one ("xhttp://", "awww.").
  if (i > 0 && s[i - 1].isLetterOrNumber()) return 0;
  for (const QLatin1String prefix : {QLatin1String("https://"), QLatin1String("http://"), QLatin1String("www.")}) {
    if (QStringView(s).mid(i, prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0) return prefix.size();
  }
  return 0;
}

}  // namespace

QList<Link> find(const QString& line) {
  QList<Link> links;
  qsizetype i = 0;
  while (i < line.size()) {
    const qsizetype prefix = startAt(line, i);
    if (prefix == 0) {
      ++i;
      continue;
    }
    // The brackets of the run are counted once, and each trailing one stripped
    // takes itself off the count: linear however many close the line.
    Brackets round{QLatin1Char('('), QLatin1Char(')')}, square{QLatin1Char('['), QLatin1Char(']')};
    qsizetype end = i;
    for (; end < line.size() && !ends(line[end]); ++end) {
      round.count(line[end]);
      square.count(line[end]);
    }
    // A closing bracket stays when the address opened one ("…/Song_(live)").
    while (end > i + prefix && trailing(line[end - 1])) {
      const QChar c = line[end - 1];
      Brackets* pair = c == round.close ? &round : c == square.close ? &square : nullptr;
      if (pair && pair->opened >= pair->closed) break;
      if (pair) --pair->closed;
      --end;
    }
    const QString text = line.mid(i, end - i);
    const bool www = text.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
    const QUrl url(www ? QStringLiteral("http://") + text : text, QUrl::TolerantMode);
    if (end > i + prefix && url.isValid() && !url.host().isEmpty()) {
      links.append({i, end - i, url});
    }
    i = std::max(end, i + 1);
  }
  return links;
}

QString html(const QString& line) {
  QString out;
  qsizetype at = 0;
  for (const Link& l : find(line)) {
    out += line.mid(at, l.start - at).toHtmlEscaped();
    out += QStringLiteral("<a href=\"") + QString::fromUtf8(l.url.toEncoded()).toHtmlEscaped() +
           QStringLiteral("\" style=\"text-decoration: underline\">") + line.mid(l.start, l.length).toHtmlEscaped() +
           QStringLiteral("</a>");
    at = l.start + l.length;
  }
  out += line.mid(at).toHtmlEscaped();
  return out;
}

}  // namespace ChatLinks
