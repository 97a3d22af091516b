#pragma once
// The heard list and the channel load as saved between runs ("HEARD.DAT" in the
// working directory). A text file, one record a line, fields separated by tabs:
//
//   QUELWICK-HEARD 1
//   S call port first last frames bytes i s u ui direct repeated pids lat lon symbol via device
//   M minute frames bytes airtime
//
// S: a station, most recently heard first. first and last are milliseconds since
// 1970 (UTC); pids the 256 bits of the PIDs seen as 64 hex digits, PID 0 first; lat and
// lon signed decimal degrees, empty when unknown; symbol the table and code bytes as
// four hex digits (0000: none). M: one minute of the channel load (minutes since
// 1970, UTC; airtime in ms). Tabs, CR and LF inside a text become blanks.

#include <string>
#include <string_view>

#include "heard/ChannelLoad.h"
#include "heard/HeardList.h"

namespace qw {

inline constexpr std::string_view kHeardStateFile = "HEARD.DAT";

std::string SaveHeardState(const HeardList& list, const ChannelLoad& load);
// Fills `list` and `load` from a saved state. False when the text is not such a file
// or a line of it is damaged: nothing is then taken.
bool LoadHeardState(std::string_view text, HeardList& list, ChannelLoad& load);

}  // namespace qw
