#include "link/PipeAttachers.h"

#include "link/FlexPacketReader.h"
#include "link/Gp2Reader.h"
#include "ui/MonitorLock.h"
#include "ui/Screen.h"

namespace qw {
namespace {

class FlexPacketAttachment : public PipeAttachment {
 public:
  FlexPacketAttachment(PipeClient& pipe, const LinkReaderContext& context, std::atomic<bool>& closed)
      : reader_(pipe, context.sink, context.screen, closed, context.exit) {}
  void Run(StatusDisplay* errors) override {
    if (errors != nullptr) reader_.ReportErrorsTo(*errors);
    reader_.Run();
  }
  void Stop() override { reader_.Stop(); }
  std::uint64_t FramesHandedOn() const override { return reader_.FramesHandedOn(); }

 private:
  FlexPacketReader reader_;
};

class Gp2Attachment : public PipeAttachment {
 public:
  Gp2Attachment(Gp2Pipes& pipes, Gp2Variant variant, const LinkReaderContext& context, std::atomic<bool>& closed)
      : reader_(pipes, variant, LinkReaderContext{context.sink, context.screen, closed, context.exit}) {}
  void Run(StatusDisplay* errors) override {
    if (errors != nullptr) reader_.ReportErrorsTo(*errors);
    reader_.Run();
  }
  void Stop() override { reader_.Stop(); }
  std::uint64_t FramesHandedOn() const override { return reader_.FramesHandedOn(); }

 private:
  Gp2Reader reader_;
};

}  // namespace

bool FlexPacketAttacher::Open(const std::atomic<bool>& /*giveUp*/) {
  MonitorLock::Guard hold(context_.screen.Lock());
  return OpenFlexPacketPipe(pipe_, context_.screen.Out(), pipeDir_);
}

std::unique_ptr<PipeAttachment> FlexPacketAttacher::Reader(std::atomic<bool>& closed) {
  return std::make_unique<FlexPacketAttachment>(pipe_, context_, closed);
}

bool Gp2Attacher::Open(const std::atomic<bool>& giveUp) {
  if (!OpenGp2Pipes(pipes_, pipeDir_)) return false;
  const Gp2Greetings greetings = ReadGp2Greetings(pipes_, kGp2GreetingDeadline, [&giveUp] { return giveUp.load(); });
  if (greetings.code != kNoError) {
    pipes_.Close();
    return false;
  }
  variant_ = greetings.variant;
  MonitorLock::Guard hold(context_.screen.Lock());
  WriteGp2Greetings(context_.screen.Out(), greetings);
  return true;
}

std::unique_ptr<PipeAttachment> Gp2Attacher::Reader(std::atomic<bool>& closed) {
  return std::make_unique<Gp2Attachment>(pipes_, variant_, context_, closed);
}

void WriteGp2Greetings(ConsoleOutput& out, const Gp2Greetings& greetings) {
  out.Write(greetings.data.View());
  out.Write(greetings.command.View());
  out.LineEnd();
}

}  // namespace qw
