#pragma once
// The pipes of the two terminal programs as a ReattachingLink opens them again and reads
// them: FlexPacket/2's one pipe, and GP/2's two with their greetings, whose format the
// first attachment settled (a server that comes back greets again and settles it anew).

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "link/Gp2Pipes.h"
#include "link/Gp2Variant.h"
#include "link/LinkReader.h"
#include "link/ReattachingLink.h"
#include "platform/PipeClient.h"
#include "ui/ConsoleOutput.h"

namespace qw {

class FlexPacketAttacher : public PipeAttacher {
 public:
  // `pipe` is open; `pipeDir` is where it is opened again (empty: the default folder).
  FlexPacketAttacher(PipeClient& pipe, std::string pipeDir, const LinkReaderContext& context)
      : pipe_(pipe), pipeDir_(std::move(pipeDir)), context_(context) {}
  std::string_view Name() const override { return "FlexPacket/2"; }
  bool Open(const std::function<bool()>& giveUp) override;
  std::unique_ptr<PipeAttachment> Reader(LinkClosedFlag& closed) override;

 private:
  PipeClient& pipe_;
  std::string pipeDir_;
  LinkReaderContext context_;
};

class Gp2Attacher : public PipeAttacher {
 public:
  // `pipes` are open and greeted in `variant`.
  Gp2Attacher(Gp2Pipes& pipes, Gp2Variant variant, std::string pipeDir, const LinkReaderContext& context)
      : pipes_(pipes), variant_(variant), pipeDir_(std::move(pipeDir)), context_(context) {}
  std::string_view Name() const override { return "GP/2"; }
  bool Open(const std::function<bool()>& giveUp) override;
  std::unique_ptr<PipeAttachment> Reader(LinkClosedFlag& closed) override;

 private:
  Gp2Pipes& pipes_;
  Gp2Variant variant_;
  std::string pipeDir_;
  LinkReaderContext context_;
};

// The line of the two greetings as the start-up writes it: the data pipe's, then the
// command pipe's, then a line end.
void WriteGp2Greetings(ConsoleOutput& out, const Gp2Greetings& greetings);

}  // namespace qw
