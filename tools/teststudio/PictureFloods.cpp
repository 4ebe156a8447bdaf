/*
 * Sends bursts of picture messages in plain loops without pacing. Peer pictures go through the
 * studio, canvases straight to its pictures sockets.
 */
#include "PictureFloods.h"

#include "PictureStream.h"
#include "TestStudio.h"

void PictureFloods::peerPictures(TestStudio& studio, int count, uint32_t firstId, const QByteArray& picture,
                                 bool oneId) {
  for (int i = 0; i < count; ++i)
    studio.sendPeerPicture(oneId ? firstId : firstId + uint32_t(i), QStringLiteral("Flood"), picture);
}

void PictureFloods::remadeCanvases(TestStudio& studio, int count, int width, int height) {
  // Both messages are built once and sent in turn: with height 360 the canvases are 360, 359, 360
  // rows high.
  const QByteArray sizes[2] = {PictureStream::message(PictureStream::kMayCreate, 0, width, height, {}),
                               PictureStream::message(PictureStream::kMayCreate, 0, width, height - 1, {})};
  const auto sockets = studio.connections(StudioConnection::Kind::pictures);
  for (int i = 0; i < count; ++i)
    for (StudioConnection* c : sockets)
      if (c->isOpen()) c->sendBinary(sizes[i % 2]);
}
