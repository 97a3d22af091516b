#include "sources/KissSource.h"

#include <chrono>

#include "ax25/RawFrame.h"
#include "sources/MalformedReason.h"

namespace qw {

KissSource::KissSource(std::unique_ptr<KissLink> link, KissSourceOptions options)
    : link_(std::move(link)), name_("KISS " + link_->Name()), pause_(options.firstPauseMs, options.longestPauseMs) {}

bool KissSource::Open(std::string& error) {
  std::string reason;
  if (!link_->Open(wakeup_, reason)) {
    error = "cannot connect to the KISS TNC at " + link_->Name() + ": " + reason;
    return false;
  }
  Connected();
  // Told with the first Next, once someone listens.
  connectedNotice_ = true;
  return true;
}

void KissSource::Stop() {
  stopped_ = true;
  wakeup_.Signal();
}

void KissSource::Connected() {
  connected_ = true;
  frameSinceConnect_ = false;
  connectedAt_ = std::chrono::steady_clock::now();
  decoder_.Reset();
  filled_ = position_ = 0;
}

std::string KissSource::PauseText() const {
  if (pauseMs_ % 1000 == 0) return std::to_string(pauseMs_ / 1000) + " s";
  return std::to_string(pauseMs_) + " ms";
}

void KissSource::ConnectionLost(const std::string& reason) {
  link_->Close();
  connected_ = false;
  const auto lasted = std::chrono::steady_clock::now() - connectedAt_;
  if (frameSinceConnect_ || lasted >= std::chrono::milliseconds(pause_.LongestMs())) pause_.Reset();
  pauseMs_ = pause_.Next();
  if (!stopped_) Notice(" " + name_ + ": Verbindung getrennt (" + reason + "), neuer Versuch in " + PauseText());
}

bool KissSource::Reconnect() {
  for (;;) {
    if (stopped_ || !wakeup_.Sleep(pauseMs_)) return false;
    std::string reason;
    if (link_->Open(wakeup_, reason)) {
      Connected();
      Notice(" " + name_ + ": verbunden");
      return true;
    }
    if (stopped_) return false;
    pauseMs_ = pause_.Next();
    Notice(" " + name_ + ": keine Verbindung (" + reason + "), neuer Versuch in " + PauseText());
  }
}

bool KissSource::Decode(FrameRecord& frame) {
  while (position_ < filled_) {
    const KissDecoder::Event event = decoder_.Push(buffer_[position_++]);
    if (event == KissDecoder::Event::Malformed) {
      ReportMalformed(MalformedReason(decoder_.LastDrop()), decoder_.Dropped());
    } else if (event == KissDecoder::Event::Frame && decoder_.Command() == kKissDataFrame) {
      const Ax25DecodeResult result =
          RawToFrameRecord(decoder_.Payload(), links_, std::chrono::system_clock::now(), frame, decoder_.Port());
      if (result == Ax25DecodeResult::Ok) {
        frameSinceConnect_ = true;
        return true;
      }
      ReportMalformed(MalformedReason(result), decoder_.Payload());
    }
  }
  return false;
}

FrameSource::Result KissSource::Next(FrameRecord& frame) {
  if (connectedNotice_) {
    connectedNotice_ = false;
    Notice(" " + name_ + ": verbunden");
  }
  for (;;) {
    if (stopped_) return Result::End;
    if (Decode(frame)) return Result::Frame;
    if (!connected_ && !Reconnect()) return Result::End;
    std::size_t got = 0;
    std::string reason;
    switch (link_->Read(buffer_, wakeup_, got, reason)) {
      case KissLink::ReadResult::Bytes:
        filled_ = got;
        position_ = 0;
        break;
      case KissLink::ReadResult::Woken:
        break;
      case KissLink::ReadResult::Lost:
        ConnectionLost(reason);
        break;
    }
  }
}

}  // namespace qw
