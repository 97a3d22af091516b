#include "store/StoreRecorder.h"

namespace qw {

StoreRecorder::StoreRecorder(std::unique_ptr<StoreDatabase> database, StoreLimits limits, std::string receiver,
                             std::uint32_t baud, std::uint32_t txDelayMs, StoreWriter::Notice notice)
    : json_(std::move(receiver)), writer_(std::move(database), limits, std::move(notice)) {
  airtime_.Configure(baud, txDelayMs);
}

void StoreRecorder::Frame(const FrameRecord& record, const FrameLayers& layers) {
  const std::string_view object = json_.Frame(record, layers);
  const std::size_t length = record.rawLength > 0 ? record.rawLength : record.infoLength;
  FillStoreFrame(record, layers, object, json_.Receiver(), airtime_.AirtimeMs(length), writer_.Next());
  writer_.Added();
}

void StoreRecorder::Malformed(ReceptionTime received, std::string_view reason, ByteView raw) {
  const std::string_view object = json_.Malformed(received, reason, raw);
  FillMalformedStoreFrame(received, reason, raw, object, json_.Receiver(), writer_.Next());
  writer_.Added();
}

}  // namespace qw
