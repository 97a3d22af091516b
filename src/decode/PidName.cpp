#include "decode/PidName.h"

#include "support/Numbers.h"

namespace qw {

ShortText PidName(int pid) {
  ShortText name;
  AppendPidName(name, pid);
  return name;
}

void AppendPidName(ShortText& text, int pid) {
  for (const PidNameEntry& entry : kPidNames) {
    if (entry.pid == pid) {
      text += entry.name;
      return;
    }
  }
  text += " Typ:";
  AppendLong(text, pid);
}

}  // namespace qw
