#pragma once
// The web view's files, built into the program (cmake/EmbedAssets.cmake makes the table
// from src/web/assets and Leaflet from Debian's libjs-leaflet): pages, scripts, styles
// and the land outline of the map.

#include <string_view>
#include <vector>

namespace qw {

struct WebAsset {
  std::string_view name;  // "app.js", "leaflet/leaflet.js", ...
  std::string_view bytes;
};

const std::vector<WebAsset>& WebAssets();

// The asset of that name, or null.
const WebAsset* FindWebAsset(std::string_view name);
// The Content-Type for a name by its ending.
std::string_view AssetContentType(std::string_view name);

}  // namespace qw
