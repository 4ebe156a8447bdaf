#include "platform/AudioSessionEvents.h"

#include <QCoreApplication>
#include <QPointer>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

namespace {
const char* const kClientName = "Corvintale events";

void release(pa_operation* op) {
  if (op) pa_operation_unref(op);  // none when the request could not be made
}

// To the main thread; dropped when the object is gone by then.
template <class F>
void toMain(AudioSessionEvents* events, F f) {
  QMetaObject::invokeMethod(events, std::move(f), Qt::QueuedConnection);
}
}  // namespace

struct PulseCallbacks {
  static void serverInfo(pa_context* c, const pa_server_info* info, void* self);
  static void state(pa_context* c, void* self);
  static void event(pa_context* c, pa_subscription_event_type_t type, uint32_t index, void* self);
};

void PulseCallbacks::serverInfo(pa_context*, const pa_server_info* info, void* self) {
  if (!info) return;
  const QByteArray name(info->default_sink_name ? info->default_sink_name : "");
  auto* events = static_cast<AudioSessionEvents*>(self);
  toMain(events, [events, name] { events->defaultSink(name); });
}

AudioSessionEvents& AudioSessionEvents::shared() {
  // Owned by the application, so libpulse's thread ends before the process does.
  static QPointer<AudioSessionEvents> instance;
  if (!instance) instance = new AudioSessionEvents(QCoreApplication::instance());
  return *instance;
}

AudioSessionEvents::AudioSessionEvents(QObject* parent) : QObject(parent) {
  retry_.setInterval(kRetrySeconds * 1000);
  retry_.setSingleShot(true);
  QObject::connect(&retry_, &QTimer::timeout, this, &AudioSessionEvents::connectServer);
  connectServer();
}

AudioSessionEvents::~AudioSessionEvents() { disconnectServer(); }

void AudioSessionEvents::connectServer() {
  disconnectServer();
  loop_ = pa_threaded_mainloop_new();
  if (!loop_) return;
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), kClientName);
  if (!context_) {
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
    return;
  }
  pa_context_set_state_callback(context_, &PulseCallbacks::state, this);
  pa_context_set_subscribe_callback(context_, &PulseCallbacks::event, this);
  // No autospawn: the app never starts a sound server of its own.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      pa_threaded_mainloop_start(loop_) < 0) {
    toMain(this, [this] { lost(); });
  }
}

void AudioSessionEvents::disconnectServer() {
  connected_.store(false);
  if (!loop_) return;
  pa_threaded_mainloop_stop(loop_);  // no callback runs after this
  if (context_) {
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
  pa_threaded_mainloop_free(loop_);
  loop_ = nullptr;
}

void PulseCallbacks::state(pa_context* c, void* self) {
  auto* events = static_cast<AudioSessionEvents*>(self);
  switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
      release(pa_context_subscribe(
          c, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK), nullptr, nullptr));
      release(pa_context_get_server_info(c, &PulseCallbacks::serverInfo, self));
      toMain(events, [events] { events->ready(); });
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      toMain(events, [events] { events->lost(); });
      break;
    default:
      break;
  }
}

void PulseCallbacks::event(pa_context* c, pa_subscription_event_type_t type, uint32_t, void* self) {
  const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
  const int kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
  if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
    // The default output may have changed: look, and compare on the main thread.
    release(pa_context_get_server_info(c, &PulseCallbacks::serverInfo, self));
  } else if (facility == PA_SUBSCRIPTION_EVENT_SINK && kind != PA_SUBSCRIPTION_EVENT_CHANGE) {
    // An output appeared or went away (a change is mostly its volume).
    auto* events = static_cast<AudioSessionEvents*>(self);
    toMain(events, [events] { emit events->routeChanged(); });
  }
}

void AudioSessionEvents::ready() {
  if (connected_.load()) return;
  connected_.store(true);
  const bool reset = lostSince_ && everConnected_;
  everConnected_ = true;
  lostSince_ = false;
  if (reset) emit mediaServicesReset();
}

void AudioSessionEvents::lost() {
  if (!loop_) return;  // already given up on this connection
  connected_.store(false);
  lostSince_ = true;
  // The old context is freed from the main thread, never from its own callback.
  QMetaObject::invokeMethod(this, [this] { disconnectServer(); }, Qt::QueuedConnection);
  retry_.start();
}

void AudioSessionEvents::defaultSink(const QByteArray& name) {
  const bool changed = sinkKnown_ && name != sink_;
  sink_ = name;
  sinkKnown_ = true;
  if (changed) emit routeChanged();
}
