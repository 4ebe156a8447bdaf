// Joining while the desktop's Secret Service takes calls and never answers (a
// locked keyring with its prompt up, a hung service): the session still goes live,
// asks for the password when the studio wants one and sends the credential it
// computed; nothing it could not read is remembered, so the next join asks again,
// and a join left while the store is asked connects nothing.
#include "platform/SilentSecretsBus.h"
#include "SessionStudio.h"

#include "AccessCheck.h"

#include <QGuiApplication>
#include <QUrlQuery>

namespace {

// Short, so the test need not wait the app's three seconds for each read.
constexpr std::chrono::milliseconds kWait{300};

}  // namespace

class SilentSecretsE2E : public QObject {
  Q_OBJECT

private slots:
  void goesLiveWithoutAnAnswer();
  void passwordWithoutAnAnswer();

private:
  // The fixture's session over a store that waits `kWait` for each answer.
  static void useShortWait(SessionStudio& f) {
    f.session.reset();
    f.secrets = std::make_shared<SecretStore>(f.secretService, kWait);
    f.session = f.make();
  }
};

void SilentSecretsE2E::goesLiveWithoutAnAnswer() {
  SessionStudio f;
  useShortWait(f);
  // Left while the store is asked: the end of the wait connects nothing.
  f.session->join(f.localAddress(), false);
  QCOMPARE(f.session->state().kind, Session::State::connecting);
  f.session->leave();
  QTest::qWait(int(2 * kWait.count()));
  QVERIFY(!f.session->ws());
  QVERIFY(f.studio.connections().isEmpty());
  QCOMPARE(f.session->state().kind, Session::State::idle);
  for (int round = 0; round < 2; ++round) {
    f.join();
    QTRY_COMPARE(f.session->state().kind, Session::State::live);
    QVERIFY(!QUrlQuery(f.studio.latest()->query()).hasQueryItem("pk"));
    QVERIFY(!f.secrets->knows(f.session->pkKey()));  // the next join asks again
    f.session->leave();
  }
}

void SilentSecretsE2E::passwordWithoutAnAnswer() {
  TestStudio::Options o;
  o.admission = TestStudio::Admission::password;
  o.password = "sesame";
  SessionStudio f(o);
  useShortWait(f);
  f.join();
  QTRY_VERIFY(f.session->gate());
  QCOMPARE(f.session->gate()->kind, Session::Gate::password);
  QVERIFY(!f.session->gate()->wrong);

  f.session->submitPassword("sesame");
  QTRY_COMPARE(f.session->state().kind, Session::State::live);
  QCOMPARE(QUrlQuery(f.studio.latest()->query()).queryItemValue("pk"),
           AccessCheck::hash(AccessCheck::kDefaultSalt, "sesame"));

  // What was typed is kept for the process even though the store never took it.
  const int before = f.studio.connections().size();
  f.session->leave();
  f.join();
  QTRY_COMPARE(f.session->state().kind, Session::State::live);
  QVERIFY(f.studio.connections().size() > before);
  QCOMPARE(QUrlQuery(f.studio.latest()->query()).queryItemValue("pk"),
           AccessCheck::hash(AccessCheck::kDefaultSalt, "sesame"));
}

int main(int argc, char** argv) {
  SilentSecretsBus bus;  // before anything in the process talks to D-Bus
  QGuiApplication app(argc, argv);
  if (!bus.serving) qFatal("no silent Secret Service");
  SilentSecretsE2E test;
  return WarningGuard::exec(&test, argc, argv);
}

#include "tst_silent_secrets_e2e.moc"
