#pragma once

#include "StudioConnection.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <optional>

class TestStudio;

// What a hostile studio (or a relay passing another listener's traffic on) can
// send to one listener: a kind of message sent `count` times at an even pace over
// `seconds`, for the bench and for trying the app by hand.
class StudioFlood : public QObject {
  Q_OBJECT

public:
  enum class Kind {
    longLine,      // one chat line "http://a" and 300,000 ")"
    longNames,     // chat lines whose sender's name is 1.5 M characters
    longAB,        // "ab" states whose two names are 1.5 M characters each
    longTyping,    // "typing" from two names of 1.5 M characters
    chat,          // chat lines
    reactions,     // "react"
    typing,        // "typing", each from another name
    hello,         // the studio's "hello" again and again
    password,      // "password" with "wrong" true
    bigPictures,   // peer pictures of a 5600 x 5600 JPEG, each with another id
    tinyPictures,  // tiny peer pictures, each with another id
    canvases,      // picture messages re-creating 7680 x 4320 canvases (pictures socket)
    aacBurst,      // AAC audio packets of 128 access units (about 44 KB each), far faster than real time
    tiles,         // one 1920 x 1080 canvas, then tile updates of about 8 MB each (pictures socket)
    peers,         // 1920 x 1920 peer pictures from 70 listeners in turn
  };
  struct Spec {
    Kind kind;
    int count;
    double seconds;
  };

  static std::optional<Kind> kindNamed(const QString& name);
  static QString nameOf(Kind kind);
  static QStringList names();
  // The sizes a hostile studio was measured with.
  static Spec standard(Kind kind);
  // The listener's socket a flood goes to.
  static StudioConnection::Kind socketOf(Kind kind);
  // Makes the floods' pictures and audio now (the large picture takes a 125 MB
  // image to encode), so a measure taken later does not count their making.
  static void makePictures();

  // Floods `to` (the listener's socket of socketOf(kind)); finished() once all is
  // sent or the connection went.
  StudioFlood(TestStudio& studio, StudioConnection* to, Spec spec, QObject* parent = nullptr);
  void start();
  bool done() const { return sent_ >= spec_.count || !to_; }
  int sent() const { return sent_; }

signals:
  void finished();

private:
  void step();
  void sendOne(int i);

  TestStudio& studio_;
  QPointer<StudioConnection> to_;
  Spec spec_;
  QTimer timer_;
  QElapsedTimer since_;
  int sent_ = 0;
  QString hello_;  // the hello flood's one text, written once: the studio's own work stays small
};
