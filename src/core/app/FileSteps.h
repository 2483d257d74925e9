#pragma once
// Steps on the file system that the system answers only through an error code: a file removed, a
// folder made, a file renamed or copied. Every such step of the program goes through here, so that
// its answer is a result the build refuses to drop: a step that failed unseen is a failure told as
// success (a row that goes while its file stays and comes back at the next opening).
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace core::files {

class [[nodiscard]] FileStep {
public:
    FileStep() = default;
    FileStep(std::error_code error, bool changed) : error_(error), changed_(changed && !error) {}

    bool Ok() const noexcept { return !error_; }
    explicit operator bool() const noexcept { return Ok(); }
    // The step changed the disk: the file was there and is gone, the folder was made.
    bool Changed() const noexcept { return changed_; }
    const std::error_code& Error() const noexcept { return error_; }
    // Why the step failed, in the user's words ("disco pieno" for a full disk); empty when it worked.
    std::string Reason() const;

private:
    std::error_code error_;
    bool changed_ = false;
};

// Removes a file or an empty folder. A path with nothing there is no failure (Changed() is false):
// what the caller wanted gone is gone.
FileStep Remove(const std::filesystem::path& path);
// Makes a folder and the folders above it. A folder already there is no failure; a file in the way is.
FileStep MakeFolders(const std::filesystem::path& folder);
// Renames `from` to `to`, replacing a file at `to`.
FileStep RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Copies a file; Changed() is false when `options` skipped it.
FileStep CopyFile(const std::filesystem::path& from, const std::filesystem::path& to,
                  std::filesystem::copy_options options = std::filesystem::copy_options::none);

// MakeFolders for a caller that reports by a text: false with `error` saying which folder and why.
[[nodiscard]] bool EnsureFolder(const std::filesystem::path& folder, std::string* error);

// WriteAtomic for a file whose folder may not be there yet: the folder is made first, and one that
// cannot be made fails the write, `error` saying why.
[[nodiscard]] bool WriteAtomicMakingFolder(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace core::files
