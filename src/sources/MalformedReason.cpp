#include "sources/MalformedReason.h"

namespace qw {

std::string_view MalformedReason(Ax25DecodeResult result) {
  switch (result) {
    case Ax25DecodeResult::Ok: break;
    case Ax25DecodeResult::TooShort: return "zu kurz";
    case Ax25DecodeResult::MissingSource: return "Absender fehlt";
    case Ax25DecodeResult::AddressNotEnded: return "Adressfeld endet nicht";
    case Ax25DecodeResult::TooManyDigipeaters: return "mehr als 8 Digipeater";
    case Ax25DecodeResult::BadCallsign: return "Rufzeichen ungültig"_cp;
    case Ax25DecodeResult::MissingControl: return "Kontrollfeld fehlt";
    case Ax25DecodeResult::MissingPid: return "PID fehlt";
  }
  return "";
}

std::string_view MalformedReason(KissDecoder::DropReason reason) {
  switch (reason) {
    case KissDecoder::DropReason::TooLong: return kFrameTooLong;
    case KissDecoder::DropReason::BadEscape: return "KISS-Escape fehlerhaft";
  }
  return "";
}

}  // namespace qw
