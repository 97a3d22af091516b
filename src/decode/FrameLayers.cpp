#include "decode/FrameLayers.h"

#include "aprs/Aprs.h"
#include "decode/AprsFrame.h"
#include "decode/DirectoryBroadcast.h"

namespace qw {
namespace {

constexpr std::uint8_t kPidAprs = 0xF0;  // text, and APRS in UI frames

}  // namespace

void DecodeLayers(std::uint8_t pid, ByteView info, FrameLayers& layers, const AprsFrameInput* aprs,
                  bool nodesPossible) {
  switch (pid) {
    case kPidAprs:
      if (aprs == nullptr || !StartsLikeAprs(info)) break;
      DecodeAprsInto(info, aprs->addresses, aprs->telemetry, layers.aprs.emplace());
      if (!layers.aprs->IsAprs()) layers.aprs.reset();
      break;
    case kPidIp: layers.ip = DecodeIpLayers(info); break;
    case kPidArp: layers.arp = DecodeArp(info); break;
    case kPidNetRom:
      if (nodesPossible && IsNodesBroadcast(info)) {
        layers.nodes = DecodeNodes(info.Sub(1));
      } else if ((layers.netrom = DecodeNetRom(info)) && layers.netrom->CarriesNodes()) {
        layers.nodes = DecodeNodes(layers.netrom->ExtensionPayload());
      } else if (layers.netrom && layers.netrom->CarriesIp()) {
        layers.ip = DecodeIpLayers(layers.netrom->IpDatagramBytes());
      }
      break;
    case kPidFlexNet: layers.flexnet = DecodeFlexNet(info); break;
    case kPidBroadcast: layers.pacsat = DecodeFileBroadcast(info); break;
    case kPidDirectory: layers.pacsat = DecodeDirectoryBroadcast(info); break;
    case kPidSegment: {
      if (layers.segment) break;
      const SegmentHeader& segment = layers.segment.emplace(DecodeSegment(info));
      if (segment.pidThere && segment.pid != kPidSegment) {
        DecodeLayers(segment.pid, segment.inner, layers, nullptr, nodesPossible);
        layers.segmentInnerDecoded = true;
      }
      break;
    }
    default: break;
  }
}

}  // namespace qw
