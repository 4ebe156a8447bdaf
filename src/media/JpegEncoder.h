#pragma once

#include <QByteArray>
#include <QImage>

// JPEG encoding with libjpeg-turbo's TurboJPEG API. One encoder per thread: its
// handle and output buffer are reused from picture to picture.
class JpegEncoder final {
public:
  JpegEncoder();
  ~JpegEncoder();
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;

  // `quality` 1–100; 4:2:0 chroma. Empty when the picture cannot be encoded.
  QByteArray encode(const QImage& picture, int quality);

private:
  void* handle_;               // tjhandle
  unsigned char* out_ = nullptr;  // tjAlloc'd, grown by TurboJPEG as needed
  unsigned long capacity_ = 0;
};
