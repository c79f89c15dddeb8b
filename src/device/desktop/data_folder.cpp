/*
 * Resolves a path against the folder of the running binary, folding any ".." in the text without
 * looking at the disk.
 */
#include "device/desktop/data_folder.h"

#include <filesystem>
#include <system_error>

namespace haybop {

std::string DataFolderFromBinary(std::string_view fromBinary) {
  std::error_code error;
  const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !binary.is_absolute()) return {};
  return (binary.parent_path() / fromBinary).lexically_normal().string();
}

}  // namespace haybop
