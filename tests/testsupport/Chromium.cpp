#include "testsupport/Chromium.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "platform/Utf8.h"
#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

bool Executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (Executable(candidate)) return candidate;
  }
  return "";
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

std::string LowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The character references the serialiser writes, and numeric ones; anything else
// stays as it is.
std::string DecodeReferences(std::string_view text) {
  static constexpr std::pair<std::string_view, std::uint32_t> kNamed[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&nbsp;", 0xA0}};
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '&') {
      out.push_back(text[i++]);
      continue;
    }
    bool done = false;
    for (const auto& [name, code] : kNamed) {
      if (text.substr(i, name.size()) == name) {
        AppendUtf8(out, code);
        i += name.size();
        done = true;
        break;
      }
    }
    if (!done && text.substr(i, 2) == "&#") {
      const std::size_t end = text.find(';', i);
      const bool hex = i + 2 < text.size() && (text[i + 2] == 'x' || text[i + 2] == 'X');
      std::uint32_t code = 0;
      bool valid = end != std::string_view::npos && end > i + (hex ? 3 : 2);
      for (std::size_t k = i + (hex ? 3 : 2); valid && k < end; ++k) {
        const int digit = HexValue(text[k]);
        valid = digit >= 0 && (hex || digit < 10) && code < 0x110000;
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
      }
      if (valid) {
        AppendUtf8(out, code);
        i = end + 1;
        done = true;
      }
    }
    if (!done) out.push_back(text[i++]);
  }
  return out;
}

bool VoidElement(std::string_view name) {
  for (std::string_view v : {"area", "base", "br", "col", "embed", "hr", "img", "input", "keygen", "link", "meta",
                             "param", "source", "track", "wbr"})
    if (name == v) return true;
  return false;
}

// Elements whose content the serialiser writes as it is.
bool RawTextElement(std::string_view name) {
  for (std::string_view r : {"script", "style", "xmp", "iframe", "noembed", "noframes", "plaintext", "noscript"})
    if (name == r) return true;
  return false;
}

}  // namespace

std::string FindChromium() {
  if (const char* named = std::getenv("QUELWICK_CHROMIUM"); named != nullptr && *named != '\0') return named;
  for (const char* name : {"chromium", "chromium-browser"})
    if (std::string found = OnPath(name); !found.empty()) return found;
  return "";
}

DomDump DumpDom(const std::string& chromium, const std::string& url, std::chrono::seconds deadline) {
  TempDir profile;
  std::vector<std::string> argv = {chromium,
                                   "--headless",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + profile.Path()};
  // Chromium will not start as root with its sandbox; users are not root.
  if (geteuid() == 0) argv.push_back("--no-sandbox");
  argv.push_back("--dump-dom");
  argv.push_back(url);
  const ProcessResult run = RunProcess({argv, profile.Path(), {}, ""}, deadline);
  DomDump dump;
  dump.timedOut = run.timedOut;
  dump.ok = !run.timedOut && run.exitCode == 0;
  dump.dom = run.output;
  dump.errors = run.errors;
  return dump;
}

std::string FileUrl(const std::string& absolutePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (char c : absolutePath) {
    const auto b = static_cast<std::uint8_t>(c);
    const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                       b == '.' || b == '_' || b == '~' || b == '/';
    if (plain) {
      url.push_back(c);
    } else {
      url.push_back('%');
      url.push_back(kHex[b >> 4]);
      url.push_back(kHex[b & 0x0F]);
    }
  }
  return url;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

const std::string* DomElement::Attribute(std::string_view attribute) const {
  for (const auto& [key, value] : attributes)
    if (key == attribute) return &value;
  return nullptr;
}

std::size_t Dom::Count(std::string_view name) const {
  std::size_t n = 0;
  for (const DomElement& e : elements) n += e.name == name ? 1 : 0;
  return n;
}

Dom ReadDom(std::string_view s) {
  Dom dom;
  std::vector<std::size_t> open;  // indices of the elements not yet closed
  auto addText = [&](const std::string& text, bool shown) {
    if (shown) dom.text += text;
    for (std::size_t index : open) dom.elements[index].text += text;
  };
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '<') {
      std::size_t end = s.find('<', i);
      if (end == std::string_view::npos) end = s.size();
      addText(DecodeReferences(s.substr(i, end - i)), true);
      i = end;
      continue;
    }
    if (s.substr(i, 4) == "<!--") {
      const std::size_t end = s.find("-->", i + 4);
      i = end == std::string_view::npos ? s.size() : end + 3;
      continue;
    }
    if (s.substr(i, 2) == "<!" || s.substr(i, 2) == "<?") {
      const std::size_t end = s.find('>', i);
      i = end == std::string_view::npos ? s.size() : end + 1;
      continue;
    }
    if (s.substr(i, 2) == "</") {
      std::size_t end = s.find('>', i);
      if (end == std::string_view::npos) end = s.size();
      std::string name = LowerText(s.substr(i + 2, end - i - 2));
      while (!name.empty() && Blank(name.back())) name.pop_back();
      for (std::size_t k = open.size(); k > 0; --k) {
        if (dom.elements[open[k - 1]].name == name) {
          open.resize(k - 1);
          break;
        }
      }
      i = end + 1;
      continue;
    }
    // A start tag: its name, then attributes up to ">" (or "/>").
    std::size_t j = i + 1;
    while (j < s.size() && !Blank(s[j]) && s[j] != '/' && s[j] != '>') ++j;
    DomElement element;
    element.name = LowerText(s.substr(i + 1, j - i - 1));
    bool selfClosed = false;
    while (j < s.size()) {
      while (j < s.size() && Blank(s[j])) ++j;
      if (j >= s.size()) break;
      if (s[j] == '>') {
        ++j;
        break;
      }
      if (s[j] == '/') {
        selfClosed = s.substr(j, 2) == "/>";
        ++j;
        continue;
      }
      const std::size_t nameStart = j;
      while (j < s.size() && !Blank(s[j]) && s[j] != '=' && s[j] != '>' && s[j] != '/') ++j;
      std::string name = LowerText(s.substr(nameStart, j - nameStart));
      std::string value;
      while (j < s.size() && Blank(s[j])) ++j;
      if (j < s.size() && s[j] == '=') {
        ++j;
        while (j < s.size() && Blank(s[j])) ++j;
        if (j < s.size() && (s[j] == '"' || s[j] == '\'')) {
          const char quote = s[j];
          std::size_t end = s.find(quote, j + 1);
          if (end == std::string_view::npos) end = s.size();
          value = DecodeReferences(s.substr(j + 1, end - j - 1));
          j = end + 1;
        } else {
          const std::size_t valueStart = j;
          while (j < s.size() && !Blank(s[j]) && s[j] != '>') ++j;
          value = DecodeReferences(s.substr(valueStart, j - valueStart));
        }
      }
      element.attributes.emplace_back(std::move(name), std::move(value));
    }
    i = j;
    const std::string name = element.name;
    dom.elements.push_back(std::move(element));
    if (VoidElement(name) || selfClosed) continue;
    open.push_back(dom.elements.size() - 1);
    if (RawTextElement(name)) {
      // Everything up to the element's end tag is its text, "<" and "&" included.
      std::size_t end = i;
      const std::string closing = "</" + name;
      while (end < s.size() && LowerText(s.substr(end, closing.size())) != closing) ++end;
      addText(std::string(s.substr(i, end - i)), false);
      i = end;
    }
  }
  return dom;
}

}  // namespace qw::test
