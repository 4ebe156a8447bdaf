/*
 * Moves pictures through two bounded lists, encoded then decoded, with a flag for each so that at
 * most one decode run and one delivery are outstanding. An offer posts a run only when none is
 * active, and the run posts a delivery only when none is pending. Decoding happens outside the
 * lock.
 */
#include "media/PeerPictureQueue.h"

#include "platform/MainThread.h"

#include <algorithm>

PeerPictureQueue::PeerPictureQueue(QObject* context, Ready ready)
    : context_(context), ready_(std::move(ready)) {}

template <class T>
void PeerPictureQueue::keepNewest(std::deque<T>& list, T item) {
  const auto same = std::find_if(list.begin(), list.end(), [&](const T& t) { return t.id == item.id; });
  if (same != list.end()) list.erase(same);
  list.push_back(std::move(item));
  qsizetype bytes = 0;
  for (const T& t : list) bytes += bytesOf(t);
  // The cap is inclusive: a ninth 1 MiB frame makes 9 MiB, so the oldest goes and 8 MiB stay.
  while (list.size() > kMaxWaiting || bytes > kMaxWaitingBytes) {
    bytes -= bytesOf(list.front());
    list.pop_front();
  }
}

void PeerPictureQueue::offer(quint32 id, const QString& name, const QByteArray& encoded,
                             std::function<bool()> current) {
  if (encoded.size() > kMaxBytes) return;
  std::lock_guard g(m);
  keepNewest(waiting_, Frame{id, name, encoded, std::move(current)});
  if (decoding_) return;
  decoding_ = true;
  q_.post([this] { decodeWaiting(); });
}

void PeerPictureQueue::decodeWaiting() {
  for (;;) {
    Frame f;
    {
      std::lock_guard g(m);
      if (waiting_.empty()) {
        // Cleared under the lock that saw the list empty, so a concurrent offer() is either
        // drained here or posts a new run.
        decoding_ = false;
        return;
      }
      f = std::move(waiting_.front());
      waiting_.pop_front();
    }
    QImage image;
    if (!f.encoded.isEmpty()) {
      // The decoder's JPEG result may live in its reused buffer: keep a copy.
      image = decoder_.decode(f.encoded).copy();
      if (image.isNull()) continue;
    }
    std::lock_guard g(m);
    keepNewest(decoded_, Picture{f.id, f.name, image, std::move(f.current)});
    if (delivering_) continue;
    delivering_ = true;
    onMain(context_, [this] { deliver(); });
  }
}

void PeerPictureQueue::deliver() {
  std::vector<Picture> batch;
  {
    std::lock_guard g(m);
    batch.assign(std::make_move_iterator(decoded_.begin()), std::make_move_iterator(decoded_.end()));
    decoded_.clear();
    delivering_ = false;
  }
  // Called after m is released, so the callback can call offer() without deadlock.
  ready_(std::move(batch));
}
