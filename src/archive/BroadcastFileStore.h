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
  // station as `receiver`; deletes the ".$DT" and ".$WR" files unless it failed.
  virtual StoreResult StoreMessage(const ShortText& baseName, const ShortText& receiver, MessageHeader& header) = 0;
  // What kept the last message that failed from being stored.
  virtual const StoreFault& LastFault() const = 0;
  // As MessageStore::KnowsBulletin: StoreMessage would only delete the temporary files.
  virtual bool KnowsBulletin(const MessageHeader& header) = 0;
};

class MessageStoreFiling : public BroadcastFileStore {
 public:
  explicit MessageStoreFiling(MessageStore& store) : store_(store) {}
  StoreResult StoreMessage(const ShortText& baseName, const ShortText& receiver, MessageHeader& header) override {
    return store_.StoreMessage(baseName, receiver, header);
  }
  const StoreFault& LastFault() const override { return store_.LastFault(); }
  bool KnowsBulletin(const MessageHeader& header) override { return store_.KnowsBulletin(header.bid); }

 private:
  MessageStore& store_;
};

}  // namespace qw
