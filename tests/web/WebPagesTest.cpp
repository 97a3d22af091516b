#include "web/WebPages.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "web/WebAssets.h"

namespace qw {
namespace {

WebReply Get(WebPages& pages, const std::string& target) { return pages.Serve(*ParseWebTarget(target)); }

TEST(WebPagesTest, EveryPageIsThereWithEveryAssetItNames) {
  WebPages pages;
  for (const std::string& page : WebPageNames()) {
    const WebReply reply = Get(pages, "/" + page);
    ASSERT_EQ(reply.status, 200u) << page;
    EXPECT_EQ(reply.contentType, "text/html; charset=utf-8");
    // Every page links every other from its header.
    for (const std::string& other : WebPageNames())
      EXPECT_NE(reply.body.find("href=\"/" + other + "\""), std::string::npos) << page << " -> " << other;
    // What it loads is built in; nothing comes from another host, nothing is inline.
    static const std::regex loads(R"((?:src|href)="(/assets/[^"]+)\")");
    for (std::sregex_iterator it(reply.body.begin(), reply.body.end(), loads), end; it != end; ++it)
      EXPECT_EQ(Get(pages, (*it)[1].str()).status, 200u) << page << ": " << (*it)[1].str();
    EXPECT_EQ(reply.body.find("http://"), std::string::npos) << page;
    EXPECT_EQ(reply.body.find("https://"), std::string::npos) << page;
    EXPECT_EQ(reply.body.find("<script>"), std::string::npos) << page << ": an inline script";
    EXPECT_EQ(reply.body.find("style="), std::string::npos) << page << ": an inline style";
  }
  EXPECT_EQ(Get(pages, "/").body, Get(pages, "/monitor").body);
  EXPECT_EQ(Get(pages, "/login").status, 200u);
  EXPECT_EQ(Get(pages, "/nothing").status, 404u);
  EXPECT_EQ(Get(pages, "/assets/nothing.js").status, 404u);
  EXPECT_EQ(Get(pages, "/api/stations").status, 404u) << "no data source";
  EXPECT_EQ(Get(pages, "/assets/app.js").contentType, "text/javascript; charset=utf-8");
  EXPECT_EQ(Get(pages, "/assets/leaflet/leaflet.min.js").status, 200u);
}

// Received text reaches a page only as text: no script of ours writes markup.
TEST(WebPagesTest, NoScriptWritesMarkup) {
  for (const WebAsset& asset : WebAssets()) {
    if (!asset.name.ends_with(".js") || asset.name.starts_with("leaflet/")) continue;
    const std::string text(asset.bytes);
    for (const char* sink : {"innerHTML", "outerHTML", "insertAdjacentHTML", "document.write", "eval(", "new Function"})
      EXPECT_EQ(text.find(sink), std::string::npos) << asset.name << " uses " << sink;
  }
}

}  // namespace
}  // namespace qw
