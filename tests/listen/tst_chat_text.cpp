// The chat's texts: web addresses found and linked in a line (and nothing else),
// the line escaped as rich text, and file sizes as files are measured.
#include "listen/ChatText.h"
#include "session/ChatLinks.h"

#include <QtTest>

// Each _data slot fills a table and Qt Test runs the slot of the same name once per row, so a new
// case is a new row. The three pairs check link finding on its own, the rich text built for a
// whole line, and the wording of file sizes. They share no state and call plain functions of their
// input, so the rows may stand in any order and need no session or window.
class ChatTextTest : public QObject {
  Q_OBJECT

private slots:
  void links_data();
  void links();
  void html_data();
  void html();
  void byteCount_data();
  void byteCount();
};

void ChatTextTest::links_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QStringList>("found");  // "text=url" per link
  // The address holds an equals sign itself; that does no harm, as links() compares whole strings
  // and never splits them.
  QTest::newRow("https") << "see https://example.com/a?b=1 now"
                         << QStringList{"https://example.com/a?b=1=https://example.com/a?b=1"};
  // Only the URL is lower-cased in scheme and host; the text keeps what was typed.
  QTest::newRow("http, upper case") << "HTTP://Example.com" << QStringList{"HTTP://Example.com=http://example.com"};
  QTest::newRow("www gets http") << "go to www.example.org." << QStringList{"www.example.org=http://www.example.org"};
  QTest::newRow("mail address stays plain") << "write me@example.com or https://a.io" << QStringList{"https://a.io=https://a.io"};
  QTest::newRow("other schemes stay plain") << "ftp://x.org mailto:a@b.c file:///etc" << QStringList{};
  // The closing bracket goes because its partner stands before the address, not in it; the next
  // row keeps one opened inside.
  QTest::newRow("sentence punctuation") << "(https://a.io/x), and https://b.io!"
                                        << QStringList{"https://a.io/x=https://a.io/x", "https://b.io=https://b.io"};
  QTest::newRow("a bracket of the address") << "https://en.wiki.org/Song_(live) is it"
                                            << QStringList{"https://en.wiki.org/Song_(live)=https://en.wiki.org/Song_(live)"};
  QTest::newRow("inside a word") << "xhttps://a.io awww.b.io" << QStringList{};
  QTest::newRow("no host") << "https:// and https://" << QStringList{};
  QTest::newRow("quotes and angle brackets end it") << "\"https://a.io\" <https://b.io>"
                                                    << QStringList{"https://a.io=https://a.io", "https://b.io=https://b.io"};
  // The text keeps the letter, while the encoded URL carries its two UTF-8 bytes as %C3%BC.
  QTest::newRow("non-ASCII around") << "é https://a.io/ü ø" << QStringList{"https://a.io/ü=https://a.io/%C3%BC"};
  QTest::newRow("empty") << "" << QStringList{};
  // Long runs of brackets: the same links as short ones, found in one pass (a
  // finder that recounts the run per stripped bracket takes hours on the first).
  QTest::newRow("300,000 closing brackets") << "http://a" + QString(300000, ')')
                                            << QStringList{"http://a=http://a"};
  QTest::newRow("one opened, a long run closes") << "see https://a.io/(x" + QString(100000, ')') + " ok"
                                                 << QStringList{"https://a.io/(x)=https://a.io/(x)"};
  // 50,000 opened against 50,001 closed: just the last bracket is dropped.
  QTest::newRow("many opened keep as many closed") << "https://a.io/" + QString(50000, '(') + QString(50001, ')')
                                                   << QStringList{"https://a.io/" + QString(50000, '(') +
                                                                  QString(50000, ')') + "=https://a.io/" +
                                                                  QString(50000, '(') + QString(50000, ')')};
  // Each kind is counted by itself: the address opens one square and one round bracket and closes
  // both, so both long runs fall away.
  QTest::newRow("square and round apart") << "[https://a.io/[a](b)" + QString(1000, ']') + QString(1000, ')') + "."
                                          << QStringList{"https://a.io/[a](b)=https://a.io/[a](b)"};
  QTest::newRow("a run of trailing punctuation") << "https://a.io/x" + QString(200000, '.') + "!?"
                                                 << QStringList{"https://a.io/x=https://a.io/x"};
  QTest::newRow("brackets and no host") << "http://" + QString(100000, ')') << QStringList{};
  QTest::newRow("an ellipsis closes it, as a cut line ends") << "see http://a.io/x\u2026 and http://a" + QString(100, ')') + "\u2026"
                                                           << QStringList{"http://a.io/x=http://a.io/x", "http://a=http://a"};
}

void ChatTextTest::links() {
  QFETCH(QString, line);
  QFETCH(QStringList, found);
  QStringList got;
  for (const ChatLinks::Link& l : ChatLinks::find(line))
    got << line.mid(l.start, l.length) + "=" + QString::fromUtf8(l.url.toEncoded());
  // Comparing the lists also fails on a link too many or in the wrong order.
  QCOMPARE(got, found);
}

void ChatTextTest::html_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("html");
  QTest::newRow("escaped") << "<b>a & b</b>" << "&lt;b&gt;a &amp; b&lt;/b&gt;";
  // The angle bracket ends the address, so the link stops after "q=" and the rest is escaped as
  // plain text.
  QTest::newRow("linked and underlined")
      << "at https://a.io/?q=<x>&y" << "at <a href=\"https://a.io/?q=\" style=\"text-decoration: underline\">https://a.io/?q=</a>&lt;x&gt;&amp;y";
  QTest::newRow("a quote cannot leave the attribute")
      << "https://a.io/\"onclick" << "<a href=\"https://a.io/\" style=\"text-decoration: underline\">https://a.io/</a>&quot;onclick";
  QTest::newRow("spaces and breaks kept") << "a  b\nc" << "a  b\nc";
}

void ChatTextTest::html() {
  QFETCH(QString, line);
  QFETCH(QString, html);
  QCOMPARE(ChatText::linkified(line), html);
}

void ChatTextTest::byteCount_data() {
  // The rows spell out qint64 because Qt Test needs a value of exactly the column's type; a bare
  // int would stop the run.
  QTest::addColumn<qint64>("bytes");
  QTest::addColumn<QString>("text");
  QTest::newRow("0") << qint64(0) << "Zero KB";
  QTest::newRow("1") << qint64(1) << "1 byte";
  QTest::newRow("999") << qint64(999) << "999 bytes";
  QTest::newRow("1000") << qint64(1000) << "1 KB";
  QTest::newRow("1500") << qint64(1500) << "2 KB";
  QTest::newRow("999499") << qint64(999499) << "999 KB";
  // 999.999 KB would round to 1000 KB, so the unit moves up after rounding.
  QTest::newRow("999999 rounds into MB") << qint64(999999) << "1 MB";
  // MB shows at most one decimal and GB two, as 1.25 GB below; KB shows none, so 1500 bytes read 2
  // KB.
  QTest::newRow("1.25 MB") << qint64(1250000) << "1.3 MB";
  QTest::newRow("48.2 MB") << qint64(48200000) << "48.2 MB";
  QTest::newRow("2 GB") << qint64(2000000000) << "2 GB";
  QTest::newRow("1.25 GB") << qint64(1250000000) << "1.25 GB";
  QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "9.22 EB";
}

void ChatTextTest::byteCount() {
  QFETCH(qint64, bytes);
  QFETCH(QString, text);
  QCOMPARE(ChatText::byteCount(bytes), text);
}

QTEST_GUILESS_MAIN(ChatTextTest)
#include "tst_chat_text.moc"
