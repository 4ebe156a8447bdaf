// The own camera against the test studio: pictures from the test pattern reach
// the studio as camera frames (decoded there), the sender's pacing rules, camera
// off and its bare tag, one start at a time, a start still under way when the
// session is left, and a machine without a camera.
// Run in both forms: on the phone a paused app sends no pictures.
#include "SessionStudio.h"

#include "CameraFrame.h"
#include "media/MyCamera.h"
#include "media/VTime.h"
#include "platform/Form.h"
#include "platform/SystemCameras.h"
#include "platform/TestPatternCamera.h"

namespace {

const QString kNoCamera = QStringLiteral("No camera here, or camera access is off (Settings › Palvorenix).");

TestPatternCamera* patternOf(Session& s) { return dynamic_cast<TestPatternCamera*>(s.camera()->source()); }

// One camera frame, handled (and its picture handed to the socket) before the test goes on.
void frame(Session& s) {
  patternOf(s)->deliver();
  s.camera()->sync();
}

// The timing log's count of pictures the pacing dropped, this period so far (a
// drop writes no line, so the count only grows between deliveries).
int dropped() {
  VTime& log = VTime::shared();
  std::lock_guard g(log.l);
  return log.dropped;
}

int pictures(StudioConnection* c) {
  int n = 0;
  for (const CameraFrame& f : cameraFrames(*c)) n += f.off ? 0 : 1;
  return n;
}

// A session with the test pattern's camera (frames on demand), or with the
// camera source the environment gives otherwise.
std::unique_ptr<SessionStudio> liveStudio(TestStudio::Options options = {}) {
  auto f = std::make_unique<SessionStudio>(std::move(options));
  f->join();
  if (!QTest::qWaitFor([&] { return f->session->state().kind == Session::State::live; })) return nullptr;
  return f;
}

// A camera start takes this long, as a real camera's does.
constexpr double kStartDelay = 0.3;

// Every camera start made so far has answered, and what its answer set off on
// the "cam" queue has run.
void startsAnswered(Session& s) {
  s.camera()->sync();
  QCoreApplication::sendPostedEvents();
  s.camera()->sync();
}

bool cameraOn(Session& s) {
  s.setCam(true);
  return QTest::qWaitFor([&] { return s.camOn(); });
}

}  // namespace

class CameraE2E : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { qputenv("CORVINTALE_CAMERA", "test:0"); }
  void cleanup() { Clock::useReal(); }
  void picturesReachTheStudio();
  void pacing_data();
  void pacing();
  void noSocketNoPicture();
  void cameraOffSendsTheBareTag();
  void onTwiceStartsOnce();
  void noCameraShowsTheNote_data();
  void noCameraShowsTheNote();
  void studioForbidsTheCamera();
  void leavingTurnsTheCameraOff();
  void aStartUnderWayEndsWithTheSession_data();
  void aStartUnderWayEndsWithTheSession();
};

void CameraE2E::picturesReachTheStudio() {
  auto f = liveStudio();
  QVERIFY(f);
  Session& s = *f->session;
  StudioConnection* c = f->studio.latest();
  QVERIFY(cameraOn(s));
  QCOMPARE(s.camNote(), QString());
  Clock::useVirtual();
  constexpr int kFrames = 6;
  for (int i = 0; i < kFrames; ++i) {
    frame(s);
    QTRY_VERIFY(!s.camSending.get());  // the ping after the picture was answered
    Clock::advance(0.2);
  }
  QTRY_COMPARE(pictures(c), kFrames);
  for (const CameraFrame& p : cameraFrames(*c)) {
    QCOMPARE(p.picture.size(), QSize(320, 240));
    QVERIFY(p.jpeg.size() <= MyCamera::kMaxJpeg);
    const QColor edge = p.picture.pixelColor(316, 120);  // the front camera is mirrored
    QVERIFY(edge.red() > 180 && edge.green() < 80);
  }
  QTRY_COMPARE(s.myPreview().size(), QSize(320, 240));
  QCOMPARE(s.camTrip.load(), 0.0);  // no virtual time passed between picture and answer
  // Frames closer together than 0.125 s give no picture.
  frame(s);
  Clock::advance(0.05);
  frame(s);
  QTRY_COMPARE(pictures(c), kFrames + 1);
}

void CameraE2E::pacing_data() {
  QTest::addColumn<bool>("inFlight");  // the last picture is unanswered
  QTest::addColumn<double>("since");   // seconds since the last picture was sent
  QTest::addColumn<bool>("vopus");
  QTest::addColumn<bool>("talking");
  QTest::addColumn<double>("trip");
  QTest::addColumn<bool>("paused");
  QTest::addColumn<bool>("sent");
  QTest::addColumn<bool>("counted");  // as dropped by the pacing
  const bool mac = isMac();
  QTest::newRow("nothing on its way") << false << 0.01 << false << false << 0.0 << false << true << false;
  QTest::newRow("unanswered, 1.0 s later") << true << 1.0 << false << false << 0.0 << false << false << true;
  QTest::newRow("unanswered, 1.4 s later") << true << 1.4 << false << false << 0.0 << false << false << true;
  QTest::newRow("unanswered, 1.6 s later") << true << 1.6 << false << false << 0.0 << false << true << false;
  QTest::newRow("talking over Opus, trip 0.5, 1.2 s later") << false << 1.2 << true << true << 0.5 << false << false << true;
  QTest::newRow("talking over Opus, trip 0.5, 1.6 s later") << false << 1.6 << true << true << 0.5 << false << true << false;
  QTest::newRow("talking over Opus, trip 0.25") << false << 0.5 << true << true << 0.25 << false << true << false;
  QTest::newRow("Opus offered, not talking") << false << 1.2 << true << false << 0.5 << false << true << false;
  QTest::newRow("talking, no Opus") << false << 1.2 << false << true << 0.5 << false << true << false;
  QTest::newRow("app inactive") << false << 2.0 << false << false << 0.0 << true << mac << false;
}

void CameraE2E::pacing() {
  QFETCH(bool, inFlight);
  QFETCH(double, since);
  QFETCH(bool, vopus);
  QFETCH(bool, talking);
  QFETCH(double, trip);
  QFETCH(bool, paused);
  QFETCH(bool, sent);
  QFETCH(bool, counted);
  static std::unique_ptr<SessionStudio> f = liveStudio();  // one session for every row
  QVERIFY(f);
  Session& s = *f->session;
  StudioConnection* c = f->studio.latest();
  QTRY_VERIFY(!s.camSending.get());
  const int before = pictures(c);

  // Frozen at the real time: a jump ahead would look like silence to the watchdog.
  Clock::useVirtual(Clock::now());
  const double now = Clock::now();
  s.camSentAt = now - since;
  s.camSending.set(inFlight);
  s.camTrip = trip;
  s.vopus = vopus;
  s.setTalking(talking);
  s.sendPaused.set(paused);
  const int droppedBefore = dropped();
  s.sendCamFrame(QByteArray("\xff\xd8\xff\xd9", 4));  // what the studio gets is not read here
  QCOMPARE(s.camSentAt == now, sent);
  QCOMPARE(s.camSending.get(), sent || inFlight);
  QCOMPARE(dropped(), droppedBefore + (counted ? 1 : 0));
  if (sent) {
    QTRY_COMPARE(pictures(c), before + 1);
    QTRY_VERIFY(!s.camSending.get());  // its answer came: nothing arrives during the next row
  }

  s.setTalking(false);
  s.vopus = false;
  s.sendPaused.set(false);
  s.camSending.set(false);
  QCOMPARE(pictures(c), before + (sent ? 1 : 0));
}

void CameraE2E::noSocketNoPicture() {
  SessionStudio f;
  Session& s = *f.session;
  Clock::useVirtual();
  s.sendCamFrame("\xff\xd8\xff\xd9");
  QCOMPARE(s.camSentAt, Clock::kDistantPast);
  QVERIFY(!s.camSending.get());
  // The camera runs and previews without a socket; off sends nothing.
  QVERIFY(cameraOn(s));
  frame(s);
  QTRY_VERIFY(!s.myPreview().isNull());
  s.setCam(false);
  s.camera()->sync();
  QVERIFY(!s.camera()->running());
  QVERIFY(f.studio.connections().isEmpty());
}

void CameraE2E::cameraOffSendsTheBareTag() {
  auto f = liveStudio();
  QVERIFY(f);
  Session& s = *f->session;
  StudioConnection* c = f->studio.latest();
  QVERIFY(cameraOn(s));
  frame(s);
  QTRY_VERIFY(!s.myPreview().isNull());
  Clock::useVirtual();
  frame(s);  // its preview is still on its way to the main thread…
  s.setCam(false);
  QVERIFY(!s.camOn());
  QVERIFY(s.myPreview().isNull());
  QTest::qWait(50);
  QVERIFY(s.myPreview().isNull());  // …and is not shown once the camera is off
  s.camera()->sync();
  QVERIFY(!s.camera()->running());
  QTRY_VERIFY(!cameraFrames(*c).isEmpty() && cameraFrames(*c).last().off);
  // The voice may go on beside the pictures: the last camera frame is the bare tag.
  QByteArray lastCamera;
  for (const QByteArray& b : c->binaries())
    if (b.startsWith("VIDE")) lastCamera = b;
  QCOMPARE(lastCamera, QByteArray("VIDE"));
}

void CameraE2E::onTwiceStartsOnce() {
  SessionStudio f;
  Session& s = *f.session;
  QSignalSpy starting(&s, &Session::camStartingChanged);
  QSignalSpy on(&s, &Session::camOnChanged);
  s.setCam(true);
  s.setCam(true);
  QVERIFY(s.camStarting());
  QTRY_VERIFY(s.camOn());
  QVERIFY(!s.camStarting());
  QCOMPARE(starting.size(), 2);  // true once, then false
  QCOMPARE(on.size(), 1);
  // Once on, another switch-on starts it again.
  s.setCam(true);
  QVERIFY(s.camStarting());
  QTRY_VERIFY(!s.camStarting());
  QVERIFY(s.camOn());
}

void CameraE2E::noCameraShowsTheNote_data() {
  QTest::addColumn<bool>("system");
  QTest::newRow("no camera source") << false;
  QTest::newRow("the system's cameras") << true;
}

void CameraE2E::noCameraShowsTheNote() {
  QFETCH(bool, system);
  qunsetenv("CORVINTALE_CAMERA");
  if (system) SystemCameras::install();
  SessionStudio f;
  CameraSource::installSystemCameras(nullptr);
  qputenv("CORVINTALE_CAMERA", "test:0");
  Session& s = *f.session;
  if (system && s.camera()->source() && !s.camera()->source()->devices().isEmpty())
    QSKIP("this machine has a camera");
  s.setCam(true);
  QTRY_VERIFY(!s.camStarting());
  QVERIFY(!s.camOn());
  QCOMPARE(s.camNote(), kNoCamera);
}

void CameraE2E::studioForbidsTheCamera() {
  auto f = liveStudio();
  QVERIFY(f);
  Session& s = *f->session;
  StudioConnection* c = f->studio.latest();
  QVERIFY(s.camAllowed());
  QVERIFY(cameraOn(s));
  QJsonObject hello = f->studio.hello(c);
  hello.insert("cam", false);
  c->send(hello);
  QTRY_VERIFY(!s.camAllowed());
  QVERIFY(!s.camOn());
  QTRY_VERIFY(!cameraFrames(*c).isEmpty() && cameraFrames(*c).last().off);
}

void CameraE2E::leavingTurnsTheCameraOff() {
  auto f = liveStudio();
  QVERIFY(f);
  Session& s = *f->session;
  StudioConnection* c = f->studio.latest();
  QVERIFY(cameraOn(s));
  s.leave();
  QVERIFY(!s.camOn());
  QTRY_VERIFY(!c->isOpen());
  QVERIFY(!cameraFrames(*c).isEmpty() && cameraFrames(*c).last().off);
  s.camera()->sync();
  QVERIFY(!s.camera()->running());
}

void CameraE2E::aStartUnderWayEndsWithTheSession_data() {
  QTest::addColumn<bool>("answeredBeforeJoin");  // else in the next session
  QTest::addColumn<bool>("onAgain");             // the listener turns it on in the next session
  QTest::newRow("answered before the next join") << true << false;
  QTest::newRow("answered in the next session") << false << false;
  QTest::newRow("turned on again in the next session") << false << true;
}

// The camera is switched on and the session left before the start answers; the
// next session starts with the camera off and sends no picture until the
// listener turns it on there.
void CameraE2E::aStartUnderWayEndsWithTheSession() {
  QFETCH(bool, answeredBeforeJoin);
  QFETCH(bool, onAgain);
  qunsetenv("CORVINTALE_CAMERA");
  CameraSource::installSystemCameras([]() -> std::unique_ptr<CameraSource> {
    return std::make_unique<TestPatternCamera>(TestPatternCamera::Options{.startDelay = kStartDelay});
  });
  auto f = liveStudio();
  CameraSource::installSystemCameras(nullptr);
  qputenv("CORVINTALE_CAMERA", "test:0");
  QVERIFY(f);
  Session& s = *f->session;
  StudioConnection* left = f->studio.latest();
  s.setCam(true);
  QVERIFY(s.camStarting());
  s.leave();
  QVERIFY(!s.camStarting());
  QVERIFY(!s.camOn());
  if (answeredBeforeJoin) startsAnswered(s);

  f->join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  StudioConnection* next = f->studio.latest();
  QVERIFY(next != left);
  if (onAgain) s.setCam(true);
  startsAnswered(s);
  QCOMPARE(s.camOn(), onAgain);
  QCOMPARE(s.camera()->running(), onAgain);
  QCOMPARE(patternOf(s)->running(), onAgain);

  Clock::useVirtual();
  for (int i = 0; i < 3; ++i) {
    frame(s);
    Clock::advance(0.2);
  }
  if (onAgain) QTRY_VERIFY(pictures(next) > 0);
  QTest::qWait(200);  // a picture sent would have arrived by now
  QCOMPARE(pictures(left), 0);
  if (!onAgain) QCOMPARE(pictures(next), 0);
  QVERIFY(s.myPreview().isNull() != onAgain);
}

QTEST_MAIN(CameraE2E)
#include "tst_camera_e2e.moc"
