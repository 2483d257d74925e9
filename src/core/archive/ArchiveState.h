#pragma once
// What the archive windows share with the rest of the program: the counts of the contest archive
// and of the statistics selection, and where the published updates come from.
#include <set>
#include <string>

namespace core {

// The web server of the published archive update, picchetti and version notice. There is no
// built-in server: until the user sets one, the download windows say so and fetch nothing.
struct DownloadSettings {
    std::string ServerHost;  // "host" or "host:port", no scheme, no path
};

// The contest count of the selection is tables.ArchiveContestCount; the editor's row counters are
// in the settings (couscit2.txt).
struct ArchiveState {
    DownloadSettings download;
    // Archives (lower-case names) the user created empty in this session: the spare copy is never
    // put over them.
    std::set<std::string> CreatedEmptyArchives;
};

}  // namespace core
