#pragma once
// The message a failed monitor pipe read shows (both terminal programs' readers):
// "Fehler: " + the text for the code + " (" + the code in decimal + ")". Only 231 and
// 233 have a text; for any other code two blanks stand between colon and parenthesis.

#include "platform/OsCodes.h"
#include "support/ShortText.h"
#include "ui/StatusDisplay.h"

namespace qw {

ShortText PipeErrorMessage(OsCode code);

// Shows the message in the status area and waits for the space bar (StatusDisplay).
void ReportPipeError(StatusDisplay& status, OsCode code);

}  // namespace qw
