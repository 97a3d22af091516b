#pragma once
// The program's name and version: the status legend, the banner and the header line
// of the settings file show them.

#include <cstddef>
#include <string_view>

#include "support/ShortText.h"

namespace qw {

struct ProgramIdentity {
  static constexpr std::size_t kMaxLength = 90;
  static constexpr std::string_view kBuildStamp = "970328";

  ShortText title;    // "Quelwick"
  ShortText version;  // release date, a blank, build stamp: "25.7.96 970328"

  // The title cut to 90 bytes; the version is the release date, a blank and the build
  // stamp, cut to 90 bytes.
  static ProgramIdentity Make(std::string_view title, std::string_view releaseDate) {
    ProgramIdentity id;
    id.title.Assign(title.substr(0, kMaxLength));
    ShortText version(releaseDate);
    version += " ";
    version += kBuildStamp;
    id.version = version.Sub(0, kMaxLength);
    return id;
  }
};

}  // namespace qw
