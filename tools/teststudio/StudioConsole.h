#pragma once

#include <QString>

class TestStudio;

// Commands typed to the running teststudio, one per line, for a person trying the
// app by hand: faults, the transport, scripted messages. `run` answers in text.
class StudioConsole {
public:
  explicit StudioConsole(TestStudio& studio) : studio_(studio) {}

  QString run(const QString& line);
  static QString help();

private:
  TestStudio& studio_;
};
