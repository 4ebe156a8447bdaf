#include "join/QRCameraView.h"

#include "join/QRReader.h"
#include "platform/MainThread.h"
#include "platform/SerialQueue.h"

#include <QPainter>
#include <QPointer>

QRCameraView::QRCameraView(QQuickItem* parent)
    : QQuickPaintedItem(parent), queue_(std::make_unique<SerialQueue>("qr")) {}

QRCameraView::~QRCameraView() {
  stopSession();
  queue_.reset();  // a picture being read finishes; its answer finds this view gone
}

void QRCameraView::componentComplete() {
  QQuickPaintedItem::componentComplete();
  // The desktop asks no permission for a camera: a camera that cannot be opened
  // answers its start with false, which is the refusal here. Configured on the
  // next turn, so the view shows (dark) at once.
  onMain(this, [this] { configure(); });
}

void QRCameraView::configure() {
  std::unique_ptr<CameraSource> source = CameraSource::create();
  if (!source) return emit denied();
  std::optional<CameraSource::Device> camera;
  for (const CameraSource::Device& d : source->devices()) {
    if (d.facing == CameraSource::Facing::back) {
      camera = d;
      break;
    }
    if (d.facing == CameraSource::Facing::unspecified && !camera) camera = d;
  }
  if (!camera) return emit denied();
  source->setFrameHandler([this](std::shared_ptr<const CameraSource::Frame> frame) { frameArrived(frame); });
  session_ = std::move(source);
  emit runningChanged();
  QPointer<QRCameraView> self(this);
  session_->start(*camera, false, [self](bool ok) {
    if (ok) return;
    onMain(self, [self] {
      if (!self) return;
      self->stopSession();
      emit self->denied();
    });
  });
}

// Any thread; the camera's frames stop before this view goes (stopSession).
void QRCameraView::frameArrived(const std::shared_ptr<const CameraSource::Frame>& frame) {
  if (reading_.exchange(true)) return;  // still reading the last one: skip this one
  queue_->post([this, frame] {
    QImage picture = frame->image();
    QStringList batch = QRReader::read(picture);
    onMain(this, [this, picture = std::move(picture), batch = std::move(batch)] {
      reading_ = false;
      if (done_) return;
      picture_ = picture;
      update();
      handle(batch);
    });
  });
}

void QRCameraView::handle(const QStringList& batch) {
  if (done_ || batch.isEmpty() || batch.first().isEmpty()) return;
  done_ = true;
  stopSession();
  emit found(batch.first());
}

void QRCameraView::stopSession() {
  if (!session_) return;
  session_->stop();
  session_.reset();
  emit runningChanged();
}

void QRCameraView::paint(QPainter* painter) {
  if (picture_.isNull()) return;
  // Fill the item, keeping the picture's aspect, cropping what is left over.
  const QSizeF scaled = QSizeF(picture_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
  const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                      scaled.height());
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(target, picture_);
}
