#pragma once
// Where the broadcast reception files a completed broadcast file: the archive's message
// store in the program (MessageStoreFiling), a recording fake in tests.

#include "archive/MessageStore.h"
#include "decode/MessageHeader.h"
#include "support/ShortText.h"

namespace qw {

class BroadcastFileStore {
 public:
  virtual ~BroadcastFileStore() = default;
  // As MessageStore::StoreMessage: files baseName + ".$DT" with `header`, the sending
  // station as `receiver`; deletes the ".$DT" and ".$WR" files in either case; false
  // when the bulletin ID was known.
  virtual bool StoreMessage(const ShortText& baseName, const ShortText& receiver, MessageHeader& header) = 0;
};

class MessageStoreFiling : public BroadcastFileStore {
 public:
  explicit MessageStoreFiling(MessageStore& store) : store_(store) {}
  bool StoreMessage(const ShortText& baseName, const ShortText& receiver, MessageHeader& header) override {
    return store_.StoreMessage(baseName, receiver, header);
  }

 private:
  MessageStore& store_;
};

}  // namespace qw
