#include "core/app/FileSteps.h"

#include "core/app/Files.h"

namespace core::files {
namespace fs = std::filesystem;

std::string FileStep::Reason() const {
    if (!error_) return {};
    if (error_.category() == std::generic_category() || error_.category() == std::system_category()) return WriteFailureText(error_.value());
    return error_.message();
}

FileStep Remove(const fs::path& path) {
    std::error_code ec;
    const bool removed = fs::remove(path, ec);
    return {ec, removed};
}

FileStep MakeFolders(const fs::path& folder) {
    // A bare file name's folder is the working folder, always there; the system calls no name at all
    // a failure, which would fail every write of a bare name made through here.
    if (folder.empty()) return {};
    std::error_code ec;
    const bool made = fs::create_directories(folder, ec);
    return {ec, made};
}

FileStep RenameFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return {ec, true};
}

FileStep CopyFile(const fs::path& from, const fs::path& to, fs::copy_options options) {
    std::error_code ec;
    const bool copied = fs::copy_file(from, to, options, ec);
    return {ec, copied};
}

bool EnsureFolder(const fs::path& folder, std::string* error) {
    const FileStep made = MakeFolders(folder);
    if (!made && error) *error = "impossibile creare la cartella " + folder.string() + ": " + made.Reason();
    return made.Ok();
}

bool WriteAtomicMakingFolder(const fs::path& path, std::string_view bytes, std::string* error) {
    return EnsureFolder(path.parent_path(), error) && WriteAtomic(path, bytes, error);
}

}  // namespace core::files
