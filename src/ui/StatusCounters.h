#pragma once
// The counters that the common first row of status pages 1 and 2 shows, and the
// malformed frames of status page 3. They belong to
// the broadcast reception, the mail-spy capture and the spy table, which sit above the
// console; the composition root hands the console an object that reads them.

#include <cstdint>

namespace qw {

class StatusCounters {
 public:
  virtual ~StatusCounters() = default;
  // Broadcast frames that passed their CRC check.
  virtual std::int32_t BcFramesReceived() const = 0;
  // Broadcast files that the archive stored.
  virtual std::int32_t BcFilesStored() const = 0;
  // Mail captures begun (header line recognised, temporary file created).
  virtual std::int32_t MailsDetected() const = 0;
  // Mails that the archive accepted.
  virtual std::int32_t MailsStored() const = 0;
  // Spies opened minus spies closed.
  virtual std::int32_t OpenSpyCount() const = 0;
  // Malformed frames a raw source received (status page 3).
  virtual std::int32_t MalformedFrames() const = 0;
};

}  // namespace qw
