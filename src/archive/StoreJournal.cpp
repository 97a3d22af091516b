#include "archive/StoreJournal.h"

#include "checksum/Crc16.h"
#include "platform/File.h"

namespace qw {
namespace {

constexpr std::string_view kMagic = "QWJ1";
constexpr std::uint16_t kCrcSeed = 0x4A31;
// No record is longer: its texts are ShortTexts and two paths.
constexpr std::size_t kMaxRecord = 16 * 1024;

void PutNumber(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

void PutText(std::string& out, std::string_view text) {
  PutNumber(out, text.size(), 2);
  out.append(text);
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool Number(std::uint64_t& value, int bytes) {
    if (bytes_.size() - at_ < static_cast<std::size_t>(bytes)) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t{static_cast<std::uint8_t>(bytes_[at_++])} << (8 * i);
    return true;
  }
  template <typename T>
  bool Signed(T& value, int bytes) {
    std::uint64_t raw = 0;
    if (!Number(raw, bytes)) return false;
    value = static_cast<T>(raw);
    return true;
  }
  bool Text(std::string_view& text) {
    std::uint64_t length = 0;
    if (!Number(length, 2) || bytes_.size() - at_ < length) return false;
    text = bytes_.substr(at_, length);
    at_ += length;
    return true;
  }
  bool Text(ShortText& text) {
    std::string_view view;
    if (!Text(view) || view.size() > ShortText::kCapacity) return false;
    text.Assign(view);
    return true;
  }
  bool Text(std::string& text) {
    std::string_view view;
    if (!Text(view)) return false;
    text.assign(view);
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::string StoreJournal::Encode(const StoreJournalEntry& e) {
  std::string out(kMagic);
  PutText(out, e.newsPath);
  PutText(out, e.target);
  PutNumber(out, static_cast<std::uint64_t>(e.newsSize), 8);
  PutText(out, e.boardDir.View());
  PutNumber(out, e.day.year, 2);
  for (const std::uint8_t part : {e.day.month, e.day.day, e.day.hour, e.day.minute, e.day.second})
    PutNumber(out, part, 1);
  PutNumber(out, e.html ? 1 : 0, 1);
  const MessageHeader& h = e.header;
  for (const ShortText* text : {&h.destination, &h.source, &h.title, &h.atBbs, &h.bid, &h.storedName})
    PutText(out, text->View());
  for (const std::int32_t number : {h.fileSize, h.storeCounter, h.fileNumber})
    PutNumber(out, static_cast<std::uint32_t>(number), 4);
  const std::uint16_t crc = Crc16(kCrcSeed, ByteView(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()));
  PutNumber(out, crc, 2);
  return out;
}

bool StoreJournal::Decode(std::string_view bytes, StoreJournalEntry& e) {
  if (bytes.size() < kMagic.size() + 2 || bytes.substr(0, kMagic.size()) != kMagic) return false;
  const std::string_view body = bytes.substr(0, bytes.size() - 2);
  std::uint64_t crc = 0;
  Reader tail(bytes.substr(bytes.size() - 2));
  if (!tail.Number(crc, 2) ||
      crc != Crc16(kCrcSeed, ByteView(reinterpret_cast<const std::uint8_t*>(body.data()), body.size())))
    return false;
  Reader r(body.substr(kMagic.size()));
  std::uint64_t html = 0;
  MessageHeader& h = e.header;
  h = MessageHeader();
  bool ok = r.Text(e.newsPath) && r.Text(e.target) && r.Signed(e.newsSize, 8) && r.Text(e.boardDir) &&
            r.Signed(e.day.year, 2) && r.Signed(e.day.month, 1) && r.Signed(e.day.day, 1) && r.Signed(e.day.hour, 1) &&
            r.Signed(e.day.minute, 1) && r.Signed(e.day.second, 1) && r.Number(html, 1);
  for (ShortText* text : {&h.destination, &h.source, &h.title, &h.atBbs, &h.bid, &h.storedName})
    ok = ok && r.Text(*text);
  for (std::int32_t* number : {&h.fileSize, &h.storeCounter, &h.fileNumber}) ok = ok && r.Signed(*number, 4);
  e.html = html != 0;
  return ok && r.AtEnd();
}

OsCode StoreJournal::Begin(const StoreJournalEntry& entry) {
  const std::string record = Encode(entry);
  File file(calls_);
  OsCode code = file.Create(path_);
  written_ = true;
  if (code == kNoError) code = file.WriteAll(record);
  const OsCode closed = file.Close();
  if (code == kNoError) code = closed;
  // A record that did not go in whole is no record (its check sum tells); the file
  // goes, so that nothing half written stands there.
  if (code != kNoError) End();
  return code;
}

void StoreJournal::End() {
  if (!written_) return;
  DeleteFile(path_, calls_);
  written_ = false;
}

bool StoreJournal::Read(StoreJournalEntry& entry) {
  std::string bytes;
  const OsCode code = ReadWholeFile(path_, kMaxRecord, bytes, calls_);
  // Anything of that name is the journal's, to be removed by End; only a whole record
  // is a record.
  if (code != kErrorFileNotFound && code != kErrorPathNotFound) written_ = true;
  return code == kNoError && Decode(bytes, entry);
}

}  // namespace qw
