#include "sources/LinkSource.h"

namespace qw {

LinkSource::LinkSource(std::unique_ptr<KissLink> link, std::string_view kind, std::string_view peer,
                       LinkSourceOptions options)
    : link_(std::move(link)),
      name_(std::string(kind) + " " + link_->Name()),
      peer_(peer),
      pause_(options.firstPauseMs, options.longestPauseMs) {}

bool LinkSource::Open(std::string& error) {
  std::string reason;
  if (!Connect(reason)) {
    error = "cannot connect to the " + peer_ + " at " + link_->Name() + ": " + reason;
    return false;
  }
  // Told with the first Next, once someone listens.
  connectedNotice_ = true;
  return true;
}

void LinkSource::Stop() {
  stopped_ = true;
  wakeup_.Signal();
}

bool LinkSource::Connect(std::string& reason) {
  if (!link_->Open(wakeup_, reason)) return false;
  filled_ = position_ = 0;
  if (!Begin(*link_, wakeup_, reason)) {
    link_->Close();
    return false;
  }
  connected_ = true;
  frameSinceConnect_ = false;
  connectedAt_ = std::chrono::steady_clock::now();
  return true;
}

std::string LinkSource::PauseText() const {
  if (pauseMs_ % 1000 == 0) return std::to_string(pauseMs_ / 1000) + " s";
  return std::to_string(pauseMs_) + " ms";
}

void LinkSource::ConnectionLost(const std::string& reason) {
  link_->Close();
  connected_ = false;
  filled_ = position_ = 0;
  const auto lasted = std::chrono::steady_clock::now() - connectedAt_;
  if (frameSinceConnect_ || lasted >= std::chrono::milliseconds(pause_.LongestMs())) pause_.Reset();
  pauseMs_ = pause_.Next();
  if (!stopped_) Notice(" " + name_ + ": Verbindung getrennt (" + reason + "), neuer Versuch in " + PauseText());
}

bool LinkSource::Reconnect() {
  for (;;) {
    if (stopped_ || !wakeup_.Sleep(pauseMs_)) return false;
    std::string reason;
    if (Connect(reason)) {
      NoticeConnected();
      return true;
    }
    if (stopped_) return false;
    pauseMs_ = pause_.Next();
    Notice(" " + name_ + ": keine Verbindung (" + reason + "), neuer Versuch in " + PauseText());
  }
}

void LinkSource::NoticeConnected() {
  const std::string target = link_->Target();
  if (!lastTarget_.empty() && target != lastTarget_)
    Notice(" " + name_ + ": zeigt jetzt auf " + (target.empty() ? link_->Name() : target) + " (vorher " + lastTarget_ +
           ")");
  lastTarget_ = target;
  Notice(" " + name_ + (target.empty() ? "" : " (" + target + ")") + ": verbunden");
}

FrameSource::Result LinkSource::Next(FrameRecord& frame) {
  if (connectedNotice_) {
    connectedNotice_ = false;
    NoticeConnected();
  }
  for (;;) {
    if (stopped_) return Result::End;
    if (connected_) {
      std::string reason;
      switch (Decode(ByteView(buffer_.data(), filled_), position_, frame, reason)) {
        case Decoded::Frame: frameSinceConnect_ = true; return Result::Frame;
        case Decoded::NeedBytes: break;
        case Decoded::Broken: ConnectionLost(reason); continue;
      }
    }
    if (!connected_ && !Reconnect()) return Result::End;
    std::size_t got = 0;
    std::string reason;
    switch (link_->Read(buffer_, wakeup_, got, reason)) {
      case KissLink::ReadResult::Bytes:
        filled_ = got;
        position_ = 0;
        break;
      case KissLink::ReadResult::Woken: break;
      case KissLink::ReadResult::Lost: ConnectionLost(reason); break;
    }
  }
}

}  // namespace qw
