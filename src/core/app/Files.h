#pragma once
// Whole-file reads with a size bound, and saves that never leave half a file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace core::files {

// Files larger than this are refused by the default readers: nothing the program reads is near it.
inline constexpr std::uintmax_t kDefaultReadLimit = 256ull * 1024 * 1024;

std::optional<std::string> ReadBytes(const std::filesystem::path& path, std::uintmax_t limit = kDefaultReadLimit);
// A text file decoded to UTF-8 (Windows-1252 or UTF-8 on disk).
std::optional<std::string> ReadText(const std::filesystem::path& path, std::uintmax_t limit = kDefaultReadLimit);

// Writes beside the target and renames over it; on failure the target is untouched and `error`
// (when given) says why.
bool WriteAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace core::files
