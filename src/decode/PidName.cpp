#include "decode/PidName.h"

#include "support/Numbers.h"

namespace qw {

ShortText PidName(int pid) {
  for (const PidNameEntry& entry : kPidNames)
    if (entry.pid == pid) return ShortText(entry.name);
  return ShortText(" Typ:") + LongToText(pid);
}

}  // namespace qw
