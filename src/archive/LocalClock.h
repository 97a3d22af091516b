#pragma once
// The local date and time as the archive reads it (the date indices are named after the
// day a message was stored). NowLocal in the program; a test gives a fixed day.

#include "platform/Clock.h"

namespace qw {

using LocalClock = LocalTime (*)();

}  // namespace qw
