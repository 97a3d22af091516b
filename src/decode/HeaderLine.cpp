#include "decode/HeaderLine.h"

#include "decode/PidName.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {

void AppendShownControlText(ShortText& text, const FrameRecord& record) {
  text += record.controlText;
  if (record.dama) text += 'D';
  if (record.pidConverted) text.Append(kPidConversionMark);
}

ShortText ShownControlText(const FrameRecord& record) {
  ShortText text;
  AppendShownControlText(text, record);
  return text;
}

ShortText FormatHeaderLine(const FrameRecord& record, int infoLength) {
  // A frame another receiver heard starts with that receiver's name, as a port would.
  ShortText line;
  if (!record.receiver.Empty()) {
    line += record.receiver;
    line += ':';
  }
  line += "░░AX25░"_cp;
  if (record.port > 1) {
    AppendDecimal(line, record.port);
    line += "░"_cp;
  }
  line += record.fromCall;
  line += "»"_cp;
  line += record.toCall;
  if (!record.viaList.Empty()) {
    line.Append(" (");
    line += record.viaList;
    line.Append(")");
  }
  line.Append(" ");
  AppendShownControlText(line, record);
  if (record.pid >= 0) {
    line.Append(" ");
    AppendPidName(line, record.pid);
  }
  line.Append("  ");
  line += record.trailer;
  line.Append(" Len:");
  AppendLong(line, infoLength);
  return line;
}

}  // namespace qw
