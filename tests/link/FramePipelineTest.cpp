#include "link/FramePipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FaultyCalls.h"
#include "ScratchWorkDir.h"
#include "decode/Dispatch.h"
#include "decode/HeaderLine.h"
#include "decode/MonitorHeader.h"
#include "link/ReplayReader.h"
#include "platform/Cp850.h"
#include "testsupport/LocalReception.h"
#include "testsupport/MemoryConsole.h"
#include "testsupport/RecordingSpeaker.h"

namespace qw {
namespace {

using Event = RecordingSpeaker::Event;

const std::vector<Event> kNoTones;
const std::vector<Event> kHeaderTones = {RecordingSpeaker::ToneEvent(1140, 150), RecordingSpeaker::PauseEvent(50),
                                         RecordingSpeaker::ToneEvent(1140, 50), RecordingSpeaker::PauseEvent(50)};
const std::vector<Event> kDataTones = {RecordingSpeaker::ToneEvent(1340, 50), RecordingSpeaker::PauseEvent(50),
                                       RecordingSpeaker::ToneEvent(1340, 150), RecordingSpeaker::PauseEvent(50)};
std::vector<Event> BothTones() {
  std::vector<Event> all = kHeaderTones;
  all.insert(all.end(), kDataTones.begin(), kDataTones.end());
  return all;
}

ByteView Bytes(const std::string& s) { return ByteView(s.data(), s.size()); }

// The CP850 bytes of a _cp literal as a std::string (clang 14 cannot build a string
// straight from the literal).
std::string Cp(std::string_view bytes) { return std::string(bytes); }

// Remembers what the pipeline handed on.
class SpyConsumer : public FrameConsumer {
 public:
  struct Call {
    bool broadcast;
    std::int16_t pid;
    std::string fromCall;
    std::string info;
  };
  void CaptureFrame(const FrameRecord& record, ByteView info) override { Add(false, record, info); }
  void ReceiveBroadcastFrame(const FrameRecord& record, ByteView info) override { Add(true, record, info); }
  std::vector<Call> calls;

 private:
  void Add(bool broadcast, const FrameRecord& record, ByteView info) {
    calls.push_back({broadcast, record.pid, std::string(record.fromCall.View()), std::string(info.Chars())});
  }
};

// A speaker that runs a hook while a tone sounds (what another thread may do meanwhile).
class HookSpeaker : public RecordingSpeaker {
 public:
  std::function<void()> onTone;
  void SoundTone(std::uint16_t hz, std::uint16_t ms) override {
    RecordingSpeaker::SoundTone(hz, ms);
    if (onTone) onTone();
  }
};

class PipelineTest : public ::testing::Test {
 protected:
  PipelineTest() {
    console.Out().SelectMonitorWindow(settings.Farbe_Moni_Default);
    // Colours that tell the pieces apart.
    settings.Farbe_Header_AX25_Info = 0x1B;
    settings.Farbe_Header_AX25_Ctrl = 0x4E;
    settings.Farbe_Header_Zusatz = 0x13;
    settings.Farbe_Moni_Default = 0x0F;
    pipeline.SetConsumer(&consumer);
  }

  void Feed(const std::string& header, const std::string& info) {
    record.TakeHeaderText(ShortText(header), Bytes(info), std::chrono::system_clock::now());
    pipeline.ProcessFrame(record);
  }
  // The header line the decoder makes for this header text and length.
  static std::string HeaderLine(const std::string& header, std::size_t length) {
    FrameRecord parsed;
    EXPECT_TRUE(ParseMonitorHeader(ShortText(header), parsed));
    return std::string(FormatHeaderLine(parsed, static_cast<int>(length)).View());
  }
  // What DispatchInfo writes for the bytes, on a console of its own.
  std::string Body(std::uint8_t pid, const std::string& info) {
    MemoryConsole other;
    other.Out().SelectMonitorWindow(settings.Farbe_Moni_Default);
    DecodeContext otherCtx{other.Out(), settings};
    DispatchInfo(otherCtx, pid, Bytes(info));
    return other.MonitorText();
  }
  int ReplayRecords(const std::string& name) {
    replay.Close();
    ReplayReader reader;
    if (reader.Open(name) != 0) return 0;
    ReplayReader::Record r;
    int n = 0;
    while (reader.Next(r) == ReplayReader::Result::Record) ++n;
    return n;
  }
  std::uint64_t CountedFrames() const {
    std::uint64_t sum = 0;
    for (int pid = 0; pid < 256; ++pid) sum += counters[static_cast<std::uint8_t>(pid)];
    return sum;
  }

  ScratchWorkDir dir;
  MemoryConsole console;
  Settings settings;
  DecodeContext ctx{console.Out(), settings};
  HookSpeaker speaker;
  ExitRequest exit;
  MonitorLock lock;
  FaultyCalls calls;
  ReplayRecorder replay{console.Out(), exit, calls};
  PidCounters counters;
  FramePipeline pipeline{ctx, speaker, replay, counters, lock, exit};
  SpyConsumer consumer;
  FrameRecord record;
};

// ---- The steps as a table: what is recorded, counted, shown and handed on. ----

enum class Shown { Nothing, ControlLine, HeaderOnly, HeaderAndBody, HeaderBinaer };
enum class Handed { Nowhere, Capture, Broadcast };

struct StepCase {
  const char* name;
  void (*configure)(Settings&);
  std::uint8_t replayMode;
  const char* header;
  std::string info;
  int replayRecords;
  int countedPid;  // -1: nothing counted
  Shown shown;
  Handed handed;
  const std::vector<Event>* tones;
};

// Failures name the case, not its bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

void Defaults(Settings&) {}

const char* const kText = "fm DB0AA to CQ ctl UI pid F0 - 12:00:00";
const char* const kIp = "fm DB0AA to DB0BB ctl I21^ pid CC";
const char* const kNetRom = "fm DB0AA to DB0BB ctl I32 pid CF";
const char* const kBroadcast = "fm PACSAT-11 to QST-1 ctl UI pid BB";
const char* const kRelayedBroadcast = "fm PACSAT-11 to QST-1 ctl UI pid F0";
const char* const kSupervisory = "fm DB0AA to DB0BB ctl RR3";
const std::string kBinary = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abc";  // no blank or CR in the first 20 bytes

const StepCase kStepCases[] = {
    {"OnlyDataFramesDropsAFrameWithoutInformation", Defaults, 1, kText, "", 0, -1, Shown::Nothing, Handed::Nowhere,
     &kNoTones},
    {"EmptyTextFrameWithOnlyDataFramesOffShowsTheBinaerMark", [](Settings& s) { s.OnlyDataFrames = false; }, 1, kText,
     "", 1, 0xF0, Shown::HeaderBinaer, Handed::Capture, &kNoTones},
    {"ShowBCOffStillRecordsInMode2ButNothingElse",
     [](Settings& s) {
       s.ShowBC = false;
       s.BCRx = true;
     },
     2, kBroadcast, "abc", 1, -1, Shown::Nothing, Handed::Nowhere, &kNoTones},
    {"ShowBCOffAlsoDropsAConvertedBroadcast", [](Settings& s) { s.ShowBC = false; }, 2, kRelayedBroadcast, "abc", 1, -1,
     Shown::Nothing, Handed::Nowhere, &kNoTones},
    {"ShowIPOffStillRecordsButDoesNotCount", [](Settings& s) { s.ShowIP = false; }, 2, kIp, "E\x00\x14", 1, -1,
     Shown::Nothing, Handed::Nowhere, &kNoTones},
    {"ShowAXOffHidesTextFramesButCapturesThem", [](Settings& s) { s.ShowAX = false; }, 0, kText, "hello world", 0, 0xF0,
     Shown::Nothing, Handed::Capture, &kNoTones},
    {"ShowFremdPIDOffHidesOtherFramesButCapturesThem", [](Settings& s) { s.ShowFremdPID = false; }, 0, kNetRom,
     "\xFF"
     "ABC",
     0, 0xCF, Shown::Nothing, Handed::Capture, &kNoTones},
    {"ShowAXOffDoesNotHideOtherPids", [](Settings& s) { s.ShowAX = false; }, 0, kNetRom, "NODES", 0, 0xCF,
     Shown::HeaderAndBody, Handed::Capture, &kNoTones},
    {"SupervisoryFrameIsShownAlwaysButNotCountedOrCaptured",
     [](Settings& s) {
       s.ShowAX = false;
       s.ShowFremdPID = false;
       s.OnlyDataFrames = false;
     },
     2, kSupervisory, "", 1, -1, Shown::ControlLine, Handed::Nowhere, &kNoTones},
    {"ReplayMode1SkipsOtherPids", Defaults, 1, kIp, "E", 0, 0xCC, Shown::HeaderAndBody, Handed::Capture, &kNoTones},
    {"ReplayMode2SkipsTextFrames", Defaults, 2, kText, "hello world", 0, 0xF0, Shown::HeaderAndBody, Handed::Capture,
     &kNoTones},
    {"UnparsableHeaderIsDroppedBeforeTheReplay", [](Settings& s) { s.OnlyDataFrames = false; }, 2, "garbage", "x", 0,
     -1, Shown::Nothing, Handed::Nowhere, &kNoTones},
    {"HeaderSearchIncludeWithEmptyExpressionDropsAfterCounting",
     [](Settings& s) {
       s.SuchHeader = 1;
       s.SuchHeaderString = "";
     },
     1, kText, "hello world", 1, 0xF0, Shown::Nothing, Handed::Nowhere, &kNoTones},
    {"HeaderSearchExcludeWithEmptyExpressionPassesAndBeeps",
     [](Settings& s) {
       s.SuchHeader = 2;
       s.SuchHeaderString = "";
     },
     0, kText, "hello world", 0, 0xF0, Shown::HeaderAndBody, Handed::Capture, &kHeaderTones},
    {"HeaderSearchIncludeFound",
     [](Settings& s) {
       s.SuchHeader = 1;
       s.SuchHeaderString = "DB0AA";
     },
     0, kText, "hello world", 0, 0xF0, Shown::HeaderAndBody, Handed::Capture, &kHeaderTones},
    {"HeaderSearchSeesThePortPrefixAndTheDamaMark",
     [](Settings& s) {
       s.SuchHeader = 1;
       s.SuchHeaderString = "2:fm DB0AA to CQ [DAMA]";
     },
     0, "2:fm DB0AA to CQ [DAMA] ctl UI pid F0", "hello world", 0, 0xF0, Shown::HeaderAndBody, Handed::Capture,
     &kHeaderTones},
    {"HeaderSearchIsCaseSensitive",
     [](Settings& s) {
       s.SuchHeader = 1;
       s.SuchHeaderString = "db0aa";
     },
     0, kText, "hello world", 0, 0xF0, Shown::Nothing, Handed::Nowhere, &kNoTones},
    {"HeaderSearchExcludeFoundDrops",
     [](Settings& s) {
       s.SuchHeader = 2;
       s.SuchHeaderString = "DB0AA";
     },
     0, kText, "hello world", 0, 0xF0, Shown::Nothing, Handed::Nowhere, &kNoTones},
    {"HeaderSearchDoesNotHideASupervisoryFrameItPasses",
     [](Settings& s) {
       s.OnlyDataFrames = false;
       s.SuchHeader = 1;
       s.SuchHeaderString = "RR3";
     },
     0, kSupervisory, "", 0, -1, Shown::ControlLine, Handed::Nowhere, &kHeaderTones},
    {"DataSearchFindsTheLastBytes",
     [](Settings& s) {
       s.SuchData = 1;
       s.SuchDataString = "world";
     },
     0, kText, "hello world", 0, 0xF0, Shown::HeaderAndBody, Handed::Capture, &kDataTones},
    {"DataSearchFindsAnExpressionEqualToAllBytes",
     [](Settings& s) {
       s.SuchData = 1;
       s.SuchDataString = "hello world";
     },
     0, kText, "hello world", 0, 0xF0, Shown::HeaderAndBody, Handed::Capture, &kDataTones},
    {"DataSearchIncludeNotFoundDropsAfterCounting",
     [](Settings& s) {
       s.SuchData = 1;
       s.SuchDataString = "World";
     },
     0, kText, "hello world", 0, 0xF0, Shown::Nothing, Handed::Nowhere, &kNoTones},
    {"DataSearchExcludeWithEmptyExpressionDropsEveryFrame",
     [](Settings& s) {
       s.SuchData = 2;
       s.SuchDataString = "";
     },
     0, kText, "hello world", 0, 0xF0, Shown::Nothing, Handed::Nowhere, &kNoTones},
    {"DataSearchExcludeNotFoundPassesAndBeeps",
     [](Settings& s) {
       s.SuchData = 2;
       s.SuchDataString = "xyz";
     },
     0, kText, "hello world", 0, 0xF0, Shown::HeaderAndBody, Handed::Capture, &kDataTones},
    {"BothSearchesPassingSoundTheHeaderPairFirst",
     [](Settings& s) {
       s.SuchHeader = 1;
       s.SuchHeaderString = "CQ";
       s.SuchData = 1;
       s.SuchDataString = "hello";
     },
     0, kText, "hello world", 0, 0xF0, Shown::HeaderAndBody, Handed::Capture, nullptr},
    {"BeepOffPassesSilently",
     [](Settings& s) {
       s.Beep = false;
       s.SuchHeader = 1;
       s.SuchHeaderString = "CQ";
       s.SuchData = 1;
       s.SuchDataString = "hello";
     },
     0, kText, "hello world", 0, 0xF0, Shown::HeaderAndBody, Handed::Capture, &kNoTones},
    {"BinaryTextFrameWithBinaerOffShowsTheMark", Defaults, 0, kText, kBinary, 0, 0xF0, Shown::HeaderBinaer,
     Handed::Capture, &kNoTones},
    {"BinaryTextFrameWithBinaerOnShowsTheBody", [](Settings& s) { s.Binaer = true; }, 0, kText, kBinary, 0, 0xF0,
     Shown::HeaderAndBody, Handed::Capture, &kNoTones},
    {"CarriageReturnInTheFirst20BytesMakesText", Defaults, 0, kText, "ABCDEFGHIJKLMNOPQRS\rXYZ", 0, 0xF0,
     Shown::HeaderAndBody, Handed::Capture, &kNoTones},
    {"IpFrameIsDecodedWhateverItsBytes", Defaults, 0, kIp, kBinary, 0, 0xCC, Shown::HeaderAndBody, Handed::Capture,
     &kNoTones},
    {"AxBodyOffShowsTheHeaderLineOnly", [](Settings& s) { s.AxBody = false; }, 0, kText, "hello world", 0, 0xF0,
     Shown::HeaderOnly, Handed::Capture, &kNoTones},
    {"BroadcastWithBCRxOffGoesToTheCapture", [](Settings& s) { s.BCRx = false; }, 0, kBroadcast, "abc", 0, 0xBB,
     Shown::HeaderAndBody, Handed::Capture, &kNoTones},
    {"BroadcastWithBCRxOnGoesToTheReception", Defaults, 0, kBroadcast, "abc", 0, 0xBB, Shown::HeaderAndBody,
     Handed::Broadcast, &kNoTones},
    {"ConvertedBroadcastGoesToTheReception", Defaults, 0, kRelayedBroadcast, "abc", 0, 0xBB, Shown::HeaderAndBody,
     Handed::Broadcast, &kNoTones},
    {"HiddenBroadcastIsStillReceived", [](Settings& s) { s.ShowFremdPID = false; }, 0, kBroadcast, "abc", 0, 0xBB,
     Shown::Nothing, Handed::Broadcast, &kNoTones},
};

class PipelineStepTest : public PipelineTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PipelineStepTest, RecordsCountsShowsAndHandsOnAsTheStepsSay) {
  const StepCase& c = GetParam();
  c.configure(settings);
  ASSERT_EQ(replay.SetReplayMode(c.replayMode, "case.rpl"), 0);
  Feed(c.header, c.info);

  EXPECT_EQ(ReplayRecords("case.rpl"), c.replayRecords);

  if (c.countedPid < 0) {
    EXPECT_EQ(CountedFrames(), 0u);
  } else {
    EXPECT_EQ(counters[static_cast<std::uint8_t>(c.countedPid)], 1u);
    EXPECT_EQ(CountedFrames(), 1u);
  }

  const std::string text = console.MonitorText();
  switch (c.shown) {
    case Shown::Nothing: EXPECT_EQ(text, ""); break;
    case Shown::ControlLine:
    case Shown::HeaderOnly: EXPECT_EQ(text, HeaderLine(c.header, c.info.size()) + "\r\n"); break;
    case Shown::HeaderBinaer:
      EXPECT_EQ(text, HeaderLine(c.header, c.info.size()) + Cp(" \"binär\""_cp) + "\r\n");
      break;
    case Shown::HeaderAndBody: {
      FrameRecord parsed;
      ParseMonitorHeader(ShortText(c.header), parsed);
      const std::string body = Body(static_cast<std::uint8_t>(parsed.pid), c.info);
      EXPECT_EQ(text, HeaderLine(c.header, c.info.size()) + "\r\n" + body + "\r\n");
      break;
    }
  }

  if (c.handed == Handed::Nowhere) {
    EXPECT_TRUE(consumer.calls.empty());
  } else {
    ASSERT_EQ(consumer.calls.size(), 1u);
    EXPECT_EQ(consumer.calls[0].broadcast, c.handed == Handed::Broadcast);
    EXPECT_EQ(consumer.calls[0].pid, c.countedPid);
    EXPECT_EQ(consumer.calls[0].info, c.info);
  }

  EXPECT_EQ(speaker.Events(), c.tones != nullptr ? *c.tones : BothTones());
}

INSTANTIATE_TEST_SUITE_P(Steps, PipelineStepTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- How a PID F0 frame is judged text. ----

TEST_F(PipelineTest, TextTestByContentMarksOrDumpsTelemetry) {
  // A cubesat's telemetry (a CR among its first 20 bytes: text by the seed's rule), a text
  // without a blank (binary by the seed's rule).
  const std::string telemetry("\x03\x47\x26\x00\x00\x33\x00\x02\x00\x32\x00\xa9\x0d\x78\x0f\x19\x4c", 17);
  const std::string word = "NoBlankInThisTextBeaconAtAll";
  const std::string binaer = Cp(" \"binär\""_cp) + "\r\n";
  struct Case {
    std::uint8_t textTest;
    bool binaerOn;
    const std::string& info;
    std::string shown;  // after the header line
  };
  const Case cases[] = {
      {kTextTestFirstBytes, false, telemetry, "\r\n" + Body(0xF0, telemetry) + "\r\n"},
      {kTextTestFirstBytes, false, word, binaer},
      {kTextTestContent, false, telemetry, binaer},
      {kTextTestContent, false, word, "\r\n" + word + "\r\n"},
      // Binaer on: the seed's rule shows the bytes as text, the content rule as a dump.
      {kTextTestFirstBytes, true, word, "\r\n" + word + "\r\n"},
      {kTextTestContent, true, telemetry,
       "\r\n03 47 26 00 00 33 00 02   00 32 00 A9 0D 78 0F 19   .G&..3.. .2.\xA9.x..\r\n4C   L\r\n\r\n"},
  };
  for (const Case& c : cases) {
    settings.TextTest = c.textTest;
    settings.Binaer = c.binaerOn;
    console.ClearCapture();
    Feed(kText, c.info);
    EXPECT_EQ(console.MonitorText(), HeaderLine(kText, c.info.size()) + c.shown)
        << int{c.textTest} << " " << c.binaerOn << " " << c.info;
  }
}

// ---- Colours and the lock. ----

TEST_F(PipelineTest, ColoursOfHeaderLineBinaerMarkAndControlLine) {
  Feed(kText, kBinary);
  const std::string line = HeaderLine(kText, kBinary.size());
  for (std::size_t col = 1; col <= line.size(); ++col)
    ASSERT_EQ(console.CellAttr(1, static_cast<int>(col)), settings.Farbe_Header_AX25_Info) << col;
  for (std::size_t col = line.size() + 1; col <= line.size() + 8; ++col)
    EXPECT_EQ(console.CellAttr(1, static_cast<int>(col)), settings.Farbe_Header_Zusatz) << col;
  EXPECT_EQ(console.RowText(1, static_cast<int>(line.size()) + 1, static_cast<int>(line.size()) + 8),
            Cp(" \"binär\""_cp));

  settings.OnlyDataFrames = false;
  Feed(kSupervisory, "");
  EXPECT_EQ(console.CellAttr(2, 1), settings.Farbe_Header_AX25_Ctrl);
}

TEST_F(PipelineTest, TheBodyStartsInTheDefaultColour) {
  settings.Farbe_Moni_Default = 0x0A;
  Feed(kText, "hello world");
  EXPECT_EQ(console.RowText(2), "hello world");
  EXPECT_EQ(console.CellAttr(2, 1), 0x0A);
}

TEST_F(PipelineTest, TonesSoundWithoutTheLockAndTheHeaderColourIsKept) {
  settings.SuchHeader = 1;
  settings.SuchHeaderString = "CQ";
  settings.SuchData = 1;
  settings.SuchDataString = "hello";
  int tones = 0;
  speaker.onTone = [&] {
    ++tones;
    EXPECT_FALSE(lock.HeldByThisThread());
    console.Out().SetTextAttr(0x70);  // as a status redraw in between would
  };
  Feed(kText, "hello world");
  EXPECT_EQ(tones, 4);
  EXPECT_EQ(console.CellAttr(1, 1), settings.Farbe_Header_AX25_Info);
  EXPECT_FALSE(lock.HeldByThisThread());
}

TEST_F(PipelineTest, ACallerHoldingTheLockKeepsItsLevels) {
  MonitorLock::Guard outer(lock);
  Feed(kText, "hello world");
  EXPECT_EQ(lock.LevelsHeldByThisThread(), 1);
  EXPECT_EQ(counters[0xF0], 1u);
}

// ---- Failures and limits. ----

TEST_F(PipelineTest, AReplayWriteErrorEndsTheFrameAndAsksForTheExit) {
  ASSERT_EQ(replay.SetReplayMode(1, "Q.rpl"), 0);
  calls.writeError = ENOSPC;
  Feed(kText, "hello world");
  EXPECT_EQ(exit.Code(), 112);
  EXPECT_EQ(CountedFrames(), 0u);
  // The frame is not shown; the reason is.
  EXPECT_EQ(console.MonitorText(), "\r\nKann Q.rpl nicht schreiben (Datentr\x84ger voll, Fehler 112)\r\n");
  EXPECT_TRUE(consumer.calls.empty());

  calls.writeError = 0;
  Feed(kText, "hello world");  // the program is ending: nothing more happens
  EXPECT_EQ(CountedFrames(), 0u);
  EXPECT_TRUE(consumer.calls.empty());
}

TEST_F(PipelineTest, NothingHappensOnceTheExitWasAsked) {
  exit.Request(0);
  Feed(kText, "hello world");
  EXPECT_EQ(CountedFrames(), 0u);
  EXPECT_EQ(console.MonitorText(), "");
}

TEST_F(PipelineTest, MalformedFramesAreCountedAndShownOnlyWithShowBad) {
  settings.Farbe_Fehler = 0x4F;
  const std::string bytes("\x88\x98\x62", 3);
  pipeline.ProcessMalformedFrame("zu kurz", Bytes(bytes));
  EXPECT_EQ(console.MonitorText(), "");
  EXPECT_EQ(pipeline.MalformedFrames(), 1u);
  EXPECT_EQ(CountedFrames(), 0u);

  settings.ShowBad = true;
  pipeline.ProcessMalformedFrame(Cp("Rufzeichen ungültig"_cp), Bytes(bytes));
  EXPECT_EQ(console.MonitorText(),
            Cp("░░Fehlerrahmen░ Rufzeichen ungültig  Len:3\r\n88 98 62   "_cp) + "\x88\x98" + "b\r\n");
  EXPECT_EQ(console.CellAttr(console.FindRow("Fehlerrahmen"), 1), 0x4F);
  EXPECT_EQ(console.CellAttr(console.FindRow("88 98 62"), 1), 0x4F);
  EXPECT_EQ(pipeline.MalformedFrames(), 2u);
  EXPECT_TRUE(consumer.calls.empty());

  // The dump stops at 500 bytes; the length is the frame's.
  console.ClearCapture();
  pipeline.ProcessMalformedFrame("Rahmen zu lang", Bytes(std::string(700, 'x')));
  EXPECT_EQ(console.MonitorText().find(Cp("░░Fehlerrahmen░ Rahmen zu lang  Len:700\r\n78 78 "_cp)), 0u);
  const std::size_t dumpLines = (500 + 15) / 16;
  std::size_t lines = 0;
  for (char c : console.MonitorText()) lines += c == '\n';
  EXPECT_EQ(lines, 1 + dumpLines);
}

TEST_F(PipelineTest, AMalformedFramesLineTellsTheTimeItCame) {
  settings.ShowBad = true;
  const std::string bytes("\x88\x98\x62", 3);
  pipeline.ProcessMalformed(
      MalformedFrame{"zu kurz", Bytes(bytes), 1, LocalReception(LocalTime{2026, 12, 22, 9, 38, 5}), {}});
  EXPECT_EQ(console.RowText(1), Cp("░░Fehlerrahmen░ zu kurz  09:38:05 Len:3"_cp));
}

TEST_F(PipelineTest, WithoutAConsumerTheFrameIsShownAndCountedOnly) {
  pipeline.SetConsumer(nullptr);
  Feed(kText, "hello world");
  EXPECT_EQ(counters[0xF0], 1u);
  EXPECT_EQ(console.RowText(2), "hello world");
}

TEST_F(PipelineTest, AtMost500InformationBytesAreUsed) {
  settings.AxBody = false;
  const std::string info(600, 'x');
  Feed(kText, info);
  EXPECT_EQ(console.MonitorText(), HeaderLine(kText, 500) + "\r\n");
  ASSERT_EQ(consumer.calls.size(), 1u);
  EXPECT_EQ(consumer.calls[0].info.size(), 500u);
}

TEST_F(PipelineTest, ConsumerGetsTheParsedRecord) {
  Feed("2:fm DL1ABC-3 to DB0XYZ via DB0AA* ctl I21^ pid F0", "hello world");
  ASSERT_EQ(consumer.calls.size(), 1u);
  EXPECT_EQ(consumer.calls[0].fromCall, "DL1ABC-3");
  EXPECT_EQ(record.port, 2);
  EXPECT_EQ(record.viaList, "DB0AA*");
}

}  // namespace
}  // namespace qw
