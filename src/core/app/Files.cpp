#include "core/app/Files.h"

#include "core/app/FileSteps.h"
#include "core/app/Text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fstream>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace core::files {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempMark = ".tmp";
constexpr std::string_view kRecordExtension = ".commit";
constexpr std::string_view kRecordHead = "vrel-commit 1";
constexpr std::string_view kRecordTail = "fine";
// Stands in a record where a temporary's name would, for a target the group removes.
constexpr std::string_view kRemovedMark = "-";

fs::path TempBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    auto temp = target;
    temp += std::string(kTempMark) + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    return temp;
}

// The process that owns a temporary named "<file>.tmp<pid>_<n>", or 0 when the name is no such one.
pid_t OwnerOfTemp(std::string_view name) {
    const auto underscore = name.rfind('_');
    if (underscore == std::string_view::npos || underscore + 1 == name.size()) return 0;
    for (char c : name.substr(underscore + 1))
        if (c < '0' || c > '9') return 0;
    const auto mark = name.rfind(kTempMark, underscore);
    if (mark == std::string_view::npos || mark == 0) return 0;
    const auto digits = name.substr(mark + kTempMark.size(), underscore - mark - kTempMark.size());
    if (digits.empty() || digits.size() > 9) return 0;
    pid_t pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

bool ProcessRuns(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

int Fault(const GroupFault& fault, GroupStep step, std::size_t file) { return fault ? fault(step, file) : 0; }

// Writes `bytes` into a new file and syncs it; 0 or the error number. `fault` may stop or fail it
// half way.
int WriteSynced(const fs::path& path, std::string_view bytes, const GroupFault& fault, std::size_t index, bool append = false) {
    if (int e = Fault(fault, GroupStep::Create, index)) return e;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC) | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int error = 0;
    std::size_t written = 0;
    auto putAll = [&](std::string_view part) {
        while (!part.empty() && error == 0) {
            const ssize_t n = ::write(fd, part.data(), part.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) error = n < 0 ? errno : ENOSPC;
            else part.remove_prefix(static_cast<std::size_t>(n));
        }
    };
    // A large file goes in pieces, each sent to the disk as the next is written and waited for
    // before the one after: the sync at the end has only the last piece left, so no moment of the
    // save stands still for long, and the step after each piece lets a long run's window in.
    auto put = [&](std::string_view part) {
        while (!part.empty() && error == 0) {
            const std::size_t length = std::min(part.size(), kWritePiece - written % kWritePiece);
            putAll(part.substr(0, length));
            part.remove_prefix(length);
            written += length;
            if (error != 0 || written % kWritePiece != 0) continue;
            const auto end = static_cast<off_t>(written);
            const auto piece = static_cast<off_t>(kWritePiece);
            // Only a pace: the sync at the end reports whatever failed.
            (void)::sync_file_range(fd, end - piece, piece, SYNC_FILE_RANGE_WRITE);
            if (end > piece)
                (void)::sync_file_range(fd, end - 2 * piece, piece, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
            error = Fault(fault, GroupStep::Piece, index);
        }
    };
    put(bytes.substr(0, bytes.size() / 2));
    if (error == 0) error = Fault(fault, GroupStep::HalfWritten, index);
    put(bytes.substr(bytes.size() / 2));
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) error = Fault(fault, GroupStep::Written, index);
    return error;
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

int Rename(const fs::path& from, const fs::path& to) { return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno; }

bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20) return false;
    return true;
}

// A path of plain names joined by '/', as a record names a file below its own folder.
bool IsPlainPath(std::string_view path) {
    while (true) {
        const auto slash = path.find('/');
        if (!IsPlainName(path.substr(0, slash))) return false;
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

// `target` as a record names it: its path below `folder`, or nothing when it lies elsewhere.
std::string BelowFolder(const fs::path& target, const fs::path& folder) {
    const fs::path relative = target.lexically_normal().lexically_relative(folder.lexically_normal());
    const std::string text = relative.generic_string();
    return IsPlainPath(text) ? text : std::string();
}

// Makes `temp` the file `from` (a link, or a copy where links are refused), synced either way so
// that the group never commits bytes still only in memory; 0 or the error.
int LinkOrCopy(const fs::path& from, const fs::path& temp, const GroupFault& fault, std::size_t index) {
    if (int e = Fault(fault, GroupStep::Create, index)) return e;
    if (::link(from.c_str(), temp.c_str()) != 0) {
        const FileStep copied = CopyFile(from, temp, fs::copy_options::overwrite_existing);
        if (!copied.Changed()) return copied ? EIO : copied.Error().value();
    }
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int e = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (e != 0) return e;
    if (int e = Fault(fault, GroupStep::HalfWritten, index)) return e;
    return Fault(fault, GroupStep::Written, index);
}

}  // namespace

std::string WriteFailureText(int errorNumber) {
    if (errorNumber == ENOSPC || errorNumber == EDQUOT) return "disco pieno";
    return std::generic_category().message(errorNumber);
}

std::optional<std::string> ReadBytes(const fs::path& path, const ReadBound& bound, std::string* problem) {
    return ReadBytes(path, bound, problem, {});
}

std::optional<std::string> ReadBytes(const fs::path& path, const ReadBound& bound, std::string* problem, const std::function<bool()>& between,
                                     bool* stopped) {
    if (stopped) *stopped = false;
    auto refuse = [&](const std::string& why) -> std::optional<std::string> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec) return refuse("il file non si puo leggere: " + path.filename().string());
    if (size > bound.Bytes())
        return refuse("il file e troppo grande (" + std::string(bound.What()) + "): " + path.filename().string());
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse("il file non si puo leggere: " + path.filename().string());
    // A piece takes a few milliseconds from the disk's cache, and the memory it fills is touched
    // with it (the first touch of a large buffer is a wait of its own): a run's window is never
    // still for long.
    const auto total = static_cast<std::size_t>(size);
    const std::size_t piece = between ? std::size_t{4} << 20 : std::max<std::size_t>(total, 1);
    std::string bytes;
    bytes.reserve(total);
    while (bytes.size() < total && in) {
        const std::size_t at = bytes.size();
        bytes.resize(at + std::min(piece, total - at));
        in.read(bytes.data() + at, static_cast<std::streamsize>(bytes.size() - at));
        bytes.resize(at + static_cast<std::size_t>(in.gcount()));
        if (between && !between()) {
            if (stopped) *stopped = true;
            return std::nullopt;
        }
    }
    return bytes;
}

std::optional<std::string> ReadHead(const fs::path& path, std::size_t bytes, std::string* problem) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (problem) *problem = "il file non si puo leggere: " + path.filename().string();
        return std::nullopt;
    }
    std::string head(bytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(bytes));
    if (in.bad()) {
        if (problem) *problem = "il file non si puo leggere: " + path.filename().string();
        return std::nullopt;
    }
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

std::optional<std::string> ReadText(const fs::path& path, const ReadBound& bound, std::string* problem) {
    auto bytes = ReadBytes(path, bound, problem);
    if (!bytes) return std::nullopt;
    return text::DecodeFileText(*bytes);
}

std::optional<std::vector<std::string>> ReadLines(const fs::path& path, const LineBound& bound, std::string* problem) {
    auto refuse = [&](const std::string& why) -> std::optional<std::vector<std::string>> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec) return refuse("il file non si puo leggere: " + path.filename().string());
    if (size > bound.bytes) return refuse("il file e troppo grande: " + path.filename().string());
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse("il file non si puo leggere: " + path.filename().string());
    std::vector<std::string> lines;
    bool tooMany = false;
    text::LineStream stream;
    const auto take = [&](std::string_view line, std::uint64_t) {
        if (lines.size() == bound.lines) {
            tooMany = !bound.firstLinesOnly;
            return false;
        }
        lines.push_back(bound.decode ? text::DecodeFileText(line) : std::string(line));
        return true;
    };
    if (!StreamLines(in, stream, take)) return refuse("il file non si puo leggere: " + path.filename().string());
    if (tooMany) return refuse("il file ha troppe righe: " + path.filename().string());
    return lines;
}

namespace {

// Builds the new file at a temporary beside `path` (`build` answers 0 or an error number) and
// renames it over the target; on failure the target is untouched and no temporary is left.
template <class Build>
[[nodiscard]] bool ReplaceThroughTemp(const fs::path& path, Build&& build, std::string* error) {
    const auto temp = TempBeside(path);
    // A temporary that cannot go is removed by the next start's tidying, its process ended.
    auto fail = [&](const std::string& why) {
        (void)Remove(temp);
        if (error) *error = why;
        return false;
    };
    if (const int e = build(temp)) return fail("scrittura non riuscita (" + WriteFailureText(e) + "): " + path.string());
    if (const int e = Rename(temp, path)) return fail("impossibile sostituire " + path.string() + ": " + WriteFailureText(e));
    return true;
}

}  // namespace

bool WriteAtomic(const fs::path& path, std::string_view bytes, std::string* error) {
    return ReplaceThroughTemp(path, [&](const fs::path& temp) { return WriteSynced(temp, bytes, {}, 0); }, error);
}

bool AppendAtomic(const fs::path& path, std::string_view bytes, std::string* error) {
    return ReplaceThroughTemp(
        path,
        [&](const fs::path& temp) {
            // Only a file that is surely not there starts empty: one that cannot be looked at is
            // never replaced by the new bytes alone.
            std::error_code ec;
            const fs::file_status state = fs::status(path, ec);
            if (ec && state.type() != fs::file_type::not_found) return ec.value();
            if (fs::exists(state)) {
                const FileStep copied = CopyFile(path, temp, fs::copy_options::overwrite_existing);
                if (!copied.Changed()) return copied ? EIO : copied.Error().value();
            }
            return WriteSynced(temp, bytes, {}, 0, true);
        },
        error);
}

GroupResult WriteGroupAtomic(std::span<const GroupFile> group, const fs::path& record, std::string* error, const GroupFault& fault) {
    if (group.empty()) return GroupResult::Written;
    // A save of the same group that a kill left committed is completed first, so that its record
    // never later rolls its older files over these.
    // One that cannot be completed (a rename still refused) stops this save: writing its record over
    // would drop the files it has yet to move, and pair this save's files with older ones.
    std::error_code present;
    if (!record.empty() && !RecoverGroup(record) && fs::exists(record, present)) {
        if (error) *error = "un salvataggio precedente non e stato completato: " + record.string();
        return GroupResult::Failed;
    }
    const fs::path folder = record.parent_path();
    const fs::path recordTemp = record.empty() ? fs::path() : TempBeside(record);
    std::vector<fs::path> temps;
    // Temporaries that cannot go are removed by the next start's tidying, their process ended.
    auto discard = [&](const std::string& why) {
        for (const auto& t : temps)
            if (!t.empty()) (void)Remove(t);
        if (!recordTemp.empty()) (void)Remove(recordTemp);
        if (error) *error = why;
        return GroupResult::Failed;
    };
    // Each folder the group writes into, once, in the order met.
    std::vector<fs::path> folders;
    for (const auto& file : group)
        if (std::find(folders.begin(), folders.end(), file.target.parent_path()) == folders.end()) folders.push_back(file.target.parent_path());
    std::string recordText = std::string(kRecordHead) + "\n";
    for (std::size_t i = 0; i < group.size(); ++i) {
        const std::string below = record.empty() ? group[i].target.filename().string() : BelowFolder(group[i].target, folder);
        if (below.empty()) return discard("file fuori dalla cartella del salvataggio: " + group[i].target.string());
        if (group[i].remove) {
            temps.emplace_back();
            recordText += std::string(kRemovedMark) + "\n" + below + "\n";
            continue;
        }
        temps.push_back(TempBeside(group[i].target));
        const int e = group[i].from.empty() ? WriteSynced(temps.back(), group[i].bytes, fault, i) : LinkOrCopy(group[i].from, temps.back(), fault, i);
        if (e != 0) return discard("scrittura non riuscita (" + WriteFailureText(e) + "): " + group[i].target.string());
        recordText += below + temps.back().filename().string().substr(group[i].target.filename().string().size()) + "\n" + below + "\n";
    }
    recordText += std::string(kRecordTail) + "\n";
    int e = 0;
    if (!record.empty()) {
        // The new files' names must be on disk before the record that names them.
        for (const auto& f : folders) SyncFolder(f);
        e = WriteSynced(recordTemp, recordText, {}, 0);
        if (e == 0) e = Fault(fault, GroupStep::RecordWritten, 0);
        if (e != 0) return discard("scrittura non riuscita (" + WriteFailureText(e) + "): " + record.string());
        if ((e = Rename(recordTemp, record)) != 0) return discard("impossibile registrare il salvataggio: " + WriteFailureText(e));
        SyncFolder(folder);
    }
    // From here on the new group is the saved one: a failure leaves the record for the next start.
    Fault(fault, GroupStep::Committed, 0);
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (group[i].remove) {
            e = Remove(group[i].target).Error().value();
        } else {
            e = Rename(temps[i], group[i].target);
        }
        if (e != 0) {
            if (error) *error = "impossibile sostituire " + group[i].target.string() + ": " + WriteFailureText(e);
            return GroupResult::Pending;
        }
        Fault(fault, GroupStep::Renamed, i);
    }
    // The renames must be on disk before the record goes, or a power cut could bring back old files
    // with no record left to roll them forward.
    for (const auto& f : folders) SyncFolder(f);
    // A record that stays names files already in place: the next recovery finds nothing to move.
    if (!record.empty()) (void)Remove(record);
    Fault(fault, GroupStep::Done, 0);
    return GroupResult::Written;
}

bool RecoverGroup(const fs::path& record) {
    std::error_code ec;
    if (!fs::exists(record, ec)) return true;
    const fs::path folder = record.parent_path();
    const auto bytes = ReadBytes(record, ReadBounds::CommitRecord);
    std::vector<std::string> lines;
    if (bytes) {
        std::size_t at = 0;
        while (at < bytes->size()) {
            const auto end = bytes->find('\n', at);
            if (end == std::string::npos) break;
            lines.push_back(bytes->substr(at, end - at));
            at = end + 1;
        }
    }
    bool whole = lines.size() >= 4 && lines.size() % 2 == 0 && lines.front() == kRecordHead && lines.back() == kRecordTail;
    // Every file named lies below the record's folder, its temporary beside it.
    for (std::size_t i = 1; whole && i + 1 < lines.size(); i += 2)
        whole = IsPlainPath(lines[i + 1]) &&
                (lines[i] == kRemovedMark || (IsPlainPath(lines[i]) && lines[i].starts_with(lines[i + 1] + std::string(kTempMark)) &&
                                              lines[i].find('/', lines[i + 1].size()) == std::string::npos && OwnerOfTemp(lines[i]) != 0));
    if (whole) {
        std::vector<fs::path> folders;
        for (std::size_t i = 1; i + 1 < lines.size(); i += 2) {
            const fs::path target = folder / lines[i + 1];
            if (lines[i] == kRemovedMark) {
                if (!Remove(target)) return false;
            } else {
                // A temporary already gone was renamed before the kill.
                const fs::path temp = folder / lines[i];
                if (fs::exists(temp, ec) && Rename(temp, target) != 0) return false;
            }
            if (std::find(folders.begin(), folders.end(), target.parent_path()) == folders.end()) folders.push_back(target.parent_path());
        }
        for (const auto& f : folders) SyncFolder(f);
    }
    // A record that stays is completed again at the next recovery, which finds its files in place.
    (void)Remove(record);
    return whole;
}

int TidyFolder(const fs::path& folder, TidyScope scope) {
    std::error_code ec;
    std::vector<fs::path> records, stale;
    const std::string head = std::string(kRecordHead) + "\n";
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(kRecordExtension) || !entry.is_regular_file(ec)) continue;
        if (scope == TidyScope::OtherFolder && !ReadBytes(entry.path(), ReadBounds::CommitRecord).value_or("").starts_with(head)) continue;
        records.push_back(entry.path());
    }
    // A record not completed stays for the next tidy.
    for (const auto& r : records) (void)RecoverGroup(r);
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const pid_t owner = OwnerOfTemp(entry.path().filename().string());
        if (owner != 0 && owner != ::getpid() && !ProcessRuns(owner) && entry.is_regular_file(ec)) stale.push_back(entry.path());
    }
    int removed = 0;
    for (const auto& p : stale) removed += Remove(p).Changed() ? 1 : 0;
    return removed;
}

int OpenLockedTemporary(const fs::path& path, int* error, const std::function<void()>& betweenOpenAndLock) {
    const auto fail = [error](int e) {
        if (error) *error = e;
        return -1;
    };
    // Between the open and the lock another program may remove the file (a start-up tidying the
    // temporaries): a lock on a file the path no longer names would fill a file nobody finds. The
    // lock counts only while the path still names the locked file; otherwise the file is taken anew.
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return fail(errno);
        if (betweenOpenAndLock) betweenOpenAndLock();
        struct stat locked {}, named {};
        // Emptied only once locked: a program still filling it keeps its file.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &locked) != 0) {
            const int e = errno;
            ::close(fd);
            return fail(e);
        }
        if (::stat(path.c_str(), &named) == 0 && named.st_dev == locked.st_dev && named.st_ino == locked.st_ino) {
            if (::ftruncate(fd, 0) != 0) {
                const int e = errno;
                ::close(fd);
                return fail(e);
            }
            return fd;
        }
        ::close(fd);
    }
    // The path keeps naming other files: another program is at work on it.
    return fail(EWOULDBLOCK);
}

int TidyLockedTemporaries(const fs::path& folder, std::string_view extension) {
    std::error_code ec;
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().ends_with(extension) && entry.is_regular_file(ec)) found.push_back(entry.path());
    int removed = 0;
    for (const auto& p : found)
        if (RemoveUnheldTemporary(p)) ++removed;
    return removed;
}

bool RemoveUnheldTemporary(const fs::path& path) {
    // Opened without creating: a file that is not there stays not there.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool removed = false;
    struct stat locked {}, named {};
    // Removed while the lock is held, and only while the path still names the locked file, so no
    // program can take the file up in between; one that opened it and locks it after finds its path
    // gone and opens it anew (OpenLockedTemporary).
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 &&
        named.st_dev == locked.st_dev && named.st_ino == locked.st_ino) {
        removed = Remove(path).Changed();
    }
    ::close(fd);
    return removed;
}

}  // namespace core::files
