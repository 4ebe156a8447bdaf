#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <optional>

class StudioConnection;

// A listener's own camera picture as the studio reads it: "VIDE" and one JPEG,
// decoded with TurboJPEG; the bare tag says the camera went off.
struct CameraFrame {
  bool off = false;
  QByteArray jpeg;
  QImage picture;  // null when the JPEG does not decode

  // Nothing when the binary message is not a camera frame.
  static std::optional<CameraFrame> read(const QByteArray& message);
  // One JPEG's pixels; null when it does not decode.
  static QImage decode(const QByteArray& jpeg);
};

// The camera frames a connection received, in order.
QList<CameraFrame> cameraFrames(const StudioConnection& connection);
