#include "web/WebTarget.h"

#include <algorithm>
#include <charconv>

namespace qw {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every segment of a decoded path is a name: no ".", no "..", nothing empty before the end.
bool SegmentsAreNames(std::string_view path) {
  std::size_t start = 1;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    if (segment == "." || segment == "..") return false;
    if (segment.empty() && end != path.size()) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view text, bool plusIsBlank) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
      const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    } else if (c == '+' && plusIsBlank) {
      c = ' ';
    }
    if (c == '\0') return std::nullopt;
    out += c;
  }
  return out;
}

std::optional<WebTarget> ParseWebTarget(std::string_view target) {
  if (target.empty() || target.size() > WebTarget::kMaxTarget || target[0] != '/') return std::nullopt;
  const std::size_t question = target.find('?');
  const std::string_view rawPath = target.substr(0, question);
  if (rawPath.find('#') != std::string_view::npos) return std::nullopt;
  std::optional<std::string> path = PercentDecode(rawPath, false);
  if (!path || path->find('\\') != std::string::npos || !SegmentsAreNames(*path)) return std::nullopt;
  WebTarget parsed;
  parsed.path = std::move(*path);
  if (question == std::string_view::npos) return parsed;
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    if (parsed.parameters.size() == WebTarget::kMaxParameters) return std::nullopt;
    const std::size_t equals = pair.find('=');
    std::optional<std::string> name = PercentDecode(pair.substr(0, equals), true);
    std::optional<std::string> value =
        PercentDecode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
    if (!name || !value) return std::nullopt;
    parsed.parameters.emplace_back(std::move(*name), std::move(*value));
  }
  return parsed;
}

std::optional<std::string_view> WebTarget::Parameter(std::string_view name) const {
  for (const auto& [key, value] : parameters)
    if (key == name) return std::string_view(value);
  return std::nullopt;
}

std::optional<unsigned long long> WebTarget::Number(std::string_view name) const {
  const std::optional<std::string_view> text = Parameter(name);
  if (!text || text->empty()) return std::nullopt;
  unsigned long long number = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return number;
}

}  // namespace qw
