#include "aprs/Aprs.h"

#include "aprs/AprsDataTypes.h"

namespace qw {
namespace {

// Information fields often end with CR (and LF) from the sender's TNC.
ByteView WithoutLineEnd(ByteView info) {
  std::size_t length = info.size();
  while (length > 0 && (info[length - 1] == '\r' || info[length - 1] == '\n')) --length;
  return info.First(length);
}

}  // namespace

bool StartsLikeAprs(ByteView info) {
  return FindAprsDataType(info) != nullptr || FindLateAprsPosition(info) < info.size();
}

void DecodeAprsInto(ByteView info, const AprsFrameAddresses& addresses, const AprsTelemetryStore* telemetry,
                    AprsResult& result) {
  DecodeAprsPacket(WithoutLineEnd(info), {addresses, telemetry, 0}, result);
}

AprsResult DecodeAprs(ByteView info, const AprsFrameAddresses& addresses, const AprsTelemetryStore* telemetry) {
  AprsResult result;
  DecodeAprsInto(info, addresses, telemetry, result);
  return result;
}

}  // namespace qw
