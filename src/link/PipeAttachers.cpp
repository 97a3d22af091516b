#include "link/PipeAttachers.h"

#include <utility>

#include "link/FlexPacketReader.h"
#include "link/Gp2Reader.h"
#include "ui/MonitorLock.h"
#include "ui/Screen.h"

namespace qw {
namespace {

// The reader of open pipes (FlexPacketReader or Gp2Reader) as an attachment.
template <typename Reader>
class ReaderAttachment : public PipeAttachment {
 public:
  template <typename... Args>
  explicit ReaderAttachment(Args&&... args) : reader_(std::forward<Args>(args)...) {}
  void Run(StatusDisplay* errors) override {
    if (errors != nullptr) reader_.ReportErrorsTo(*errors);
    reader_.Run();
  }
  void Stop() override { reader_.Stop(); }
  std::uint64_t FramesHandedOn() const override { return reader_.FramesHandedOn(); }

 private:
  Reader reader_;
};

}  // namespace

bool FlexPacketAttacher::Open(const std::function<bool()>& /*giveUp*/) {
  MonitorLock::Guard hold(context_.screen.Lock());
  return OpenFlexPacketPipe(pipe_, context_.screen.Out(), pipeDir_);
}

std::unique_ptr<PipeAttachment> FlexPacketAttacher::Reader(LinkClosedFlag& closed) {
  return std::make_unique<ReaderAttachment<FlexPacketReader>>(pipe_, context_.sink, context_.screen, closed,
                                                              context_.exit);
}

bool Gp2Attacher::Open(const std::function<bool()>& giveUp) {
  if (!OpenGp2Pipes(pipes_, pipeDir_)) return false;
  const Gp2Greetings greetings = ReadGp2Greetings(pipes_, kGp2GreetingDeadline, giveUp);
  if (greetings.code != kNoError) {
    pipes_.Close();
    return false;
  }
  variant_ = greetings.variant;
  MonitorLock::Guard hold(context_.screen.Lock());
  WriteGp2Greetings(context_.screen.Out(), greetings);
  return true;
}

std::unique_ptr<PipeAttachment> Gp2Attacher::Reader(LinkClosedFlag& closed) {
  return std::make_unique<ReaderAttachment<Gp2Reader>>(
      pipes_, variant_, LinkReaderContext{context_.sink, context_.screen, closed, context_.exit});
}

void WriteGp2Greetings(ConsoleOutput& out, const Gp2Greetings& greetings) {
  out.Write(greetings.data.View());
  out.Write(greetings.command.View());
  out.LineEnd();
}

}  // namespace qw
