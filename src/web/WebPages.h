#pragma once
// WebPages: what the web view serves for each address. The pages (/monitor, /stations,
// /channel, /map, /links, /messages, /archive; / is the monitor) and their assets
// (/assets/NAME) are built into the program; /api/NAME answers come from the
// WebDataSource the monitor gives (its live state and its store).

#include <string>

#include "web/WebServer.h"

namespace qw {

// The data the pages ask for, as JSON texts. Called on the server's threads.
class WebDataSource {
 public:
  virtual ~WebDataSource() = default;
  // The answer to /api/NAME with the request's parameters; nullopt status 404.
  virtual WebReply Api(const std::string& name, const WebTarget& target) = 0;
};

class WebPages : public WebContent {
 public:
  explicit WebPages(WebDataSource* data = nullptr) : data_(data) {}
  WebReply Serve(const WebTarget& target) override;

 private:
  WebDataSource* data_;
};

// The names of the pages, in the order of the header.
const std::vector<std::string>& WebPageNames();

}  // namespace qw
