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
  // Where the frame came from, named: the name of its port (a named source), the
  // receiver that heard it (from another Quelwick), both ("2m/site1"), then a colon.
  ShortText line;
  if (!record.portName.Empty() || !record.receiver.Empty()) {
    line += record.portName;
    if (!record.portName.Empty() && !record.receiver.Empty()) line += '/';
    line += record.receiver;
    line += ':';
  }
  line += "░░AX25░"_cp;
  // One digit, as in the header text: a port above 9 is shown as 9.
  if (record.port > 1) {
    line += static_cast<char>('0' + (record.port > 9 ? 9 : record.port));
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
