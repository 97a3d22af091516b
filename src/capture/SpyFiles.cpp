#include "capture/SpyFiles.h"

namespace qw {

SpyFiles::SpyFiles(FileRoot& root, Syscalls& calls, SpyFileOptions options)
    : root_(root), calls_(calls), options_(options) {
  if (options_.handles < 1) options_.handles = 1;
  slots_.reserve(static_cast<std::size_t>(options_.handles));
  for (int i = 0; i < options_.handles; ++i) slots_.push_back(Slot{File(calls_), {}, {}, 0});
}

SpyFiles::~SpyFiles() { CloseAll(); }

int SpyFiles::Find(std::string_view name) const {
  if (byName_.empty()) return kNone;
  const auto found = byName_.find(name);
  return found == byName_.end() ? kNone : found->second;
}

bool SpyFiles::Holds(int handle, std::string_view name) const {
  return handle >= 0 && handle < static_cast<int>(slots_.size()) &&
         slots_[static_cast<std::size_t>(handle)].name == name;
}

int SpyFiles::OpenCount() const { return static_cast<int>(byName_.size()); }

int SpyFiles::TakeSlot() {
  int best = 0;
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    const Slot& slot = slots_[static_cast<std::size_t>(i)];
    if (slot.name.empty()) return i;
    if (slot.lastUse < slots_[static_cast<std::size_t>(best)].lastUse) best = i;
  }
  Close(best);
  return best;
}

int SpyFiles::Open(std::string_view name, bool create, OsCode& code) {
  code = kNoError;
  if (const int open = Find(name); open != kNone) {
    if (!create) {
      Touch(slots_[static_cast<std::size_t>(open)]);
      return open;
    }
    Close(open);
  }
  const int handle = TakeSlot();
  Slot& slot = slots_[static_cast<std::size_t>(handle)];
  const std::string_view path = root_.Path(name);
  code = create ? slot.file.Create(path) : slot.file.OpenAppend(path);
  if (code == kErrorTooManyOpenFiles && OpenCount() > 0) {
    // The system has fewer handles than the set: the other spy files make room.
    CloseAll();
    code = create ? slot.file.Create(root_.Path(name)) : slot.file.OpenAppend(root_.Path(name));
  }
  if (code != kNoError) return kNone;
  slot.name.assign(name);
  slot.buffer.clear();
  Touch(slot);
  byName_.emplace(slot.name, handle);
  return handle;
}

void SpyFiles::Report(const Slot& slot, OsCode code) { faults_->Report(FileKind::Spy, root_.Path(slot.name), code); }

bool SpyFiles::WriteBuffer(Slot& slot) {
  if (slot.buffer.empty()) return true;
  const OsCode code = slot.file.AppendWhole(slot.buffer);
  slot.buffer.clear();
  if (code != kNoError) {
    Report(slot, code);
    return false;
  }
  faults_->Recovered(FileKind::Spy);
  return true;
}

bool SpyFiles::Append(int handle, std::string_view bytes) {
  Slot& slot = slots_[static_cast<std::size_t>(handle)];
  Touch(slot);
  if (slot.buffer.size() + bytes.size() <= options_.bufferBytes) {
    if (slot.buffer.capacity() < options_.bufferBytes) slot.buffer.reserve(options_.bufferBytes);
    slot.buffer.append(bytes);
    return true;
  }
  bool ok = WriteBuffer(slot);
  if (bytes.size() <= options_.bufferBytes / 2) {
    slot.buffer.append(bytes);
    return ok;
  }
  if (const OsCode code = slot.file.AppendWhole(bytes); code != kNoError) {
    Report(slot, code);
    return false;
  }
  faults_->Recovered(FileKind::Spy);
  return ok;
}

OsCode SpyFiles::AppendNow(int handle, std::string_view bytes) {
  Slot& slot = slots_[static_cast<std::size_t>(handle)];
  Touch(slot);
  WriteBuffer(slot);
  const OsCode code = slot.file.AppendWhole(bytes);
  if (code == kNoError) faults_->Recovered(FileKind::Spy);
  return code;
}

void SpyFiles::Flush(int handle) {
  if (handle >= 0 && handle < static_cast<int>(slots_.size())) WriteBuffer(slots_[static_cast<std::size_t>(handle)]);
}

void SpyFiles::FlushAll() {
  if (byName_.empty()) return;
  for (Slot& slot : slots_) WriteBuffer(slot);
}

void SpyFiles::Close(int handle) {
  if (handle < 0 || handle >= static_cast<int>(slots_.size())) return;
  Slot& slot = slots_[static_cast<std::size_t>(handle)];
  if (slot.name.empty()) return;
  WriteBuffer(slot);
  if (const OsCode code = slot.file.Close(); code != kNoError) Report(slot, code);
  byName_.erase(slot.name);
  slot.name.clear();
}

void SpyFiles::CloseAll() {
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) Close(i);
}

}  // namespace qw
