#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

#include "hostfiles/record_kind.h"
#include "hostfiles/routine_context.h"

namespace hostfiles {

// Quillon's family of record routines. Each opens folder + fileName (exclusive unless
// said otherwise), does its work and closes the file within the one call; a file that
// another program holds is waited for as the context's policy says. A failure shows the
// routine's own message through the context's prompts and the routine returns as
// described; nothing is thrown to the caller. A load whose file is there but cannot be
// opened or read is also told to the context's notes as a failure: a run must not take
// it for a file that is not there, which reads as empty.
//
// The caller owns the buffers. A single-record buffer is bufferLength(kind) bytes; a
// table holds entries 0..last of recordLength(kind) bytes each (entry 0 is not a data
// record, and the table's size sets its limit). Indexes are data indexes: index i is
// the file's record i + 1; index 0 is the header record.

// Loads a counted file whole into a table (user name, category). Returns the count of
// entries loaded; 0 when the header reads 0 or on a failure (a count past the table's
// last entry loads what fits, then fails with error 9). An absent file reads as empty.
int loadfile(RoutineContext& context, std::string_view fileName,
             const std::filesystem::path& folder, RecordKind kind, std::span<char> table);

// The same for the bookkeeping tables (month book, year totals, bank totals), opened so
// that others may read meanwhile but not write.
int LOADFILE1(RoutineContext& context, std::string_view fileName,
              const std::filesystem::path& folder, RecordKind kind, std::span<char> table);

// Makes sure a year file (year totals, bank totals) has its header " 13  " and thirteen
// records: when its header reads 0, the file is made whole with the header and
// `zeroEntry` (one all-zero record) as indexes 1 to 13 before it takes its name; a file
// whose header counts records it does not have gets the missing ones as `zeroEntry`.
void yearfiletest(RoutineContext& context, std::string_view fileName,
                  const std::filesystem::path& folder, RecordKind kind,
                  std::span<const char> zeroEntry);

// Reads the record with `index` into `buffer` (the month book header kind: its first 15
// bytes). Returns whether the read succeeded; on failure the buffer is unchanged, and a
// caller must not write it back as that record.
bool loadonea(RoutineContext& context, std::string_view fileName,
              const std::filesystem::path& folder, RecordKind kind, int index,
              std::span<char> buffer);
bool loadoneN(RoutineContext& context, std::string_view fileName,
              const std::filesystem::path& folder, RecordKind kind, int index,
              std::span<char> buffer);

// loadoneN that also tells a record that is not there (no file, or past its end) from a
// file that is there but could not be read (its failure noted for the run).
enum class RecordLoad { read, notThere, failed };
RecordLoad loadoneNTelling(RoutineContext& context, std::string_view fileName,
                           const std::filesystem::path& folder, RecordKind kind, int index,
                           std::span<char> buffer);

// loadoneN of the header (index 0) into `header` and then, within the same exclusive
// open, of the record with the index `pick()` gives once the header is read (nothing
// when it gives 0 or less) into `buffer`: a record and the count it is checked against
// come from one look at the file, which is opened once. Each read fails as loadoneN's
// does, with its message, and leaves its buffer unchanged; a failed header read reads
// no record.
enum class HeaderLoad {
  recordRead,  // header and record read
  noRecord,    // the header was read (an absent file reads as empty); the record was not
  failed,      // the file could not be opened or its header not read
};
HeaderLoad loadoneNWithHeader(RoutineContext& context, std::string_view fileName,
                              const std::filesystem::path& folder, RecordKind kind,
                              std::span<char> header, const std::function<int()>& pick,
                              std::span<char> buffer);

// Writes `buffer` as the record with `index`. Account and invoice header: index > 0 only,
// and the index is first written into the buffer's first field (4 characters). Part
// detail, year sales, invoice body, account note, long invoice body: index > 0 only.
// Others (invoice setup, user path, account long note, the blank kinds): any index >= 0.
// User name: `buffer` is the whole table and entry `index` (0-20) is written. With
// index 0 the index > 0 kinds write nothing. Returns false on a failure.
bool saveonea(RoutineContext& context, std::string_view fileName,
              const std::filesystem::path& folder, RecordKind kind, int index,
              std::span<char> buffer);

// A read-modify-write of one record within one exclusive open, so that another
// workstation's write cannot fall between the read and the write and be undone: reads
// the record with `index` (> 0) into `buffer`, calls `change`, which alters the buffer,
// and writes the buffer back. Kinds: part detail, year sales, account (whose index is
// written into its first field, as saveonea does). A failed open or read shows
// loadoneN's message and writes nothing; a failed write shows saveonea's message; an
// absent file is not created. Returns whether the record was written.
bool updateoneN(RoutineContext& context, std::string_view fileName,
                const std::filesystem::path& folder, RecordKind kind, int index,
                std::span<char> buffer, const std::function<void()>& change);

// One record change for updateBoth: `change` alters `buffer`, which holds the record
// with `index` (> 0) of `fileName` (part detail or year sales).
struct RecordChange {
  std::string_view fileName;
  RecordKind kind;
  int index = 0;
  std::span<char> buffer;
  std::function<void()> change;
};

// updateoneN for two records that change together (a part's stock and its year sales):
// both files are opened and both records read and changed before anything is written,
// and both changes are told to the context's notes before either is written, so that a
// stop leaves the notes of both or of neither. A failed open or read writes nothing;
// a failure shows the message updateoneN would. Returns whether both were written.
bool updateBoth(RoutineContext& context, const std::filesystem::path& folder,
                const RecordChange& first, const RecordChange& second);

// Where the account name lies in an account record (a free slot's is all spaces).
inline constexpr std::size_t kAccountNameOffset = 4;
inline constexpr std::size_t kAccountNameWidth = 40;

enum class ClaimOutcome {
  written,  // the slot was free and holds the buffer now
  taken,    // another workstation filled the slot meanwhile; nothing written
  failed,   // reported to the user
};

// Writes the account `buffer` as account `index` only while that record is a free slot
// (its name all spaces), reading and writing within one exclusive open, so that two
// workstations never give two customers the same account number. The index is written
// into the buffer's first field. A failure shows saveonea's message.
ClaimOutcome claimfreeaccount(RoutineContext& context, std::string_view fileName,
                              const std::filesystem::path& folder, int index,
                              std::span<char> buffer);

// The outcome of an append.
enum class AppendOutcome {
  written,  // the record was appended as newIndex
  full,     // the file already held `limit` records; nothing written (the caller treats
            // this as its kind variable set to 0)
  failed,   // reported to the user; nothing or part written
};
struct AppendResult {
  AppendOutcome outcome = AppendOutcome::failed;
  int newIndex = 0;
};

// Appends `buffer` as a new data record (account, long invoice body) unless the file
// already holds `limit` records, reading the count and writing the record and the new
// count within one exclusive open. An account file whose header reads 0 gets the new
// account as index 2 (index 1 is the cash customer). The account's index is written into
// its first field. `count` is set to the new count when written, left unchanged when
// full, and set to 0 on a failure.
AppendResult savenewa(RoutineContext& context, std::string_view fileName,
                      const std::filesystem::path& folder, RecordKind kind, int limit,
                      std::span<char> buffer, int& count);

// Appends the month book new-record buffer (128 bytes), writing its index into its first
// field and the count with a leading space into the header, within one exclusive open.
// `count` := the new count, or 0 on a failure.
AppendResult SAVENEW1(RoutineContext& context, std::string_view fileName,
                      const std::filesystem::path& folder, std::span<char> buffer, int& count);

// Gives `fileName` in `folder` the contents `bytes` so that no reader ever sees a part of
// them: they are written into a file beside it (its name + ".new"), made durable, and
// that file then takes the name in one step. Throws BasicError on a failure; the old
// file is then unchanged.
void writeWholeFile(RoutineContext& context, const std::filesystem::path& folder,
                    std::string_view fileName, std::span<const char> bytes);

// Writes entry `index` (0-13) of the year totals or bank totals table as that record.
// Returns false on a failure.
bool saveone1(RoutineContext& context, std::string_view fileName,
              const std::filesystem::path& folder, RecordKind kind, int index,
              std::span<const char> table);

}  // namespace hostfiles
