#include "platform/AlertSound.h"

#include <canberra.h>

#include <memory>

namespace AlertSound {
namespace {

struct ContextFree {
  void operator()(ca_context* c) const { ca_context_destroy(c); }
};

// One context for the process, made on first use: it keeps its connection to the
// output, so later sounds start without delay.
ca_context* context() {
  static const std::unique_ptr<ca_context, ContextFree> shared = [] {
    ca_context* c = nullptr;
    if (ca_context_create(&c) != CA_SUCCESS) return std::unique_ptr<ca_context, ContextFree>();
    ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Corvintale", CA_PROP_APPLICATION_ID, "corvintale",
                            nullptr);
    return std::unique_ptr<ca_context, ContextFree>(c);
  }();
  return shared.get();
}

}  // namespace

void play(const QString& eventId) {
  ca_context* c = context();
  if (!c) return;
  const QByteArray id = eventId.toUtf8();
  ca_context_play(c, 0, CA_PROP_EVENT_ID, id.constData(), nullptr);
}

}  // namespace AlertSound
