#include "store/Sqlite.h"

namespace qw {

SqliteStatement::~SqliteStatement() {
  if (stmt_ != nullptr) sqlite3_finalize(stmt_);
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    if (stmt_ != nullptr) sqlite3_finalize(stmt_);
    stmt_ = other.stmt_;
    other.stmt_ = nullptr;
  }
  return *this;
}

std::string_view SqliteStatement::Bytes(int column) const {
  const void* data = sqlite3_column_blob(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  if (data == nullptr || size <= 0) return {};
  return std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

int SqliteConnection::Open(const std::string& path, int flags) {
  Close();
  path_ = path;
  const int code = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (code != SQLITE_OK) return code;
  sqlite3_extended_result_codes(db_, 1);
  return SQLITE_OK;
}

void SqliteConnection::Close() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

int SqliteConnection::Exec(std::string_view sql) {
  const std::string text(sql);
  return sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
}

SqliteStatement SqliteConnection::Prepare(std::string_view sql, int& code) {
  sqlite3_stmt* stmt = nullptr;
  code = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (code != SQLITE_OK) {
    if (stmt != nullptr) sqlite3_finalize(stmt);
    return SqliteStatement();
  }
  return SqliteStatement(stmt);
}

std::int64_t SqliteConnection::QueryInt(std::string_view sql, std::int64_t fallback) {
  int code = SQLITE_OK;
  SqliteStatement statement = Prepare(sql, code);
  if (!statement.Valid()) return fallback;
  if (statement.Step() != SQLITE_ROW) return fallback;
  return statement.Int(0);
}

std::string SqliteConnection::Error() const {
  std::string text = path_;
  text += ": ";
  text += db_ != nullptr ? sqlite3_errmsg(db_) : "cannot open";
  return text;
}

}  // namespace qw
