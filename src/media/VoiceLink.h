#pragma once

#include "media/Counter.h"
#include "media/Flag.h"
#include "platform/SerialQueue.h"

#include <QByteArray>
#include <QUrl>

#include <memory>
#include <optional>

class WebSocketTask;

// The voice uplink: a WebSocket of its own beside the session socket, reopened
// 1 s after every failure for as long as an address is set. Every change of its
// connection, address and generation runs on its serial queue "voicelink"; the
// net thread's callbacks are posted there and carry the generation they were
// opened with, so those of an older connection change nothing.
class VoiceLink {
public:
  VoiceLink();
  ~VoiceLink();
  VoiceLink(const VoiceLink&) = delete;
  VoiceLink& operator=(const VoiceLink&) = delete;

  // Connects to the address unless already connected to it. Any thread.
  void connect(const QUrl& address);
  // Forgets the address and closes the connection. Any thread.
  void stop();
  // Queues one binary message when the link is up, unless kMaxWaiting are
  // still unsent (then it is dropped); returns whether the link was up. Any
  // thread; never waits for the network.
  bool send(const QByteArray& message);

  // Messages queued or in flight at most: a slow link never builds up a backlog
  // of old audio.
  static constexpr int kMaxWaiting = 3;

  // Waits until the work posted so far has run (tests).
  void drain();

  Flag up;          // the current connection is open; read from any thread
  Counter waiting;  // messages queued and not yet handed on

  // Queue only, for tests after drain(): where it connects, and its generation.
  std::optional<QUrl> url() const { return url_; }
  int generation() const { return gen_; }

private:
  void open();
  void fail(int gen);
  void write(const QByteArray& message);

  std::shared_ptr<WebSocketTask> conn_;
  std::optional<QUrl> url_;
  int gen_ = 0;
  // Held weakly by the net thread's callbacks: gone with the link.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // Last, so it is destroyed first, finishing its work while the rest exists.
  SerialQueue q_{"voicelink"};
};
