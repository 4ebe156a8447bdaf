#pragma once

#include "platform/CameraSource.h"

#include <QImage>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

class SerialQueue;

// The QR scanner's live camera picture, filling the item (cropped to keep its
// aspect), and the reading of codes in it. It opens the camera when it is made and
// stops it when it goes; it reports the first code's text once (`found`), or that
// the camera cannot be used (`denied`). Everything here runs on the main thread
// except the reading of a picture, on its own queue ("qr"), one picture at a time:
// pictures that come while one is being read are skipped.
class QRCameraView : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // The camera runs (until a code is read, or the view goes).
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
  explicit QRCameraView(QQuickItem* parent = nullptr);
  ~QRCameraView() override;

  void paint(QPainter* painter) override;
  bool running() const { return session_ != nullptr; }

  // One picture's codes, in order: only the first counts, and only once.
  void handle(const QStringList& batch);

signals:
  void found(const QString& text);
  void denied();
  void runningChanged();

protected:
  void componentComplete() override;

private:
  // Takes the camera at the back (or one that faces no way, a desktop camera) and runs it.
  void configure();
  void frameArrived(const std::shared_ptr<const CameraSource::Frame>& frame);
  void stopSession();

  // The delegate's state: the capture while it runs, and whether a code was delivered.
  std::unique_ptr<CameraSource> session_;
  bool done_ = false;
  QImage picture_;  // the latest picture shown
  std::atomic<bool> reading_{false};  // a picture is on the "qr" queue
  std::unique_ptr<SerialQueue> queue_;
};
