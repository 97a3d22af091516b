#include "ui/FileFaultReport.h"

#include <string>

#include "support/Numbers.h"

namespace qw {

std::string FileFaultReport::Line(std::string_view path, OsCode code, std::string_view note) {
  std::string line("Kann ");
  line.append(path);
  line.append(" nicht schreiben (");
  line.append(OsCodeText(code));
  line.append(", Fehler ");
  line.append(WordToText(code).View());
  line.append(")");
  if (!note.empty()) {
    line.append(", ");
    line.append(note);
  }
  return line;
}

void FileFaultReport::Report(FileKind kind, std::string_view path, OsCode code, std::string_view note) {
  OsCode& told = told_[static_cast<std::size_t>(kind)];
  if (code == kNoError || told != kNoError) return;
  told = code;
  ++lines_;
  if (out_ == nullptr) return;
  const std::uint8_t attr = out_->TextAttr();
  if (out_->CursorColumn() != 1) out_->LineEnd();
  out_->SetTextAttr(settings_->Farbe_Systemmeldung);
  const std::string line = Line(path, code, note);
  out_->Write(line);
  out_->LineEnd();
  out_->SetTextAttr(attr);
}

}  // namespace qw
