#include "demo/DemoScript.h"

#include <array>

namespace qw {
namespace {

// Splits a digipeater list at blanks and commas.
std::vector<std::string_view> ViaTokens(std::string_view via) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < via.size()) {
    while (i < via.size() && (via[i] == ' ' || via[i] == ',')) ++i;
    std::size_t start = i;
    while (i < via.size() && via[i] != ' ' && via[i] != ',') ++i;
    if (i > start) tokens.push_back(via.substr(start, i - start));
  }
  return tokens;
}

Ax25Address Address(std::string_view text) {
  Ax25Address address;
  ParseAx25Address(text, address);
  return address;
}

}  // namespace

Ax25Frame DemoScript::Frame(std::string_view from, std::string_view to, std::string_view via) {
  Ax25Frame frame;
  frame.source = Address(from);
  frame.destination = Address(to);
  for (std::string_view token : ViaTokens(via)) {
    if (frame.digipeaterCount == kAx25MaxDigipeaters) break;
    bool repeated = !token.empty() && token.back() == '*';
    if (repeated) token.remove_suffix(1);
    Ax25Address digi = Address(token);
    digi.flag = repeated;
    frame.digipeaters[frame.digipeaterCount++] = digi;
  }
  frame.SetRole(Ax25Role::Command);
  return frame;
}

void DemoScript::Add(Ax25Frame frame, ByteView info) {
  frame.info = info;
  std::array<std::uint8_t, 1024> buffer{};
  std::size_t length = EncodeAx25Frame(frame, buffer);
  if (length == 0) return;  // a scene line that cannot be a frame is left out
  entries_.push_back(Entry{std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + length), frame.modulo128});
}

void DemoScript::Ui(std::string_view from, std::string_view to, std::string_view via, std::uint8_t pid, ByteView info) {
  Ax25Frame frame = Frame(from, to, via);
  frame.type = Ax25FrameType::UI;
  frame.pid = pid;
  Add(frame, info);
}

DemoLink::DemoLink(DemoScript& script, std::string_view caller, std::string_view callee, std::string_view via)
    : script_(script), caller_(caller), callee_(callee), via_(via) {
  std::vector<std::string_view> tokens = ViaTokens(via);
  for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
    if (!viaBack_.empty()) viaBack_ += ' ';
    viaBack_ += *it;
  }
}

Ax25Frame DemoLink::From(bool fromCaller) const {
  return fromCaller ? DemoScript::Frame(caller_, callee_, via_) : DemoScript::Frame(callee_, caller_, viaBack_);
}

void DemoLink::Advance(bool fromCaller) {
  std::uint8_t& vs = fromCaller ? callerVs_ : calleeVs_;
  vs = (vs + 1) & 7;
}

void DemoLink::CommandAndUa(Ax25FrameType command) {
  Ax25Frame frame = From(true);
  frame.type = command;
  frame.pollFinal = true;
  script_.Add(frame);
  Ax25Frame ua = From(false);
  ua.type = Ax25FrameType::UA;
  ua.pollFinal = true;
  ua.SetRole(Ax25Role::Response);
  script_.Add(ua);
}

void DemoLink::Connect() {
  CommandAndUa(Ax25FrameType::SABM);
  callerVs_ = calleeVs_ = callerVr_ = calleeVr_ = 0;
}

void DemoLink::Disconnect() { CommandAndUa(Ax25FrameType::DISC); }

void DemoLink::Info(bool fromCaller, std::string_view text, bool poll, std::uint8_t pid) {
  Info(fromCaller, ByteView(text), poll, pid);
}

void DemoLink::Info(bool fromCaller, ByteView bytes, bool poll, std::uint8_t pid) {
  Ax25Frame frame = From(fromCaller);
  frame.type = Ax25FrameType::I;
  frame.pid = pid;
  frame.pollFinal = poll;
  frame.ns = fromCaller ? callerVs_ : calleeVs_;
  frame.nr = fromCaller ? callerVr_ : calleeVr_;
  script_.Add(frame, bytes);
  // The other side takes it when it is the one it expects.
  std::uint8_t& otherVr = fromCaller ? calleeVr_ : callerVr_;
  if (otherVr == frame.ns) otherVr = (otherVr + 1) & 7;
  Advance(fromCaller);
}

Ax25Frame DemoLink::Supervisory(bool fromCaller, Ax25FrameType type, Ax25Role role) const {
  Ax25Frame frame = From(fromCaller);
  frame.type = type;
  frame.nr = fromCaller ? callerVr_ : calleeVr_;
  frame.SetRole(role);
  return frame;
}

void DemoLink::Rr(bool fromCaller, bool pollFinal, bool command) {
  Ax25Frame frame = Supervisory(fromCaller, Ax25FrameType::RR, command ? Ax25Role::Command : Ax25Role::Response);
  frame.pollFinal = pollFinal;
  script_.Add(frame);
}

void DemoLink::Rnr(bool fromCaller) { script_.Add(Supervisory(fromCaller, Ax25FrameType::RNR)); }

void DemoLink::Rej(bool fromCaller) {
  const Ax25Frame frame = Supervisory(fromCaller, Ax25FrameType::REJ);
  script_.Add(frame);
  // The other side goes back and sends again from the rejected frame.
  Rewind(!fromCaller, frame.nr);
}

}  // namespace qw
