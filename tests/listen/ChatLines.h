#pragma once

#include "session/Session.h"

// A chat as the views see it mid-session: lines of every kind, put straight into
// the session's list (as its handlers leave them).
inline QList<Session::Msg> sampleChat(const QUrl& fileBase) {
  QList<Session::Msg> lines;
  auto add = [&](QString who, QString text, bool mine) {
    Session::Msg m;
    m.who = std::move(who);
    m.text = std::move(text);
    m.mine = mine;
    lines << m;
    return &lines.last();
  };
  add("Studio", "Welcome in! The rough mix is at https://example.com/mixes/take-4 (ask me for the stems).", false);
  add("You", "Sounds great, the bass is much clearer now.", true);
  add("Ann", "🔥", false);
  Session::Msg* posted = add("Studio", "take4-rough.wav", false);
  posted->file = fileBase.resolved(QUrl("file/1/take4-rough.wav"));
  posted->size = 48'200'000;
  Session::Msg* up = add("You", "notes-bridge.pdf", true);
  up->size = 1'250'000;
  up->progress = 0.25;
  up->note = QStringLiteral("sending…");
  add("You", "🔁 Play that again", true);
  return lines;
}
