#pragma once

#include "session/SessionFixture.h"

#include "TestStudio.h"

#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

// The app's real session against the test studio on 127.0.0.1, joined by the
// studio's local address.
struct SessionStudio : SessionFixture {
  TestStudio studio;
  std::unique_ptr<Session> session;

  explicit SessionStudio(TestStudio::Options options = {}) : studio(std::move(options)) {
    if (!studio.start()) qFatal("the test studio did not start");
    endpoints.statusRoot = studio.listenRoot();
    session = make();
  }

  QString localAddress() const { return QStringLiteral("127.0.0.1:%1").arg(studio.port()); }
  // Returns once the session socket is made (after the secret store's answer).
  void join() {
    session->join(localAddress(), false);
    QTRY_VERIFY(session->ws());
  }
};

// The null sink's monitor, recorded as 48 kHz stereo floats while the test runs.
class SinkRecording {
public:
  static constexpr int kRate = 48000;

  SinkRecording() {
    rec_.start(QStringLiteral("parec"), {"-d", "nullsink.monitor", "--raw", "--format=float32le", "--rate=48000",
                                         "--channels=2", "--latency-msec=20"});
  }
  ~SinkRecording() { stop(); }

  bool started() { return rec_.waitForStarted(); }

  // Stops recording; the left channel of what was recorded.
  std::vector<float> stop() {
    if (rec_.state() != QProcess::NotRunning) {
      rec_.terminate();
      rec_.waitForFinished(5000);
      raw_ += rec_.readAllStandardOutput();
    }
    std::vector<float> left(size_t(raw_.size() / 8));
    const auto* f = reinterpret_cast<const float*>(raw_.constData());
    for (size_t i = 0; i < left.size(); ++i) left[i] = f[2 * i];
    return left;
  }

  // The share of a stretch's energy at one frequency (Goertzel), 0…1.
  static double toneShare(const std::vector<float>& x, size_t from, size_t count, double hz) {
    const double w = 2 * M_PI * hz / kRate;
    double s1 = 0, s2 = 0, energy = 0;
    for (size_t i = from; i < from + count && i < x.size(); ++i) {
      const double s0 = x[i] + 2 * std::cos(w) * s1 - s2;
      s2 = s1;
      s1 = s0;
      energy += double(x[i]) * x[i];
    }
    if (energy <= 0) return 0;
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return 2 * power / (double(count) * energy);
  }

  // The median share over 25 ms blocks: a trim's phase jump or a dropout under
  // load spoils only its own block.
  static double medianToneShare(const std::vector<float>& x, size_t from, size_t count, double hz) {
    constexpr size_t kBlock = kRate / 40;  // 25 ms: whole cycles of the 440 Hz test tone
    std::vector<double> shares;
    for (size_t at = from; at + kBlock <= from + count && at + kBlock <= x.size(); at += kBlock)
      shares.push_back(toneShare(x, at, kBlock, hz));
    if (shares.empty()) return 0;
    std::nth_element(shares.begin(), shares.begin() + shares.size() / 2, shares.end());
    return shares[shares.size() / 2];
  }

private:
  QProcess rec_;
  QByteArray raw_;
};
