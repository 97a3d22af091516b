#pragma once
// A thin RAII layer over libsqlite3: a connection, and prepared statements that are
// kept and reused (reset and bound again for every row). Errors come back as the
// SQLite result code with the connection's message; nothing throws.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace qw {

class SqliteStatement {
 public:
  SqliteStatement() = default;
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool Valid() const { return stmt_ != nullptr; }
  // Parameters count from 1.
  void Bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
  void Bind(int index, double value) { sqlite3_bind_double(stmt_, index, value); }
  void BindText(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void BindBlob(int index, std::string_view bytes) {
    sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  void BindNull(int index) { sqlite3_bind_null(stmt_, index); }
  // Text, or NULL when empty.
  void BindTextOrNull(int index, std::string_view text) {
    if (text.empty())
      BindNull(index);
    else
      BindText(index, text);
  }
  // A number, or NULL when negative.
  void BindOrNull(int index, std::int64_t value) {
    if (value < 0)
      BindNull(index);
    else
      Bind(index, value);
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return sqlite3_step(stmt_); }
  // Ready for the next row: reset, bindings cleared.
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  double Double(int column) const { return sqlite3_column_double(stmt_, column); }
  bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  // Text or blob bytes, valid until the next Step or Reset.
  std::string_view Bytes(int column) const;

 private:
  friend class SqliteConnection;
  explicit SqliteStatement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  sqlite3_stmt* stmt_ = nullptr;
};

class SqliteConnection {
 public:
  SqliteConnection() = default;
  ~SqliteConnection() { Close(); }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // SQLITE_OK, or the code with Error() saying why. `flags` as for sqlite3_open_v2.
  int Open(const std::string& path, int flags);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }

  // Runs statements without results; SQLITE_OK or the code.
  int Exec(std::string_view sql);
  // A statement, or an invalid one with the code in `code`.
  SqliteStatement Prepare(std::string_view sql, int& code);
  // The single integer a query gives (e.g. a PRAGMA), or `fallback`.
  std::int64_t QueryInt(std::string_view sql, std::int64_t fallback = -1);

  // The last error's text, with the file's name.
  std::string Error() const;
  sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::string path_;
};

// A result code that a retry may get past (another program holds the lock).
inline bool IsSqliteBusy(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace qw
