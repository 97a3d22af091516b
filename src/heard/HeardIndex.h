#pragma once
// The heard list on disk beside the spy index: "HEARD.HTM" (a table of the stations and
// the channel load of the last 24 hours as an inline SVG chart; UTF-8, every received
// text escaped) or, with IdxHTML off, "HEARD.TXT" (the rows of the window at 80 columns).

#include <optional>
#include <string>
#include <string_view>

#include "aprs/Maidenhead.h"
#include "heard/ChannelLoad.h"
#include "heard/HeardList.h"

namespace qw {

inline constexpr std::string_view kHeardHtmlFile = "HEARD.HTM";
inline constexpr std::string_view kHeardTextFile = "HEARD.TXT";

std::string HeardHtml(const HeardList& list, const ChannelLoad& load, const std::optional<GeoPoint>& home,
                      ReceptionTime now);
std::string HeardText(const HeardList& list, const ChannelLoad& load, const std::optional<GeoPoint>& home,
                      ReceptionTime now);

// CP850 text as UTF-8 with &, <, >, " and ' as entities: never markup.
std::string HtmlText(std::string_view cp850);

}  // namespace qw
