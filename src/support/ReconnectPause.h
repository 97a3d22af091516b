#pragma once
// The pause before each reconnect attempt of a client whose peer went away (a KISS TNC,
// an MQTT broker): the first, then doubled each time up to the longest.

namespace qw {

class ReconnectPause {
 public:
  ReconnectPause(int firstMs, int longestMs) : first_(firstMs), longest_(longestMs) {}
  int Next() {
    next_ = next_ == 0 ? first_ : (next_ > longest_ / 2 ? longest_ : next_ * 2);
    if (next_ > longest_) next_ = longest_;
    return next_;
  }
  void Reset() { next_ = 0; }
  int LongestMs() const { return longest_; }

 private:
  int first_;
  int longest_;
  int next_ = 0;
};

}  // namespace qw
