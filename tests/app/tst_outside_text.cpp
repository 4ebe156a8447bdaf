// Strings from outside are shown as they are written, and bounded. A studio and
// other listeners whose every string carries markup (an image on a web server of
// the test's own, bold, an entity): the whole live item tree of the app's window,
// walked on the join screen's error, the listening screen with the chat open, the
// viewer, and every alert and popup, shows each such string literally, and the
// server is never asked for anything. Then names and lines far past their bounds:
// shown cut, and the window still answers the studio. Run once per form.
#include "AppWindow.h"

#include "StudioFlood.h"
#include "PeerPicture.h"

#include "session/OutsideText.h"

#include <QTcpServer>
#include <QTextDocument>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_AppPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)

Q_DECLARE_METATYPE(StudioFlood::Kind)

namespace {

constexpr quint32 kPeerId = 4242;  // apart from the studio's listeners

// A web server that only counts who asks it for anything.
class CountingServer : public QTcpServer {
public:
  CountingServer() {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = nextPendingConnection()) {
        ++asked;
        s->close();
        s->deleteLater();
      }
    });
  }
  int asked = 0;
};

// What a text item shows: its text when plain; what a rich one draws otherwise.
struct Shown {
  QString text;
  bool markup = false;  // the item reads its text as markup
};
Shown shownBy(QQuickItem* item) {
  const QString text = item->property("text").toString();
  if (item->inherits("QQuickTextInput")) return {text, false};
  const auto format = Qt::TextFormat(item->property("textFormat").toInt());
  const bool plain = format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text));
  if (plain) return {text, false};
  if (item->inherits("QQuickTextEdit")) {  // a line built and escaped on purpose: what it draws
    QString drawn;
    const int length = item->property("length").toInt();
    QMetaObject::invokeMethod(item, "getText", Q_RETURN_ARG(QString, drawn), Q_ARG(int, 0), Q_ARG(int, length));
    return {drawn, false};
  }
  return {text, true};
}

bool isTextItem(QQuickItem* i) {
  return i->inherits("QQuickText") || i->inherits("QQuickTextEdit") || i->inherits("QQuickTextInput");
}

// Every shown text item of the window, popups included.
void forEachText(QQuickItem* item, const std::function<void(QQuickItem*, const Shown&)>& f) {
  if (!item->isVisible()) return;
  if (isTextItem(item)) f(item, shownBy(item));
  for (QQuickItem* child : item->childItems()) forEachText(child, f);
}

QString describe(QQuickItem* item) {
  QStringList names;
  for (QQuickItem* p = item; p && names.size() < 3; p = p->parentItem())
    if (!p->objectName().isEmpty()) names.prepend(p->objectName());
  return QString::fromLatin1(item->metaObject()->className()) + " " + names.join('/');
}

}  // namespace

class OutsideTextTest : public QObject {
  Q_OBJECT

public:
  explicit OutsideTextTest(AppWindow& w) : w_(w) {}

private slots:
  void initTestCase() {
    QVERIFY(server_.listen(QHostAddress::LocalHost));
    QVERIFY(w_.start());
    w_.window()->requestActivate();  // Escape closes what is open
    QVERIFY(QTest::qWaitForWindowActive(w_.window()));
  }

  // The join screen's error echoes the studio name the listener was given.
  void joinError() {
    // A name is one piece of a link: no "/" and no "?" reach the sentence.
    w_.session()->join(QStringLiteral("<img src=x.png><b>error&lt;"), false);
    QTRY_COMPARE_WITH_TIMEOUT(w_.session()->state().kind, Session::State::error, 10000);
    QTRY_VERIFY2(walkSees({"error"}), qPrintable(missing_));
  }

  // The live screen with the chat open: every string the studio and the other
  // listeners sent, in every view that shows it.
  void listeningScreen() {
    QVERIFY(w_.joinLive());
    // The studio shows its screen, so other listeners' pictures have their strip.
    StudioConnection* studio = w_.studio().latest();
    QJsonObject hello = w_.studio().hello(studio);
    hello.insert(QStringLiteral("screen"), true);
    studio->send(hello);
    w_.studio().broadcast({{"type", "ab"}, {"ready", true}, {"name", hostile("ab")}, {"aname", hostile("aname")}});
    w_.studio().broadcast({{"type", "chat"}, {"name", hostile("sender")}, {"text", hostile("line")}});
    w_.studio().broadcast({{"type", "chat"}, {"from", "studio"}, {"text", hostile("studio")}});
    w_.studio().postFile(hostile("file"), QByteArrayLiteral("notes"));
    studio->sendBinary(PeerPicture::frame(kPeerId, hostile("peer"), PeerPicture::testJpeg(Qt::blue)));
    w_.session()->setChatOpen(true);
    // Typing notices and reactions are short-lived: sent once the chat is up.
    QTRY_VERIFY(w_.shown(QStringLiteral("Message")).iface);
    w_.studio().broadcast({{"type", "typing"}, {"name", hostile("typing")}});
    w_.studio().broadcast({{"type", "react"}, {"name", hostile("react")}, {"e", hostile("e")}});
    QTRY_VERIFY2(walkSees({"ab", "aname", "sender", "line", "studio", "file", "peer", "typing", "react", "e"}), qPrintable(missing_));
  }

  // The viewer over the peer's picture names the peer.
  void viewer() {
    w_.session()->setFullId(QStringLiteral("p%1").arg(kPeerId));
    QTRY_VERIFY2(walkSees({"peer"}), qPrintable(missing_));
    w_.session()->setFullId({});
  }

  // Each alert and popup, open over the screen with all of the above.
  void alertsAndPopups_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("chat");  // opened from the chat
    QTest::addColumn<QString>("opened");  // a control the alert or popup shows
    QTest::newRow("leave alert") << "Leave session" << false << "Stay";
    QTest::newRow("reaction picker") << "React" << false << QStringLiteral("\U0001F44D");
    QTest::newRow("attach menu") << "Attach a file" << true << "Files";
  }
  void alertsAndPopups() {
    QFETCH(QString, opener);
    QFETCH(bool, chat);
    QFETCH(QString, opened);
    w_.session()->setChatOpen(chat);
    QTRY_VERIFY(w_.shown(opener).iface);
    QVERIFY(w_.press(opener));
    QTRY_VERIFY(w_.shown(opened).iface);
    QVERIFY(walkSees({}));
    QTest::keyClick(w_.window(), Qt::Key_Escape);
    QTRY_VERIFY(!w_.shown(opened).iface);
  }

  // No shown text read a string as markup, and nothing was fetched.
  void nothingFetched() {
    QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join('\n')));
    QTest::qWait(200);  // a fetch already started would arrive meanwhile
    QCOMPARE(server_.asked, 0);
  }

  // Names and lines far past their bounds are shown cut, and the window keeps
  // answering the studio while they arrive.
  void longTexts_data() {
    QTest::addColumn<StudioFlood::Kind>("kind");
    QTest::addColumn<QChar>("fill");  // the character the flood's long texts repeat
    QTest::addColumn<int>("bound");
    QTest::newRow("a line of 300,000 brackets") << StudioFlood::Kind::longLine << QChar(')') << int(OutsideText::kMaxLine);
    QTest::newRow("senders' names") << StudioFlood::Kind::longNames << QChar('W') << int(OutsideText::kMaxName);
    QTest::newRow("A/B names") << StudioFlood::Kind::longAB << QChar('W') << int(OutsideText::kMaxName);
    QTest::newRow("typing names") << StudioFlood::Kind::longTyping << QChar('W') << int(OutsideText::kMaxName);
  }
  void longTexts() {
    QFETCH(StudioFlood::Kind, kind);
    QFETCH(QChar, fill);
    QFETCH(int, bound);
    if (w_.session()->state().kind != Session::State::live) QVERIFY(w_.joinLive());
    w_.session()->setChatOpen(true);
    StudioFlood flood(w_.studio(), w_.studio().latest(), StudioFlood::standard(kind));
    flood.start();
    QTRY_VERIFY_WITH_TIMEOUT(flood.done(), 20000);
    const QString cut = QString(fill) + QStringLiteral("\u2026");
    QTRY_VERIFY_WITH_TIMEOUT(longestRun(fill, cut) > 0, 20000);
    QVERIFY2(longestRun(fill, {}) <= bound, qPrintable(QString::number(longestRun(fill, {}))));
    // The window answers: a ping sent after the flood comes back.
    const QString t = QStringLiteral("after ") + QTest::currentDataTag();
    w_.studio().ping(w_.studio().latest(), QJsonValue(t));
    QTRY_VERIFY_WITH_TIMEOUT(answered(t), 20000);
  }

private:
  QString hostile(const char* tag) const {
    return QStringLiteral("<img src=\"http://127.0.0.1:%1/x.png?%2\"><b>%2&lt;").arg(server_.serverPort()).arg(tag);
  }

  // Walks the window once: every text item that shows a string from outside must
  // show it as written; true once each of `tags` was seen so, in this walk or an
  // earlier one asking for the same (short-lived views come and go).
  bool walkSees(const QStringList& tags) {
    if (tags != stage_) {  // a new stage: what earlier walks saw counts no more
      stage_ = tags;
      seen_.clear();
    }
    QSet<QString>& seen = seen_;
    forEachText(w_.window()->contentItem(), [&](QQuickItem* item, const Shown& shown) {
      const QString source = item->property("text").toString();
      if (!source.contains(QLatin1String("&lt;"))) return;
      if (shown.markup) {
        const QString fault = describe(item) + " reads as markup: " + source.left(200);
        if (!faults_.contains(fault)) faults_ << fault;
        return;
      }
      for (const QString& tag : tags)
        if (shown.text.contains("<b>" + tag + "&lt;")) seen << tag;
    });
    missing_.clear();
    for (const QString& tag : tags)
      if (!seen.contains(tag)) missing_ += tag + QLatin1Char(' ');
    return seen.size() == tags.size();
  }

  // The longest run of `fill` in any shown text; with `end`, only in texts that
  // hold `end` (0 when none does).
  int longestRun(QChar fill, const QString& end) {
    int longest = 0;
    forEachText(w_.window()->contentItem(), [&](QQuickItem*, const Shown& shown) {
      if (!end.isEmpty() && !shown.text.contains(end)) return;
      int run = 0;
      for (QChar c : shown.text) {
        run = c == fill ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    });
    return longest;
  }

  bool answered(const QString& t) {
    for (const QJsonObject& m : w_.studio().latest()->texts(QStringLiteral("ping")))
      if (m.value(QStringLiteral("t")).toString() == t) return true;
    return false;
  }

  AppWindow& w_;
  CountingServer server_;
  QStringList faults_;
  QString missing_;  // the tags no walk of this stage has seen yet
  QStringList stage_;
  QSet<QString> seen_;
};

APP_WINDOW_TEST_MAIN(OutsideTextTest)

#include "tst_outside_text.moc"
