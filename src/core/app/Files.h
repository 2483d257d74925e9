#pragma once
// Whole-file reads with a size bound, and saves that never leave half a file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/ReadBounds.h"
#include "core/app/Text.h"

namespace core::files {

// A whole file, when it is no larger than the bound of its kind. Nothing when it is missing,
// unreadable or larger; `problem` (when given) then says which, in the user's words, for a file
// that is there.
[[nodiscard]] std::optional<std::string> ReadBytes(const std::filesystem::path& path, const ReadBound& bound, std::string* problem = nullptr);
// The same, read a piece at a time for a long run: `between` is heard after each piece, and false
// from it stops the read, which then gives nothing and sets `stopped`.
[[nodiscard]] std::optional<std::string> ReadBytes(const std::filesystem::path& path, const ReadBound& bound, std::string* problem,
                                                  const std::function<bool()>& between, bool* stopped = nullptr);
// A text file decoded to UTF-8 (Windows-1252 or UTF-8 on disk).
[[nodiscard]] std::optional<std::string> ReadText(const std::filesystem::path& path, const ReadBound& bound, std::string* problem = nullptr);

// The beginning of a file, at most `bytes` of it whatever the file's size, for a reader that needs
// only a file's head (its counts, its kind): a file too large for its kind's whole read still shows
// its head. Nothing when the file is missing or unreadable; `problem` (when given) then says which,
// in the user's words, for a file that is there.
[[nodiscard]] std::optional<std::string> ReadHead(const std::filesystem::path& path, std::size_t bytes, std::string* problem = nullptr);

// ---- files read a line at a time --------------------------------------------------------------
// The bound of a kind of file, near the largest real file of that kind.
struct LineBound {
    std::uintmax_t bytes = 0;  // a larger file is refused before anything is read
    std::size_t lines = 0;     // more lines than this refuse the file ...
    bool firstLinesOnly = false;  // ... unless the reader needs only these first lines: then the rest is never read
    bool decode = true;        // each line decoded to UTF-8 as ReadText decodes (false: bytes as on disk)
};
// The lines of a text file (cut as text::ForEachLine cuts them), read a piece at a time, so that
// memory stays near the file's size whatever its lines look like. Nothing when the file is missing
// or unreadable, or larger than its bound; `problem` (when given) then says which, in the user's
// words, for a file that is there.
[[nodiscard]] std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& path, const LineBound& bound, std::string* problem = nullptr);

// Hands the lines of `in`, from where it stands, to `take` through `stream`, read `piece` bytes at a
// time, until the file ends or `take` stops; false when reading failed.
template <class Take> [[nodiscard]] bool StreamLines(std::istream& in, text::LineStream& stream, Take&& take, std::size_t piece = 64 * 1024) {
    std::vector<char> chunk(piece);
    bool more = true;
    while (more && in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        more = stream.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())), take);
    }
    if (in.bad()) return false;
    if (more) stream.Finish(take);
    return true;
}

// Writes beside the target and renames over it; on failure the target is untouched and `error`
// (when given) says why.
[[nodiscard]] bool WriteAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// Adds `bytes` at the end of a file (creating it) through a copy beside it that is renamed over it:
// a kill or a failure leaves the old file or the new one, never a part written. The old content is
// copied by the system, never read into memory.
[[nodiscard]] bool AppendAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// ---- a temporary of a fixed name, filled in place --------------------------------------------
// A long write that fills a temporary of a fixed name (the columnar build's qmr\<name>.ppp) rather
// than one marked with its owner's process: the file is locked for as long as its descriptor stays
// open, so that TidyLockedTemporaries tells one a running program still fills from one a kill left.
// Opens (creating it) and empties the file; the descriptor, or -1 with `error` the error number
// (EWOULDBLOCK when another running program holds it). The descriptor's file is the one the path
// names once it is locked: a file removed in between is left to whoever holds it, and the path is
// opened anew. `betweenOpenAndLock` lets a test act as another program at that moment.
[[nodiscard]] int OpenLockedTemporary(const std::filesystem::path& path, int* error = nullptr, const std::function<void()>& betweenOpenAndLock = {});
// Removes every file of `folder` whose name ends in `extension` that no open OpenLockedTemporary
// holds. Returns the number of files removed.
int TidyLockedTemporaries(const std::filesystem::path& folder, std::string_view extension);
// Removes the file at `path` when no open OpenLockedTemporary holds it; creates nothing. True when
// it removed it.
bool RemoveUnheldTemporary(const std::filesystem::path& path);

// ---- saves of several files that go together ------------------------------------------------
// A group of files replaced all together or not at all, whatever moment a kill or a power cut
// comes at: every new file is written and synced beside its target and the targets' folders are
// synced, then a small commit record naming them is synced and renamed into place (the commit
// point), then each file is renamed over its target, the folders synced and the record removed. A
// record left by a kill is rolled forward by RecoverGroup; temporaries left without a record are
// rolled back (removed) by TidyFolder.
struct GroupFile {
    std::filesystem::path target;
    std::string_view bytes;
    // When given, the new file is this existing file of the target's folder (linked, or copied
    // where a link is refused) and `bytes` is not used: a large file moves into a group unread.
    std::filesystem::path from = {};
    // When set, the group removes the target instead (bytes and from unused): a file that the new
    // group no longer holds goes with the commit, never before it nor left behind by a kill after it.
    bool remove = false;
};

// The moments of a group save, in order, for tests that stop or fail a save at each of them.
// `Piece` comes after each piece of a large file is written (kWritePiece bytes), so that a long run
// that saves its result lets its window in there, and stops the save by failing that step.
enum class GroupStep { Create, Piece, HalfWritten, Written, RecordWritten, Committed, Renamed, Done };
inline constexpr std::size_t kWritePiece = std::size_t{8} << 20;
// Called at each step (with the index of the file concerned, 0 for the record's steps). A non-zero
// answer before the commit point fails the step as if the system had reported that error number
// (ENOSPC for a full disk); later answers are ignored.
using GroupFault = std::function<int(GroupStep step, std::size_t file)>;

enum class [[nodiscard]] GroupResult {
    Written,  // every target holds its new bytes
    Failed,   // nothing changed: every target is as it was and no temporary is left
    Pending,  // committed, but a rename was refused: the next RecoverGroup completes it
};
// Writes the group with its commit record `record`, a file whose name ends in ".commit" in the
// targets' folder or a folder above them all (the record names each file by its path below the
// record's folder, so that the group may span several folders); `error` says why a save failed
// ("disco pieno" for a full disk). A target outside the record's folder fails the save. Without a
// An earlier save with the same record that a kill left committed is completed first; while it
// cannot be (a rename still refused) the save fails and changes nothing. Without a
// record (an empty path) the group is safe against failures (nothing changes unless every file was
// written) but not against a kill during the renames.
GroupResult WriteGroupAtomic(std::span<const GroupFile> group, const std::filesystem::path& record, std::string* error = nullptr,
                             const GroupFault& fault = {});

// Completes the group save whose commit record is `record`, when there is one. False when a record
// is there but could not be completed (it stays for the next try). A damaged record is dropped: it
// can only have been written whole, so a damaged one names nothing this program wrote.
[[nodiscard]] bool RecoverGroup(const std::filesystem::path& record);

// Completes every committed group save whose record lies in `folder`, then removes the temporaries of saves killed
// before their commit point ("<file>.tmp<pid>_<n>" of processes no longer running). Returns the
// number of files removed.
// In a folder of the user's own (TidyScope::OtherFolder) a file ending in ".commit" is taken for a
// record only when it begins as this program's records do: any other is the user's and stays.
enum class TidyScope { ProgramFolder, OtherFolder };
int TidyFolder(const std::filesystem::path& folder, TidyScope scope = TidyScope::ProgramFolder);

// The reason a write failed, in the user's words.
std::string WriteFailureText(int errorNumber);

}  // namespace core::files
