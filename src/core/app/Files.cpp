#include "core/app/Files.h"

#include "core/app/Text.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace core::files {

std::optional<std::string> ReadBytes(const std::filesystem::path& path, std::uintmax_t limit) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > limit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::optional<std::string> ReadText(const std::filesystem::path& path, std::uintmax_t limit) {
    auto bytes = ReadBytes(path, limit);
    if (!bytes) return std::nullopt;
    return text::DecodeFileText(*bytes);
}

bool WriteAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    static std::atomic<unsigned> counter{0};
    auto temp = path;
    temp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    auto fail = [&](const std::string& why) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        if (error) *error = why;
        return false;
    };
    {
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f) return fail("impossibile creare " + temp.string());
        const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        const bool flushed = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
        const bool closed = std::fclose(f) == 0;
        if (!written || !flushed || !closed) return fail("scrittura non riuscita: " + path.string());
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) return fail("impossibile sostituire " + path.string() + ": " + ec.message());
    return true;
}

}  // namespace core::files
