#include "link/FramePipeline.h"

#include <chrono>
#include <string_view>

#include "decode/AprsFrame.h"
#include "decode/Dispatch.h"
#include "decode/Display.h"
#include "decode/HeaderLine.h"
#include "decode/MonitorHeader.h"
#include "decode/Pids.h"
#include "platform/Clock.h"
#include "platform/Cp850.h"
#include "settings/SearchMode.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace qw {
namespace {

// The end of the header line of a frame whose reserved SSID bits are off (ShowBad).
constexpr std::string_view kReservedBitsOffMark = " [Reservebits nicht AX.25]";

// True when the frame is dropped by a search in `mode` whose result was `found`.
bool DroppedBySearch(std::uint8_t mode, bool found) {
  return (mode == kSearchInclude && !found) || (mode == kSearchExclude && found);
}

// How a frame's information field is shown: decoded (text is decoded as text), as a
// dump, or not (the "binär" mark).
enum class Body { Decoded, Dump, BinaryMark };

Body BodyOf(const Settings& settings, const FrameRecord& record, ByteView data) {
  if (record.pid != kPidText || (settings.ShowAPRS && IsAprsFrame(record, data))) return Body::Decoded;
  // By what the bytes are, a binary frame is dumped when Binaer asks to see it.
  if (settings.TextTest == kTextTestContent) {
    if (LooksLikeTextByContent(data)) return Body::Decoded;
    return settings.Binaer ? Body::Dump : Body::BinaryMark;
  }
  return settings.Binaer || LooksLikeText(data) ? Body::Decoded : Body::BinaryMark;
}

}  // namespace

void FramePipeline::ProcessFrame(FrameRecord& record) {
  MonitorLock::Guard hold(lock_);
  if (exit_.Requested()) return;
  const Settings& settings = ctx_.settings;
  ConsoleOutput& out = ctx_.out;

  // The record is the reader's own copy of the frame; nothing else changes it while
  // the frame is processed.
  const ByteView data = record.Info();
  const int length = static_cast<int>(data.size());

  // Header lines start in the colour of AX.25 information frames.
  out.SetTextAttr(settings.Farbe_Header_AX25_Info);
  // Every frame goes into the event stream before any switch or search can hide it. A
  // text source's header is parsed into the record there (a header that does not parse
  // is dropped); a raw source filled the record itself.
  if (!publisher_.Publish(record)) return;
  // Frames without information bytes, when only data frames are wanted.
  if (length == 0 && settings.OnlyDataFrames) return;
  const std::int16_t pid = record.pid;

  // Replay record; a failed write ends the program, so nothing more happens.
  if (replay_.Selects(pid) && replay_.AppendRecord(record.Header(), data) != 0) return;

  // Broadcast and IP frames the display switches hide.
  if (pid == kPidBroadcast && !settings.ShowBC) return;
  if (pid == kPidIp && !settings.ShowIP) return;
  // The PID counters.
  if (pid >= 0 && pid <= 255) counters_.Count(static_cast<std::uint8_t>(pid));

  // Header search over the text as received; an empty expression is never found.
  if (settings.SuchHeader != kSearchOff) {
    const ShortText& expression = settings.SuchHeaderString;
    const bool found = !expression.Empty() && record.Header().View().find(expression.View()) != std::string_view::npos;
    if (DroppedBySearch(settings.SuchHeader, found)) return;
    if (settings.Beep) TonePair(1140, 150, 50);  // the header search's tones
  }
  // Data search; an empty expression is found in every frame.
  if (settings.SuchData != kSearchOff) {
    const bool found = FindInBuffer(data, settings.SuchDataString) >= 0;
    if (DroppedBySearch(settings.SuchData, found)) return;
    if (settings.Beep) TonePair(1340, 50, 150);  // the data search's tones
  }

  // The header line as it is shown; for debugging a stack, reserved bits that are not
  // as AX.25 sets them are told at its end.
  ShortText line = FormatHeaderLine(record, record.infoSent);
  if (settings.ShowBad && record.reservedBitsOff) line += kReservedBitsOffMark;
  // Frames without PID: always shown, never with a body, never handed on.
  if (pid == NoPid) {
    ConsoleOutput::FrameDisplay display(out);
    out.SetTextAttr(settings.Farbe_Header_AX25_Ctrl);
    out.WriteLine(line);
    return;
  }
  // The main thread's turn: a key or a redraw waiting for the lock goes first.
  GiveWayToWaiting();
  if (exit_.Requested()) return;

  // Display: the header line, then the body or its note.
  if ((pid == kPidText && settings.ShowAX) || (pid != kPidText && settings.ShowFremdPID)) {
    ConsoleOutput::FrameDisplay display(out);
    out.Write(line);
    out.SetTextAttr(settings.Farbe_Moni_Default);
    if (!settings.AxBody) {
      out.SetTextAttr(settings.Farbe_Header_Zusatz);
      out.LineEnd();
      out.SetTextAttr(settings.Farbe_Moni_Default);
    } else if (const Body body = BodyOf(settings, record, data); body == Body::Dump) {
      out.LineEnd();
      HexDump(ctx_, data);
      if (record.InfoCut() > 0) WriteCutMark(record.InfoCut());
      out.LineEnd();
    } else if (body == Body::Decoded) {
      out.LineEnd();
      // The layers decoded for the subscribers, or decoded now.
      const FrameLayers& layers = publisher_.Layers(record);
      ctx_.record = &record;
      ShowDecoded(ctx_, static_cast<std::uint8_t>(pid & 0xFF), data, layers);
      ctx_.record = nullptr;
      if (record.InfoCut() > 0) WriteCutMark(record.InfoCut());
      out.LineEnd();
    } else {
      out.SetTextAttr(settings.Farbe_Header_Zusatz);
      out.Write(" \"binär\""_cp);
      out.LineEnd();
    }
  }

  // Hand on to the capture or the broadcast reception, shown or not.
  if (consumer_ == nullptr) return;
  if (pid == kPidBroadcast && settings.BCRx) {
    // What the display decoded of it, its CRC checked (not decoded for this alone).
    const FrameLayers* decoded = publisher_.LayersIfDecoded();
    consumer_->ReceiveBroadcastFrame(record, data, decoded != nullptr && decoded->pacsat ? &*decoded->pacsat : nullptr);
  } else {
    consumer_->CaptureFrame(record, data);
  }
}

// The display shows the first kMaxInfo bytes of a longer field; how many more it had.
void FramePipeline::WriteCutMark(std::size_t more) {
  ShortText mark(" [...");
  mark += UnsignedToText(static_cast<std::uint32_t>(more));
  mark += " Bytes mehr]";
  ctx_.out.SetTextAttr(ctx_.settings.Farbe_Header_Zusatz);
  ctx_.out.Write(mark);
}

void FramePipeline::DecodeInto(const FrameRecord& record, FrameLayers& layers) {
  ctx_.record = &record;
  DecodeFrame(ctx_, static_cast<std::uint8_t>(record.pid & 0xFF), record.Info(), layers);
  ctx_.record = nullptr;
}

void FramePipeline::ProcessMalformed(const MalformedFrame& frame) {
  MonitorLock::Guard hold(lock_);
  if (exit_.Requested()) return;
  publisher_.PublishMalformed(frame);
  const std::string_view reason = frame.reason;
  const ByteView bytes = frame.bytes;
  malformed_.fetch_add(1, std::memory_order_relaxed);
  const Settings& settings = ctx_.settings;
  if (!settings.ShowBad) return;
  ConsoleOutput& out = ctx_.out;
  ConsoleOutput::FrameDisplay display(out);
  ShortText line("░░Fehlerrahmen░ "_cp);
  line += reason;
  // The time it came, as the header line of a frame shows it (when the source tells it).
  if (frame.received != ReceptionTime{}) {
    const std::int64_t seconds =
        std::chrono::duration_cast<std::chrono::seconds>(frame.received.time_since_epoch()).count();
    const LocalTime local = LocalTimeAt(seconds);
    line += "  ";
    AppendTimeOfDay(line, local.hour, local.minute, local.second);
    line += " Len:";
  } else {
    line += "  Len:";
  }
  line += UnsignedToText(static_cast<std::uint32_t>(bytes.size()));
  out.SetTextAttr(settings.Farbe_Fehler);
  out.WriteLine(line);
  HexDump(ctx_, bytes.First(kMaxInfo), settings.Farbe_Fehler);
}

// Sleeps happen without the monitor lock, so key commands are answered meanwhile; the
// colour that was in force is put back, as a key command may have drawn the status.
template <typename Wait>
void FramePipeline::WhileUnlocked(Wait wait) {
  const std::uint8_t attr = ctx_.out.TextAttr();
  {
    MonitorLock::UnlockedScope unlocked(lock_);
    wait();
  }
  ctx_.out.SetTextAttr(attr);
}

void FramePipeline::TonePair(std::uint16_t hz, std::uint16_t firstMs, std::uint16_t secondMs) {
  WhileUnlocked([&] {
    speaker_.SoundTone(hz, firstMs);
    speaker_.Pause(50);
    speaker_.SoundTone(hz, secondMs);
    speaker_.Pause(50);
  });
}

// Lets a thread that waits for the lock (the key loop with a key, a redraw) have it now;
// the lock serves in order, so taking it back waits until that thread is done. Nobody
// waiting, the usual case under a flood, costs no system call and keeps the lock.
void FramePipeline::GiveWayToWaiting() {
  if (lock_.SomeoneWaits()) WhileUnlocked([] {});
}

}  // namespace qw
