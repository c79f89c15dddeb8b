// Where the installed game keeps its own files, found from where its binary
// is, so a copy installed under any prefix finds its own.
#pragma once

#include <string>
#include <string_view>

namespace haybop {

// The folder `fromBinary` leads to from the running binary's folder, as the
// system records the binary's place (/proc/self/exe), never as the command
// line or the surroundings say it. Empty where that place cannot be read.
std::string DataFolderFromBinary(std::string_view fromBinary);

}  // namespace haybop
