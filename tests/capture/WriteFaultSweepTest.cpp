// Every write, every close and every rename of a whole capture made to fail, one at a
// time: the second half of the demo scene (mail forwarding through the spies and the
// mail-spy capture, spy files, a PACSAT broadcast file) played into the archive that
// the first half left, with the end hooks after it. After each run:
//   - no file written earlier is damaged (each still begins with what it held, and
//     the files that only grow end with a whole line or record);
//   - every stored message is whole, and every bulletin ID recorded belongs to a
//     stored message;
//   - every index link reaches its file;
//   - a message that was not stored left its text behind (or, when nothing of it could
//     be written, was told as lost), and when anything came out other than in a run
//     without faults, the user was told.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "archive/BidStore.h"
#include "archive/BroadcastFileStore.h"
#include "archive/BroadcastRandom.h"
#include "archive/BroadcastReception.h"
#include "archive/MessageStore.h"
#include "ax25/RawFrame.h"
#include "capture/MailSpy.h"
#include "capture/SpyTable.h"
#include "demo/DemoScene.h"
#include "settings/Settings.h"
#include "support/DateTime.h"
#include "testsupport/CountingStatus.h"
#include "testsupport/LocalReception.h"
#include "testsupport/MemoryConsole.h"
#include "testsupport/NthFaultCalls.h"
#include "testsupport/TempDir.h"
#include "ui/ExitRequest.h"
#include "ui/FileFaultReport.h"
#include "ui/ProgramIdentity.h"

namespace qw {
namespace {

namespace fs = std::filesystem;
using test::NthFaultCalls;
using Files = std::map<std::string, std::string>;

LocalTime SweepDay() { return LocalTime{2026, 12, 24, 19, 30, 0}; }
std::int32_t SweepNow() { return DateToSeconds(24, 12, 26, 19, 30, 0); }

class FirstSlot : public BroadcastRandom {
 public:
  int Draw(int) override { return 1; }
};

// The capture and the archive of the program over one directory and one set of calls.
struct Capture {
  Capture(const std::string& root, Syscalls& calls)
      : bids(console.Out(), root, calls),
        store(settings, status, identity, bids, root, calls, SweepDay),
        mail(settings, store, status, exit, root, kSpySlotCount, calls, SweepNow),
        spies(settings, console.Out(), status, identity, root, kSpySlotCount, calls),
        filing(store),
        broadcasts(settings, filing, status, random, root, calls) {
    store.SetFaultReport(faults);
    mail.SetFaultReport(faults);
    spies.SetFaultReport(faults);
    broadcasts.SetFaultReport(faults);
    spies.SetObserver(&mail);
  }

  // The scene's frames [from, to), then the end hooks.
  void Play(const std::vector<FrameRecord>& frames, std::size_t from, std::size_t to) {
    mail.CleanUpTemporaryFiles();
    for (std::size_t i = from; i < to; ++i) {
      const FrameRecord& record = frames[i];
      if (record.pid == 0xBB) {
        broadcasts.ReceiveBroadcastFrame(record, record.Info());
      } else if (record.pid != NoPid) {
        spies.CaptureFrame(record, record.Info());
      }
    }
    broadcasts.SaveBcSlots();
    spies.CloseAllSpies();
    bids.CloseBidStore();
  }

  static Settings Everything() {
    Settings s;
    s.Spy = true;
    s.MailSpy = true;
    s.BCRx = true;
    s.IdxHTML = true;
    s.SystemMeldungen = false;
    return s;
  }

  Settings settings = Everything();
  MemoryConsole console;
  CountingStatus status;
  ExitRequest exit;
  ProgramIdentity identity = ProgramIdentity::Make("Quelwick", "25.7.96");
  FileFaultReport faults{console.Out(), settings};
  BidStore bids;
  MessageStore store;
  MailSpy mail;
  SpyTable spies;
  FirstSlot random;
  MessageStoreFiling filing;
  BroadcastReception broadcasts;
};

std::vector<FrameRecord> SceneFrames() {
  std::vector<FrameRecord> frames;
  const DemoScript scene = BuildDemoScene();
  for (const DemoScript::Entry& entry : scene.Entries()) {
    FrameRecord record;
    if (RawToFrameRecord(ByteView(entry.raw.data(), entry.raw.size()), entry.modulo128, LocalReception(SweepDay()),
                         record) == Ax25DecodeResult::Ok)
      frames.push_back(record);
  }
  return frames;
}

Files Snapshot(const std::string& root) {
  Files files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = test::ReadFileBytes(entry.path());
  }
  return files;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

// A stored message: BBS/<board>/<name>.Txt, not an index.
bool IsMessage(const std::string& path) {
  return StartsWith(path, "BBS/") && std::count(path.begin(), path.end(), '/') == 2 && EndsWith(path, ".Txt") &&
         !EndsWith(path, "/INDEX.TXT");
}
bool IsIndex(const std::string& path) {
  return EndsWith(path, ".HTM") || EndsWith(path, ".htm") || EndsWith(path, "INDEX.TXT") ||
         EndsWith(path, "MAIL_IDX.TXT") || EndsWith(path, "SPY_IDX.TXT");
}
bool IsKeptText(const std::string& path) {
  return (StartsWith(path, "$mspy$") && EndsWith(path, ".TXT")) || (StartsWith(path, "BBS/") && EndsWith(path, ".$DT"));
}

std::set<std::string> MessageTexts(const Files& files) {
  std::set<std::string> texts;
  for (const auto& [path, bytes] : files)
    if (IsMessage(path)) texts.insert(bytes);
  return texts;
}

std::vector<std::string> BidsOf(const std::string& store) {
  std::vector<std::string> ids;
  for (std::size_t at = 0; at + kBidRecordSize <= store.size(); at += kBidRecordSize)
    ids.push_back(store.substr(at + 1, static_cast<unsigned char>(store[at])));
  return ids;
}

// Each link of an HTML file that reaches nothing (targets percent-decoded).
std::vector<std::string> DeadLinks(const std::string& root, const std::string& path, const std::string& html) {
  std::vector<std::string> dead;
  const fs::path base = fs::path(root) / fs::path(path).parent_path();
  for (std::size_t at = html.find("HREF="); at != std::string::npos; at = html.find("HREF=", at + 1)) {
    std::size_t start = at + 5;
    const bool quoted = html[start] == '"';
    if (quoted) ++start;
    const std::size_t end = html.find_first_of(quoted ? "\"" : ">", start);
    std::string target;
    for (std::size_t i = start; i < end; ++i) {
      if (html[i] == '%' && i + 2 < end) {
        target.push_back(static_cast<char>(std::stoi(html.substr(i + 1, 2), nullptr, 16)));
        i += 2;
      } else {
        target.push_back(html[i] == '\\' ? '/' : html[i]);
      }
    }
    std::error_code ignored;
    if (!fs::exists(base / target, ignored)) dead.push_back(target);
  }
  return dead;
}

class WriteFaultSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    frames_ = SceneFrames();
    ASSERT_GT(frames_.size(), 20u);
    half_ = frames_.size() / 2;
    {
      Capture first(prior_.Path(), SystemCalls());
      first.Play(frames_, 0, half_);
    }
    before_ = Snapshot(prior_.Path());
    NthFaultCalls counting;
    test::TempDir clean;
    fs::copy(prior_.Path(), clean.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    {
      Capture second(clean.Path(), counting);
      second.Play(frames_, half_, frames_.size());
      ASSERT_EQ(second.faults.LinesWritten(), 0);
    }
    clean_ = Snapshot(clean.Path());
    for (NthFaultCalls::Kind kind :
         {NthFaultCalls::Kind::Write, NthFaultCalls::Kind::Close, NthFaultCalls::Kind::Rename})
      counts_[static_cast<std::size_t>(kind)] = counting.Count(kind);
  }

  // One run with the n-th call of `kind` failing; every check above.
  void RunWithFault(NthFaultCalls::Kind kind, int n, int error) {
    SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(kind) << ", call " << n << ", errno " << error);
    test::TempDir work;
    fs::copy(prior_.Path(), work.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    NthFaultCalls calls(kind, n, error);
    int told = 0;
    std::size_t toldLost = 0;
    {
      Capture second(work.Path(), calls);
      second.Play(frames_, half_, frames_.size());
      told = second.faults.LinesWritten();
      for (const std::string& line : second.console.MonitorLines())
        toldLost += line.find("Nachricht verloren") != std::string::npos ? 1 : 0;
      EXPECT_FALSE(second.exit.Requested());
    }
    ASSERT_TRUE(calls.Failed());
    const Files after = Snapshot(work.Path());

    // Nothing written earlier is damaged; what only grows ends whole.
    for (const auto& [path, bytes] : before_) {
      if (EndsWith(path, ".$DT") || EndsWith(path, ".$WR")) continue;  // a reception's, taken up again
      ASSERT_EQ(after.count(path), 1u) << path;
      EXPECT_TRUE(StartsWith(after.at(path), bytes)) << path;
    }
    for (const auto& [path, bytes] : after) {
      if (IsIndex(path)) {
        EXPECT_TRUE(bytes.empty() || EndsWith(bytes, "\r\n")) << path;
      }
      if (EndsWith(path, ".HTM") || EndsWith(path, ".htm")) {
        EXPECT_EQ(DeadLinks(work.Path(), path, bytes), std::vector<std::string>{}) << path;
      }
    }
    const std::string bidStore = after.count("BBS/BID.MON") != 0 ? after.at("BBS/BID.MON") : std::string();
    EXPECT_EQ(bidStore.size() % kBidRecordSize, 0u);

    // Stored messages are whole; a recorded ID belongs to one of them.
    const std::set<std::string> cleanTexts = MessageTexts(clean_);
    const std::set<std::string> texts = MessageTexts(after);
    for (const std::string& text : texts) EXPECT_EQ(cleanTexts.count(text), 1u) << text.substr(0, 200);
    for (const std::string& id : BidsOf(bidStore)) {
      const bool stored = std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
        return text.find("X-BBS-BID: " + id + "\r\n") != std::string::npos ||
               text.find("X-BBS-BID: " + id) != std::string::npos;
      });
      EXPECT_TRUE(stored) << "ID " << id << " recorded for a message that is not stored";
    }

    // What is missing was kept (a kept text holds something) or told as lost, and the
    // user was told of any difference.
    std::size_t missing = 0;
    for (const std::string& text : cleanTexts) missing += texts.count(text) == 0 ? 1 : 0;
    std::size_t kept = 0;
    for (const auto& [path, bytes] : after) {
      if (!IsKeptText(path)) continue;
      ++kept;
      EXPECT_FALSE(bytes.empty()) << path;
    }
    EXPECT_LE(missing, kept + toldLost);
    if (after != clean_) {
      EXPECT_GT(told, 0) << "files differ from a run without faults, and nobody was told";
    }
  }

  std::vector<FrameRecord> frames_;
  std::size_t half_ = 0;
  test::TempDir prior_;
  Files before_;
  Files clean_;
  int counts_[3] = {0, 0, 0};
};

// The three errors take turns over the calls, so each kind of call meets each of them.
constexpr int kErrors[] = {ENOSPC, EIO, EACCES};

TEST_F(WriteFaultSweep, EveryWriteFails) {
  const int count = counts_[static_cast<std::size_t>(NthFaultCalls::Kind::Write)];
  ASSERT_GT(count, 50);
  for (int n = 1; n <= count && !HasFatalFailure(); ++n) RunWithFault(NthFaultCalls::Kind::Write, n, kErrors[n % 3]);
}

TEST_F(WriteFaultSweep, EveryCloseFails) {
  const int count = counts_[static_cast<std::size_t>(NthFaultCalls::Kind::Close)];
  ASSERT_GT(count, 20);
  for (int n = 1; n <= count && !HasFatalFailure(); ++n) RunWithFault(NthFaultCalls::Kind::Close, n, kErrors[n % 3]);
}

TEST_F(WriteFaultSweep, EveryRenameFails) {
  const int count = counts_[static_cast<std::size_t>(NthFaultCalls::Kind::Rename)];
  ASSERT_GT(count, 2);
  for (int n = 1; n <= count && !HasFatalFailure(); ++n) RunWithFault(NthFaultCalls::Kind::Rename, n, kErrors[n % 3]);
}

}  // namespace
}  // namespace qw
