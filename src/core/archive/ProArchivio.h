#pragma once
// Choosing, creating and deleting contest archives (the files enal\<name>.cna).
#include <string>
#include <string_view>

namespace core {
struct Program;

namespace ProArchivio {

enum class Outcome { Done, Nothing, Refused, Failed };

// Creates enal\<name>.cna empty (lower case) unless it exists, which is left as it is. A name that
// would leave enal\ is refused. The archive in use does not change.
Outcome CreateArchive(Program& program, std::string_view name, std::string* why = nullptr);
// Puts `name` in use and writes it into enal\Archivi.txt.
Outcome ChangeArchive(Program& program, std::string_view name, std::string* why = nullptr);
// Deletes enal\<name>.cna. An empty name does nothing; the archive in use is refused.
Outcome DeleteArchive(Program& program, std::string_view name, std::string* why = nullptr);

}  // namespace ProArchivio
}  // namespace core
