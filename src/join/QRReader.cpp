#include "join/QRReader.h"

#include <ZXing/ReadBarcode.h>

namespace QRReader {

QStringList read(const QImage& picture) {
  if (picture.isNull()) return {};
  // The reader works on luminance; one byte a pixel.
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                              int(grey.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);  // QR codes only
  hints.setTryHarder(true);
  QStringList texts;
  for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints))
    if (r.isValid()) texts << QString::fromStdString(r.text());
  return texts;
}

}  // namespace QRReader
