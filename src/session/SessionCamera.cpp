// The own camera switch.
#include "session/Session.h"

#include "platform/WebSocketTask.h"
#include "session/Frames.h"

void Session::setCam(bool on) {
  // Switching on needs the camera capture, which does not exist yet.
  if (on) return;
  setCamOn(false);
  setMyPreview({});
  // The bare tag tells the studio to remove the picture.
  if (const auto socket = ws()) socket->sendBinary(Frames::cameraOffFrame());
}
