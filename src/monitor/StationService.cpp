#include "monitor/StationService.h"

namespace qw {

void StationService::Ready() {
  notify_.Ready();
  notify_.Status("receiving");
}

void StationService::Reload() {
  notify_.Reloading();
  if (output_ != nullptr) output_->Reopen();
  notify_.Ready();
}

}  // namespace qw
