#pragma once
// The saved systems of a folder, as the system manager and the copy window list them, and the file
// work behind them: deleting a system, the temporary copy of its columns, copying a system between
// the systems folder and another folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app/Files.h"

namespace core {

namespace GestioneSistemi {

struct ListedSystem {
    std::string description;  // "Sistema Sconosciuto" when the file holds none
    std::string name;         // lower-cased file name less ".sse"
    int32_t columns = 0;      // the ninth header value
};

inline constexpr const char* kUnknownSystem = "Sistema Sconosciuto";

// Every file whose lower-cased name ends in "sse", by name. Names that could not be opened as
// systems (unsafe, unreadable) are listed as unknown with 0 columns.
std::vector<ListedSystem> ListSystems(const std::filesystem::path& qmrFolder);

// Deletes <name>.cna, <name>.sse and <name>.ss2, whatever the case of their letters on disk; a
// missing file is skipped. False for a name that would leave the folder, or when a file is still there.
[[nodiscard]] bool DeleteSystemFiles(const std::filesystem::path& qmrFolder, const std::string& name);
// The participants sheet <name>.par when it exists and is not empty.
bool HasParticipantsSheet(const std::filesystem::path& qmrFolder, const std::string& name);
[[nodiscard]] bool DeleteParticipantsSheet(const std::filesystem::path& qmrFolder, const std::string& name);

// Replaces qmr.qmr by a copy of <name>.cna; without a column file no copy is left.
void CopyColumnsToTempFile(const std::filesystem::path& qmrFolder, const std::string& name);

}  // namespace GestioneSistemi

namespace Importa {

// Lower-cased names less ".sse" of the system files of a folder, by name. A copy that a kill
// interrupted in the folder is completed (committed) or its temporaries removed first.
std::vector<std::string> ListSystemNames(const std::filesystem::path& folder);

// The files of a system that the target folder already holds (<name>.sse, <name>.cna), after a
// killed copy there has been completed or removed as the listing does.
std::vector<std::filesystem::path> ExistingTargets(const std::filesystem::path& to, const std::string& name);

// Copies <name>.sse and, when the source has it, <name>.cna from one folder to another, the two as
// one group (files::WriteGroupAtomic with the record <name>.commit of the target folder), after
// completing a save of the source that a kill left committed. False with `error` when the name
// would leave the folder, the system file is missing, or the copy failed (the target unchanged).
// Copies that a kill interrupted in either folder are completed or removed first. `fault` is for
// tests that stop the copy at each of its steps.
[[nodiscard]] bool CopySystem(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& name, std::string* error,
                const files::GroupFault& fault = {});

}  // namespace Importa
}  // namespace core
