#pragma once

#include <QImage>
#include <QStringList>

// The QR codes in one camera picture, as the capture would list them: the text
// of each code found, in the order the reader finds them. A code whose text is
// empty keeps its place in the list, so its reader can tell it from no code.
namespace QRReader {
QStringList read(const QImage& picture);
}
