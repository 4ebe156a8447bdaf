#pragma once

#include <QByteArray>
#include <cstdint>

class TestStudio;

// Floods of pictures for tests and benches, each sent at once as one burst: peer
// pictures to every admitted listener, canvases on every open pictures socket.
namespace PictureFloods {

// `count` peer pictures ("PCAM", each named "Flood"), the i-th with id firstId + i,
// or all with firstId when `oneId`.
void peerPictures(TestStudio& studio, int count, uint32_t firstId, const QByteArray& picture, bool oneId = false);

// `count` screen canvas messages without tiles, width × height and width ×
// (height − 1) in turn, so each one makes the canvas anew.
void remadeCanvases(TestStudio& studio, int count, int width, int height);

}  // namespace PictureFloods
