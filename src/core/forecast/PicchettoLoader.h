#pragma once
// The reading of the picchetto in play when a system is opened at another match count.
#include <string>

namespace core {
struct CurrentSystem;
struct Picchetto;
struct ProgramFolders;

namespace CaricaSistema {

// Loads the picchetto of the data folder of the match count in play (picchetto.qmg) into
// `picchetto` and applies the percentage corrections to matches 1..MatchCount; returns the
// text of the forecast window's date label, empty when the file did not reach the date. `problem`
// (when given) says why a file that is there was refused; the corrections apply all the same.
std::string LoadPicchetto(const ProgramFolders& folders, const CurrentSystem& system, Picchetto& picchetto,
                          std::string* problem = nullptr);

}  // namespace CaricaSistema
}  // namespace core
