#pragma once

#include <QString>

// A connection tag, sent as the query item "v": the first ten characters of a
// random UUID (eight hex digits, a hyphen and one more), in upper case. Fresh for
// each session socket connect, pictures socket and upload socket.
QString connectionTag();
