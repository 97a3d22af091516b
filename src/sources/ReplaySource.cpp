#include "sources/ReplaySource.h"

#include <chrono>

#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {

ReplaySource::ReplaySource(std::string path, double framesPerSecond, bool loop)
    : path_(std::move(path)), pacer_(framesPerSecond), loop_(loop) {}

ShortText ReplaySource::DamageNotice(ReplayReader::Result result) const {
  ShortText line(" Wiedergabe ");
  line += path_;
  if (result == ReplayReader::Result::Corrupt) {
    line += ": keine Wiedergabedatei (Datensatz mit unmöglicher Länge)"_cp;
  } else if (result == ReplayReader::Result::Error) {
    line += ": Lesefehler ";
    line += WordToText(reader_.Code());
  } else {
    line += ": endet mitten in einem Datensatz";
  }
  return line;
}

OsCode ReplaySource::Open() { return reader_.Open(path_); }

FrameSource::Result ReplaySource::Next(FrameRecord& frame) {
  for (;;) {
    ReplayReader::Result result = reader_.Next(record_);
    if (result == ReplayReader::Result::Record) {
      anyRecord_ = true;
      if (!pacer_.WaitNext(stopped_)) return Result::End;
      frame.TakeHeaderText(record_.header, record_.Info(), std::chrono::system_clock::now());
      return Result::Frame;
    }
    if (result != ReplayReader::Result::End || reader_.Truncated()) {
      EndDamaged(DamageNotice(result));
      return Result::End;
    }
    // At the end start again when looping, but never spin on a file without records.
    if (!loop_ || !anyRecord_ || stopped_) return Result::End;
    reader_.Close();
    if (reader_.Open(path_) != 0) return Result::End;
  }
}

}  // namespace qw
