#include "link/PipeError.h"

#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {

ShortText PipeErrorMessage(OsCode code) {
  ShortText message("Fehler: ");
  if (code == kErrorPipeBusy)
    message += "Pipe ist andersweitig beschäftigt"_cp;
  else if (code == kErrorPipeNotConnected)
    message += "Pipe wurde vom Server (GP/2 bzw. FlexPacket/2) abgehängt"_cp;
  message += " (";
  message += WordToText(code);
  message += ")";
  return message;
}

void ReportPipeError(StatusDisplay& status, OsCode code) { status.ShowPauseMessage(PipeErrorMessage(code)); }

}  // namespace qw
