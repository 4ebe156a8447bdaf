#pragma once

#include <QObject>
#include <functional>

// The main queue: work posted here runs on the GUI thread's event loop, in order.
// `context` plays the part of a weak owner: when it is destroyed first, the work is
// dropped (Qt disconnects queued calls and timers of a deleted context).
void onMain(QObject* context, std::function<void()> work);

// A delayed call on the main thread, `seconds` from now.
void after(QObject* context, double seconds, std::function<void()> work);
