#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// Web addresses inside a chat line, which the chat shows as links. A link is a
// run that starts with "http://" or "https://" (any case) or with "www.", taken
// up to the next space or a character that cannot be part of an address, without
// the punctuation that usually closes a sentence or a bracket around it. Other
// schemes (mail addresses among them) stay plain text.
namespace ChatLinks {

struct Link {
  qsizetype start = 0;   // in UTF-16 code units of the line
  qsizetype length = 0;
  QUrl url;              // "www." runs get the "http" scheme
};

QList<Link> find(const QString& line);

// The line as rich text for a text view: every character escaped, each link an
// underlined anchor to its address. Spaces and line breaks are the line's own, so
// the view shows it with white-space: pre-wrap.
QString html(const QString& line);

}  // namespace ChatLinks
