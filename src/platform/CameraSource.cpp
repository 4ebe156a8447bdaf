/*
 * Picks where camera frames come from: create() reads CORVINTALE_CAMERA on each call and builds
 * the test pattern if asked, otherwise it calls the factory stored by installSystemCameras(),
 * which must therefore run first. find() chooses among the devices a source reports.
 */
#include "platform/CameraSource.h"

#include "platform/TestPatternCamera.h"

#include <QtGlobal>
#include <atomic>

namespace {

// The frame rate of a camera; the test pattern runs at it unless told otherwise.
constexpr double kTestPatternRate = 30.0;

std::atomic<CameraSource::Factory> systemFactory{nullptr};

}  // namespace

std::optional<CameraSource::Device> CameraSource::find(Facing facing) const {
  const QList<Device> all = devices();
  for (const Device& d : all)
    if (d.facing == facing) return d;
  if (!all.isEmpty()) return all.first();
  return std::nullopt;
}

std::unique_ptr<CameraSource> CameraSource::create() {
  const QString choice = qEnvironmentVariable("CORVINTALE_CAMERA");
  if (choice == QLatin1String("test") || choice.startsWith(QLatin1String("test:"))) {
    TestPatternCamera::Options options;
    options.rate = kTestPatternRate;
    if (choice.startsWith(QLatin1String("test:"))) {
      bool ok = false;
      // "test:15" gives 15 and "test:0" gives 0, while "test:abc" or a negative rate keeps 30.
      const double rate = choice.mid(5).toDouble(&ok);
      if (ok && rate >= 0) options.rate = rate;
    }
    return std::make_unique<TestPatternCamera>(options);
  }
  if (const Factory f = systemFactory.load()) return f();
  return nullptr;
}

void CameraSource::installSystemCameras(Factory factory) { systemFactory.store(factory); }
