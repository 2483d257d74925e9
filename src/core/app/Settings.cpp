#include "core/app/Settings.h"

#include "core/app/Program.h"

namespace core::Settings {

void ReadAll(Program&) {}

bool WriteAll(const Program&, std::string*) { return true; }

}  // namespace core::Settings
