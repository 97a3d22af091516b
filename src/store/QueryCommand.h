#pragma once
// `quelwick query`: questions asked of the store. A few filters choose frames, an
// output format shows them, or a summary adds them up:
//
//   quelwick query --since 2h --station DL1ABC                 the monitor's lines
//   quelwick query --from 2026-12-22 --to 2026-12-23 --protocol aprs --format json
//   quelwick query --since 1d --format pcap --out today.pcap   tshark -r today.pcap
//   quelwick query --since 1w --stations                       a heard list of the past
//   quelwick query --since 2d --load hour                      the channel load
//
// The store is --db, or else the Store setting of the working directory's Moni.Ini; the
// lines are shown with that Moni.Ini's settings. Output goes to stdout (or --out FILE).

#include <string>
#include <vector>

namespace qw {

// The whole command; `args` are the arguments after "query". The exit code.
int RunQuery(const std::vector<std::string>& args);

// Its --help text.
std::string QueryUsage();

}  // namespace qw
