#include "web/WebPages.h"

#include "web/WebAssets.h"

namespace qw {
namespace {

WebReply NotFound() {
  WebReply reply;
  reply.status = 404;
  reply.contentType = "text/plain; charset=utf-8";
  reply.body = "not found\n";
  return reply;
}

WebReply Asset(const std::string& name, bool cacheable) {
  const WebAsset* asset = FindWebAsset(name);
  if (asset == nullptr) return NotFound();
  WebReply reply;
  reply.contentType = std::string(AssetContentType(name));
  reply.body = std::string(asset->bytes);
  if (cacheable) reply.headers.emplace_back("Cache-Control", "max-age=3600");
  return reply;
}

}  // namespace

const std::vector<std::string>& WebPageNames() {
  static const std::vector<std::string> names = {"monitor", "stations", "channel", "map",
                                                 "links",   "messages", "archive"};
  return names;
}

WebReply WebPages::Serve(const WebTarget& target) {
  const std::string& path = target.path;
  if (path == "/") return Asset("monitor.html", false);
  if (path == "/login") return Asset("login.html", false);
  if (path.starts_with("/assets/")) return Asset(path.substr(8), true);
  if (path.starts_with("/api/")) {
    if (data_ == nullptr) return NotFound();
    return data_->Api(path.substr(5), target);
  }
  for (const std::string& page : WebPageNames())
    if (path == "/" + page) return Asset(page + ".html", false);
  return NotFound();
}

}  // namespace qw
