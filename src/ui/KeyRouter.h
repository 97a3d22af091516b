#pragma once
// KeyRouter: one thread reads the keyboard. That is the main thread's key loop; the
// first NextKey call makes its thread the key thread. A pause message shown on another
// thread (the reader reporting a pipe error) cannot read the keyboard itself: while it
// waits, every key the key loop reads is handed to it instead of to the key commands.
// A pause message shown on the key thread (inside a key command) reads the keyboard
// directly, as does anything before the key loop has started.
//
// The router's own mutex is a leaf lock: it is never held while waiting for the
// keyboard or while taking the monitor lock. Callers wait for keys without holding the
// monitor lock.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/Keyboard.h"

namespace qw {

class KeyRouter {
 public:
  static constexpr int kNoKey = -1;   // the time ran out
  static constexpr int kClosed = -2;  // no key will come: the router was shut down or the keys ended

  explicit KeyRouter(KeySource& keys) : keys_(keys) {}

  // Makes the calling thread the key thread (NextKey does so too). The main thread calls
  // it before it starts the reader, so that a message the reader shows at once does not
  // read the keyboard beside the key loop.
  void ClaimKeyThread();

  // The key loop: waits up to `timeoutMs` for a key meant for the key commands and
  // returns its byte, or kNoKey (nothing came, or it went to a waiting message), or
  // kClosed (shut down, or the key source has ended).
  int NextKey(int timeoutMs);
  // The second byte of an extended key, read on the key thread: the byte, kNoKey or kClosed.
  int ReadFollowingByte(int timeoutMs);
  // A pause message's wait for keys, on any thread, for its whole lifetime: from its
  // construction to its end every key the key loop reads is the message's.
  class MessageWait {
   public:
    explicit MessageWait(KeyRouter& router);
    ~MessageWait();
    MessageWait(const MessageWait&) = delete;
    MessageWait& operator=(const MessageWait&) = delete;
    // Waits up to `timeoutMs` for a key: the byte, kNoKey or kClosed.
    int NextKey(int timeoutMs);
    // True when the message reads the keyboard itself, on the key thread (the key
    // loop is held meanwhile).
    bool OnKeyThread() const { return direct_; }

   private:
    KeyRouter& router_;
    bool direct_;
  };

  // Ends every wait at once, now and later (kClosed); called when the program ends so
  // that a reader waiting at a message can be joined.
  void Shutdown();
  bool IsShutDown() const;
  // Pause messages waiting on threads other than the key thread.
  int MessagesWaiting() const;

 private:
  int ReadDirect(int timeoutMs);
  int WaitHanded(int timeoutMs);

  KeySource& keys_;
  mutable std::mutex mutex_;
  std::condition_variable handed_;
  std::deque<int> handedKeys_;
  int waiters_ = 0;
  bool shutDown_ = false;
  bool keyThreadKnown_ = false;
  std::thread::id keyThread_;
};

}  // namespace qw
