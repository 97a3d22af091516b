#include "feed/SourceSpec.h"

#include "feed/DemoSource.h"
#include "feed/ReplaySource.h"

namespace qw {

std::unique_ptr<FrameSource> OpenFrameSource(std::string_view spec, const SourceOptions& options, std::string& error) {
  if (spec == "demo") return std::make_unique<DemoSource>(options.framesPerSecond, options.loop);
  if (spec.starts_with("replay:")) {
    std::string path(spec.substr(7));
    auto source = std::make_unique<ReplaySource>(path, options.framesPerSecond, options.loop);
    if (OsCode code = source->Open(); code != 0) {
      error = "cannot open replay file " + path + " (code " + std::to_string(code) + ")";
      return nullptr;
    }
    return source;
  }
  error = "unknown source '" + std::string(spec) + "'";
  return nullptr;
}

std::string_view SourceFormsHelp() {
  return "  demo                      the built-in demo scene\n"
         "  replay:FILE               a replay file as the monitor writes it\n";
}

}  // namespace qw
