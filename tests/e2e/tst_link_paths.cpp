// A session link's path reaches every address as the link wrote it: escapes in
// the session code ("%20", "%2F", "%25", UTF-8) are neither decoded nor encoded
// again, in the base and in each socket the test studio sees opened, and in the
// address of a posted file.
#include "SessionStudio.h"

#include "platform/WebSocketTask.h"
#include "session/StudioMessage.h"

#include <QFile>

namespace {

using Kind = StudioConnection::Kind;

TestStudio::Options voiceOffered() {
  TestStudio::Options o;
  o.sound.reset();
  o.hello = {{"vconn", true}};
  return o;
}

// The path as the studio reads it from the request, for an encoded path.
QString asRead(const QString& encoded) { return QUrl::fromEncoded(encoded.toUtf8()).path(); }

}  // namespace

class LinkPathsE2E : public QObject {
  Q_OBJECT

private slots:
  void keptAsWritten_data();
  void keptAsWritten();
};

void LinkPathsE2E::keptAsWritten_data() {
  QTest::addColumn<QString>("code");     // as the link writes it after "/s/"
  QTest::addColumn<QString>("encoded");  // the base's path component, fully encoded
  QTest::newRow("a space") << "ab%20c" << "ab%20c";
  QTest::newRow("an escaped slash") << "a%2Fb" << "a%2Fb";
  QTest::newRow("an escaped percent") << "100%25" << "100%25";
  QTest::newRow("UTF-8, escaped") << "caf%C3%A9" << "caf%C3%A9";
  QTest::newRow("UTF-8, as typed") << "café" << "caf%C3%A9";
  QTest::newRow("with a slash at the end") << "ab%20c/" << "ab%20c";
}

void LinkPathsE2E::keptAsWritten() {
  QFETCH(QString, code);
  QFETCH(QString, encoded);
  SessionStudio f(voiceOffered());
  Session& s = *f.session;
  const QString root = QStringLiteral("http://127.0.0.1:%1").arg(f.studio.port());
  const QString path = QStringLiteral("/s/") + encoded + QLatin1Char('/');
  s.join(root + QStringLiteral("/s/") + code + QStringLiteral("?m=a%20b"), false);
  QVERIFY(s.base);
  QCOMPARE(s.base->toString(QUrl::FullyEncoded), root + path);
  QCOMPARE(s.query(), QString("m=a%20b"));
  QTRY_COMPARE(s.state().kind, Session::State::live);

  QCOMPARE(f.studio.latest(Kind::session)->path(), asRead(path + "ws3"));
  QCOMPARE(s.ws()->url().path(QUrl::FullyEncoded), path + "ws3");

  s.setVideoOpen(true);
  QTRY_VERIFY(f.studio.latest(Kind::pictures));
  QCOMPARE(f.studio.latest(Kind::pictures)->path(), asRead(path + "ws3/screen"));

  s.openVoiceLink();
  QTRY_VERIFY(f.studio.latest(Kind::voice));
  QCOMPARE(f.studio.latest(Kind::voice)->path(), asRead(path + "ws3/voice"));

  QFile file(f.dir.filePath("take.txt"));
  QVERIFY(file.open(QIODevice::WriteOnly) && file.write("take one") == 8);
  file.close();
  s.sendFile(QUrl::fromLocalFile(file.fileName()));
  QTRY_VERIFY(f.studio.latest(Kind::upload));
  QCOMPARE(f.studio.latest(Kind::upload)->path(), asRead(path + "ws3/up"));
  QTRY_COMPARE(f.studio.files().size(), 1);

  StudioMessage::ChatFile posted;
  posted.id = QStringLiteral("7");
  QCOMPARE(s.fileAddress(posted, "a b.pdf")->toString(QUrl::FullyEncoded),
           root + path + QStringLiteral("file/7/a%20b.pdf?m=a%20b"));
  s.leave();
}

QTEST_MAIN(LinkPathsE2E)
#include "tst_link_paths.moc"
