/*
 * Looks up the page of a help topic on disk and passes it to the desktop.
 */
#include "platform/Help.h"

#include <system_error>

#include "core/app/Paths.h"
#include "platform/Desktop.h"

namespace platform::Help {

QString TopicPage(const std::filesystem::path& programFolder, int topic) {
    const std::string folder = std::string(core::paths::kHelp) + "/";
    std::error_code ec;
    // Order matters: topic 7 tries 7.html first and index.html only when that is no regular file.
    for (const std::string& name : {std::to_string(topic) + ".html", std::string("index.html")}) {
        const auto page = core::paths::Resolve(programFolder, folder + name);
        // With `ec` a failed lookup counts as a missing page instead of throwing.
        if (std::filesystem::is_regular_file(page, ec)) return QString::fromStdString(page.string());
    }
    return {};
}

bool ShowTopic(const std::filesystem::path& programFolder, int topic) {
    const QString page = TopicPage(programFolder, topic);
    return !page.isEmpty() && OpenDocument(page);
}

}  // namespace platform::Help
