#include "store/StoreSchema.h"

namespace qw {
namespace {

// Version 1. Times are milliseconds since 1970 UTC, minutes are minutes since then.
// SQLite's auto_vacuum = INCREMENTAL is set before this step on a new file (it cannot
// be switched on later without a full VACUUM).
const SchemaStep kVersion1{
    1,
    {
        R"(CREATE TABLE frames(
             id INTEGER PRIMARY KEY,
             time INTEGER NOT NULL,
             receiver TEXT NOT NULL,
             port INTEGER NOT NULL,
             remote INTEGER NOT NULL DEFAULT 0,
             src TEXT, src_call TEXT, dst TEXT, dst_call TEXT, via TEXT,
             kind TEXT, ns INTEGER, nr INTEGER, modulo INTEGER NOT NULL DEFAULT 8, pid INTEGER,
             protocol TEXT, len INTEGER NOT NULL,
             raw BLOB, info BLOB, header BLOB, malformed TEXT,
             decoded TEXT NOT NULL))",
        "CREATE INDEX frames_time ON frames(time)",
        "CREATE INDEX frames_src ON frames(src_call, time)",
        "CREATE INDEX frames_dst ON frames(dst_call, time)",
        R"(CREATE TABLE receptions(
             frame INTEGER NOT NULL, receiver TEXT NOT NULL, port INTEGER NOT NULL,
             time INTEGER NOT NULL, level REAL,
             PRIMARY KEY(frame, receiver, port)) WITHOUT ROWID)",
        R"(CREATE TABLE stations(
             call TEXT NOT NULL, port INTEGER NOT NULL,
             first INTEGER NOT NULL, last INTEGER NOT NULL, frames INTEGER NOT NULL, bytes INTEGER NOT NULL,
             PRIMARY KEY(call, port)) WITHOUT ROWID)",
        "CREATE INDEX stations_last ON stations(last)",
        R"(CREATE TABLE positions(
             frame INTEGER PRIMARY KEY, call TEXT NOT NULL, time INTEGER NOT NULL,
             lat REAL NOT NULL, lon REAL NOT NULL))",
        "CREATE INDEX positions_call ON positions(call, time)",
        R"(CREATE TABLE links(
             port INTEGER NOT NULL, a TEXT NOT NULL, b TEXT NOT NULL,
             first INTEGER NOT NULL, last INTEGER NOT NULL, first_frame INTEGER NOT NULL, last_frame INTEGER NOT NULL,
             frames INTEGER NOT NULL, bytes INTEGER NOT NULL, retransmissions INTEGER NOT NULL,
             PRIMARY KEY(port, a, b)) WITHOUT ROWID)",
        "CREATE INDEX links_last ON links(last)",
        R"(CREATE TABLE aprs_messages(
             frame INTEGER PRIMARY KEY, time INTEGER NOT NULL, src TEXT NOT NULL, addressee TEXT NOT NULL,
             text TEXT NOT NULL, number TEXT, kind TEXT NOT NULL))",
        "CREATE INDEX aprs_messages_addressee ON aprs_messages(addressee, time)",
        R"(CREATE TABLE load(
             minute INTEGER NOT NULL, receiver TEXT NOT NULL, port INTEGER NOT NULL,
             frames INTEGER NOT NULL, bytes INTEGER NOT NULL, airtime_ms INTEGER NOT NULL,
             PRIMARY KEY(minute, receiver, port)) WITHOUT ROWID)",
    },
    {
        R"(CREATE TABLE frames(
             id BIGINT PRIMARY KEY,
             time BIGINT NOT NULL,
             receiver TEXT NOT NULL,
             port BIGINT NOT NULL,
             remote BIGINT NOT NULL DEFAULT 0,
             src TEXT, src_call TEXT, dst TEXT, dst_call TEXT, via TEXT,
             kind TEXT, ns BIGINT, nr BIGINT, modulo BIGINT NOT NULL DEFAULT 8, pid BIGINT,
             protocol TEXT, len BIGINT NOT NULL,
             raw BYTEA, info BYTEA, header BYTEA, malformed TEXT,
             decoded TEXT NOT NULL))",
        "CREATE SEQUENCE frames_id",
        "CREATE INDEX frames_time ON frames(time)",
        "CREATE INDEX frames_src ON frames(src_call, time)",
        "CREATE INDEX frames_dst ON frames(dst_call, time)",
        R"(CREATE TABLE receptions(
             frame BIGINT NOT NULL, receiver TEXT NOT NULL, port BIGINT NOT NULL,
             time BIGINT NOT NULL, level DOUBLE PRECISION,
             PRIMARY KEY(frame, receiver, port)))",
        R"(CREATE TABLE stations(
             call TEXT NOT NULL, port BIGINT NOT NULL,
             first BIGINT NOT NULL, last BIGINT NOT NULL, frames BIGINT NOT NULL, bytes BIGINT NOT NULL,
             PRIMARY KEY(call, port)))",
        "CREATE INDEX stations_last ON stations(last)",
        R"(CREATE TABLE positions(
             frame BIGINT PRIMARY KEY, call TEXT NOT NULL, time BIGINT NOT NULL,
             lat DOUBLE PRECISION NOT NULL, lon DOUBLE PRECISION NOT NULL))",
        "CREATE INDEX positions_call ON positions(call, time)",
        R"(CREATE TABLE links(
             port BIGINT NOT NULL, a TEXT NOT NULL, b TEXT NOT NULL,
             first BIGINT NOT NULL, last BIGINT NOT NULL, first_frame BIGINT NOT NULL, last_frame BIGINT NOT NULL,
             frames BIGINT NOT NULL, bytes BIGINT NOT NULL, retransmissions BIGINT NOT NULL,
             PRIMARY KEY(port, a, b)))",
        "CREATE INDEX links_last ON links(last)",
        R"(CREATE TABLE aprs_messages(
             frame BIGINT PRIMARY KEY, time BIGINT NOT NULL, src TEXT NOT NULL, addressee TEXT NOT NULL,
             text TEXT NOT NULL, number TEXT, kind TEXT NOT NULL))",
        "CREATE INDEX aprs_messages_addressee ON aprs_messages(addressee, time)",
        R"(CREATE TABLE load(
             minute BIGINT NOT NULL, receiver TEXT NOT NULL, port BIGINT NOT NULL,
             frames BIGINT NOT NULL, bytes BIGINT NOT NULL, airtime_ms BIGINT NOT NULL,
             PRIMARY KEY(minute, receiver, port)))",
        // What the frames take, kept as they are written and deleted (the server's files
        // do not shrink when rows go): what StoreMaxMB holds.
        "CREATE TABLE store_usage(bytes BIGINT NOT NULL)",
        "INSERT INTO store_usage VALUES(0)",
    },
};

}  // namespace

const StoreSchema& CurrentStoreSchema() {
  static const StoreSchema schema{{kVersion1}};
  return schema;
}

}  // namespace qw
