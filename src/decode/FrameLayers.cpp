#include "decode/FrameLayers.h"

namespace qw {

void DecodeLayers(std::uint8_t pid, ByteView info, FrameLayers& layers) {
  switch (pid) {
    case kPidIp:
      layers.ip = DecodeIpLayers(info);
      break;
    case kPidArp:
      layers.arp = DecodeArp(info);
      break;
    case kPidSegment: {
      if (layers.segment) break;
      const SegmentHeader& segment = layers.segment.emplace(DecodeSegment(info));
      if (segment.pidThere && segment.pid != kPidSegment) {
        DecodeLayers(segment.pid, segment.inner, layers);
        layers.segmentInnerDecoded = true;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace qw
