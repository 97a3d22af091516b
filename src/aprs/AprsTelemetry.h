#pragma once
// APRS telemetry: the T# report (sequence, five analog values, eight bits; values may
// be decimal, negative or missing) and the PARM./UNIT./EQNS./BITS. messages that name,
// scale and title a station's channels.

#include "aprs/AprsResult.h"
#include "support/ByteView.h"

namespace qw {

// `info` starts with "T#".
void ReadAprsTelemetryReport(ByteView info, AprsResult& result);

// Reads a definition message text (after the addressee); false when the text is none.
bool ReadAprsTelemetryDefinition(ByteView text, AprsResult& result);

// Copies the part of `from` that a definition message of `kind` ('P', 'U', 'E', 'B') set.
void MergeAprsTelemetryDefinition(const AprsTelemetryDefinition& from, char kind, AprsTelemetryDefinition& into);

// Fills telemetry.scaled and the station's labels from `definition`.
void ScaleAprsTelemetry(AprsTelemetry& telemetry, const AprsTelemetryDefinition& definition);

}  // namespace qw
