#pragma once
// Headless Chromium for the end-to-end tests of the HTML indices: the browser itself
// (QUELWICK_CHROMIUM, or chromium on PATH), the DOM of a page as Chromium builds and
// serialises it (--dump-dom), and a reader of that serialisation that gives the
// elements with their attributes and the text a reader sees.
//
// Chromium runs headless with a fresh empty profile and without any connection of its
// own (no background networking, component updates, sync or QUIC); --no-sandbox only
// when the test runs as root, where Chromium refuses to start with its sandbox.

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qw::test {

// The browser to run: QUELWICK_CHROMIUM when it is set (whatever it names), otherwise
// chromium or chromium-browser found on PATH; "" when there is none.
std::string FindChromium();

struct DomDump {
  bool ok = false;  // Chromium ended by itself with exit code 0
  bool timedOut = false;
  std::string dom;     // the serialised DOM; empty for a page that could not be loaded
  std::string errors;  // what Chromium wrote to stderr
};

// chromium --dump-dom `url`, ended after `deadline`.
DomDump DumpDom(const std::string& chromium, const std::string& url,
                std::chrono::seconds deadline = std::chrono::seconds(60));

// "file://" and the absolute path, every byte but A-Z a-z 0-9 - . _ ~ / as %XX.
std::string FileUrl(const std::string& absolutePath);
// %XX as the byte it names; anything else as it is.
std::string PercentDecode(std::string_view text);

struct DomElement {
  std::string name;                                             // lower case, as serialised
  std::vector<std::pair<std::string, std::string>> attributes;  // values decoded
  std::string text;  // the text inside the element and its descendants, decoded
  // The attribute's value; null when the element has none of that name.
  const std::string* Attribute(std::string_view attribute) const;
};

struct Dom {
  std::vector<DomElement> elements;  // in document order
  std::string text;                  // all text of the document, decoded (UTF-8)
  std::size_t Count(std::string_view name) const;
};

// Reads the serialisation Chromium writes: tags and attribute names in lower case,
// attribute values in double quotes, "&", "<", ">", '"' and the no-break space of
// texts and values written as references; script, style and the like hold raw text.
Dom ReadDom(std::string_view serialized);

}  // namespace qw::test
