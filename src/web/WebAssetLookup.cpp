#include "web/WebAssets.h"

namespace qw {

const WebAsset* FindWebAsset(std::string_view name) {
  for (const WebAsset& asset : WebAssets())
    if (asset.name == name) return &asset;
  return nullptr;
}

std::string_view AssetContentType(std::string_view name) {
  struct Type {
    std::string_view ending, type;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".geojson", "application/geo+json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".txt", "text/plain; charset=utf-8"},
  };
  for (const Type& t : kTypes)
    if (name.ends_with(t.ending)) return t.type;
  return "application/octet-stream";
}

}  // namespace qw
