#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

// Reading rules of the pictures socket's messages: the binary tile message (flags,
// channel, canvas size, tile count, then the tiles, little-endian) and the text
// that says why a picture is missing. Pure functions, no state.
namespace PictureMessage {

constexpr int kHeaderBytes = 8;
constexpr int kTileHeaderBytes = 12;  // x, y, 4 free bytes, image length
constexpr uint8_t kMayCreate = 0x1;   // the message may create or re-create its canvas
constexpr uint8_t kIgnore = 0x4;      // the whole message is to be ignored

struct Header {
  uint8_t flags;
  int channel;  // 0 screen, 1 camera
  int width, height;
  int tiles;  // announced, not checked against the bytes
};

// The header of a tile message, or none when it is shorter than 8 bytes.
std::optional<Header> header(QByteArrayView message);
// The header of a message to draw: none when also flagged ignore or of size 0.
std::optional<Header> drawable(QByteArrayView message);

// The channel a binary message belongs to: bit 0 of byte 1, 0 when it is shorter.
int channelOf(QByteArrayView message);

struct Tile {
  int x, y;  // the tile's left and top edge, from the picture's top-left corner
  QByteArrayView image;  // encoded image, a view into the message
};

// The tile at `offset`, moving `offset` past it; none when fewer than 12 bytes
// remain or its image runs past the end.
std::optional<Tile> tileAt(QByteArrayView message, qsizetype& offset);

// What a state text ({"type":"screen","ch":…,"state":…}) says.
struct State {
  int channel;  // 0 or 1; anything else counts as 0 for the note
  int state;
};
// None when the text is not a JSON object whose "type" is the String "screen";
// a missing or non-integer "ch" or "state" counts as 0.
std::optional<State> state(const QString& text);
// The listener's sentence for a state ("" for none).
QString note(const State& s);
// The channel whose picture the state clears, or none.
std::optional<int> clears(const State& s);

// The replay guard's quick look at a raw text, before any parsing: none when the
// text has no `"type":"screen"`; else the channel (1 when it has `"ch":1`) and
// whether the text reports that channel missing (`"state":1` or `"state":2`).
struct GuardLook {
  int channel;
  bool missing;
};
std::optional<GuardLook> guardLook(const QString& text);

}  // namespace PictureMessage
