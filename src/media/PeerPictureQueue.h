#pragma once

#include "media/TileDecoder.h"
#include "platform/SerialQueue.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// Other listeners' camera pictures on their way from the socket to the screen.
// Frames are offered on the net thread and decoded one at a time on the queue
// "peers" by the studio tiles' decoder (JPEG and PNG, sizes refused from the
// header) and brought down to kShownSide; the results reach the main thread in
// batches. Only the newest frame of each id waits, at most kMaxWaiting ids and
// kMaxWaitingBytes at a stage (the oldest dropped first), so a flood of pictures
// costs neither unbounded memory nor main-thread time.
class PeerPictureQueue {
public:
  // Larger pictures are refused: a camera tile on screen needs no more.
  static constexpr int kMaxSide = 1920;
  static constexpr qsizetype kMaxBytes = 1024 * 1024;
  // Pictures are kept no larger than this a side: listeners' cameras send 320 wide
  // (427 tall upright), and a camera tile is 240 x 180 points, 480 pixels wide on a
  // screen of twice the density.
  static constexpr int kShownSide = 480;
  // As many as the session keeps peers: older frames would be dropped there anyway.
  static constexpr size_t kMaxWaiting = 64;
  // The encoded frames waiting, and the decoded pictures waiting, each at most this
  // many bytes: 9 decoded pictures of the largest, 27 of a camera's 320 x 240.
  static constexpr qsizetype kMaxWaitingBytes = 8 * 1024 * 1024;

  struct Picture {
    quint32 id = 0;
    QString name;
    QImage image;  // null: that listener's camera has gone
    // Main thread: whether the socket that brought the frame is still the session's.
    std::function<bool()> current;
  };
  // Main thread: the pictures decoded since the last call, oldest first.
  using Ready = std::function<void(std::vector<Picture>)>;

  PeerPictureQueue(QObject* context, Ready ready);
  // The decoder of a queue, with its limits.
  static TileDecoder makeDecoder() { return TileDecoder(qint64(kMaxSide) * kMaxSide, kMaxSide, kShownSide); }
  PeerPictureQueue(const PeerPictureQueue&) = delete;
  PeerPictureQueue& operator=(const PeerPictureQueue&) = delete;

  // Any thread. Empty `encoded` says the camera has gone; a picture over
  // kMaxBytes is ignored, and so is one that does not decode.
  void offer(quint32 id, const QString& name, const QByteArray& encoded, std::function<bool()> current);

private:
  struct Frame {
    quint32 id = 0;
    QString name;
    QByteArray encoded;
    std::function<bool()> current;
  };
  static qsizetype bytesOf(const Frame& f) { return f.encoded.size(); }
  static qsizetype bytesOf(const Picture& p) { return p.image.sizeInBytes(); }
  // Under m: puts the item last, replacing one of the same id, dropping the oldest
  // past the caps.
  template <class T>
  static void keepNewest(std::deque<T>& list, T item);
  void decodeWaiting();  // "peers"
  void deliver();        // main

  QObject* const context_;
  const Ready ready_;
  std::mutex m;  // guards everything below
  std::deque<Frame> waiting_;
  std::deque<Picture> decoded_;
  bool decoding_ = false;    // a decodeWaiting() is posted or running
  bool delivering_ = false;  // a deliver() is posted
  TileDecoder decoder_ = makeDecoder();  // "peers" only
  // Last, so it goes first: its posted work runs against live members.
  SerialQueue q_{"peers"};
};
