#pragma once
// The program's help: one HTML page per help topic in the help folder that the program ships,
// opened in the desktop's browser. A topic without a page opens the contents page.
#include <QString>
#include <filesystem>

namespace platform::Help {

// The page of a topic ("help/2479.html"), or the contents page ("help/index.html") when the topic
// has none; empty when the program folder holds no help at all.
QString TopicPage(const std::filesystem::path& programFolder, int topic);
// Opens the page of the topic; false when there is no page or nothing could open it.
[[nodiscard]] bool ShowTopic(const std::filesystem::path& programFolder, int topic);

}  // namespace platform::Help
