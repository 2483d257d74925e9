#include "core/app/Paths.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "core/app/FileSteps.h"
#include "core/app/Text.h"
#include <cctype>
#include <system_error>

namespace core::paths {
namespace fs = std::filesystem;

std::string DataFolderName(int matchCount) {
    if (matchCount >= kMaxMatchCount) return "Picchetto";
    return "Picchetto" + std::to_string(matchCount);
}

const std::vector<std::string>& AllFolders() {
    static const std::vector<std::string> folders = [] {
        std::vector<std::string> f = {std::string(kEnal), std::string(kQmr), std::string(kGiocate), std::string(kPiramide),
                                      std::string(kAndor), std::string(kRidotti), std::string(kTop5), std::string(kScommesse),
                                      std::string(kMidi), std::string(kImmagini)};
        for (int n = kMinMatchCount; n <= kMaxMatchCount; ++n) f.push_back(DataFolderName(n));
        return f;
    }();
    return folders;
}

fs::path Resolve(const fs::path& root, std::string_view relative) {
    fs::path current = root;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = relative.size();
        const std::string_view part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        fs::path exact = current / std::string(part);
        std::error_code ec;
        if (!fs::exists(exact, ec) && fs::is_directory(current, ec)) {
            const std::string wanted = text::AsciiLower(part);
            for (const auto& entry : fs::directory_iterator(current, ec)) {
                if (text::AsciiLower(entry.path().filename().string()) == wanted) { exact = entry.path(); break; }
            }
        }
        current = exact;
    }
    return current;
}

bool IsSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > kMaxFileNameBytes) return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    return true;
}

bool EnsureProgramFolder(const fs::path& root, const fs::path& shippedData) {
    std::error_code ec;
    if (!files::MakeFolders(root) || !fs::is_directory(root, ec)) return false;
    for (const auto& folder : AllFolders()) {
        const fs::path existing = Resolve(root, folder);
        // A subfolder not made shows where it matters: each write into it fails, told by the writer
        // as any failed write is.
        if (!fs::exists(existing, ec)) (void)files::MakeFolders(root / folder);
    }
    if (!shippedData.empty() && fs::is_directory(shippedData, ec)) {
        // Each target folder is listed once, lower-cased, and the list follows the copies: a scan
        // of the growing folder for every file would make a first start quadratic in the files.
        std::map<fs::path, std::unordered_map<std::string, fs::path>> listed;
        auto find = [&](const fs::path& folder, const std::string& name) -> fs::path {
            auto [at, fresh] = listed.try_emplace(folder);
            std::error_code listing;
            if (fresh)
                for (const auto& entry : fs::directory_iterator(folder, listing)) at->second.emplace(text::AsciiLower(entry.path().filename().string()), entry.path());
            const auto hit = at->second.find(text::AsciiLower(name));
            if (hit != at->second.end()) return hit->second;
            at->second.emplace(text::AsciiLower(name), folder / name);
            return folder / name;
        };
        std::map<fs::path, fs::path> targetOf{{shippedData, root}};
        for (auto it = fs::recursive_directory_iterator(shippedData, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const auto parent = targetOf.find(it->path().parent_path());
            if (parent == targetOf.end()) continue;
            const fs::path target = find(parent->second, it->path().filename().string());
            std::error_code step;
            // A shipped file not copied is missing, as on a machine without the shipped data: the
            // start goes on with what is there, and the next start tries the copy again.
            if (it->is_directory(step)) {
                (void)files::MakeFolders(target);
                targetOf[it->path()] = target;
            } else if (!fs::exists(target, step) && !files::CopyFile(it->path(), target).Ok()) {
                // A copy cut short (a full disk) is taken away again, or it would stand for the shipped
                // file and never be copied again; the folder that let the file be made lets it go.
                (void)files::Remove(target);
            }
        }
    }
    return true;
}

}  // namespace core::paths
