// Data files from the folders on the disk, for the native backends.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include "platform/platform.h"

namespace revovi {

// The folders are tried in order and the first with a regular file of that name wins. When none
// has it, the path in the first folder comes back all the same, so the caller has one to name in
// its message.
std::string Platform::FindDataFile(std::string_view name) const {
  namespace fs = std::filesystem;
  if (dataFolders_.empty()) return std::string(name);
  for (const auto& folder : dataFolders_) {
    fs::path candidate = fs::path(folder) / std::string(name);
    std::error_code ec;
    // With the error code, a folder that cannot be looked into counts as a miss instead of
    // throwing.
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return (fs::path(dataFolders_.front()) / std::string(name)).string();
}

DataFile Platform::ReadFromFolders(std::string_view name, std::uintmax_t limit) {
  namespace fs = std::filesystem;
  DataFile file{FindDataFile(name), 0, {}};
  auto stop = [&](int code, const std::string& what) { RunTimeError(code, file.path + ": " + what); };

  std::error_code ec;
  const fs::file_status status = fs::status(file.path, ec);
  // Tested before ec, which may be set for a missing file too and would then give it the other
  // message.
  if (status.type() == fs::file_type::not_found) NoDataFile(name);
  if (ec) stop(kErrorFileNotOpen, "cannot be opened: " + ec.message());
  if (!fs::is_regular_file(status)) stop(kErrorFileNotOpen, "not a file");
  // Read-only, where the machine asked for read and write access and so could
  // not load a picture installed read-only.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.path.c_str(), "rb"), std::fclose);
  if (!in) stop(kErrorFileNotOpen, std::string("cannot be opened: ") + std::strerror(errno));

  file.size = fs::file_size(file.path, ec);
  if (ec) stop(kErrorReadError, "cannot tell its size: " + ec.message());
  // Over the limit the size is set and the bytes stay empty.
  if (file.size > limit) return file;
  try {
    file.bytes.resize(static_cast<std::size_t>(file.size));
  } catch (const std::bad_alloc&) {
    stop(kErrorHeapOverflow, "no memory for the image data");
  }
  // A file that shrank since its size was taken stops here; an empty one passes, as 0 bytes are
  // asked and 0 read.
  if (std::fread(file.bytes.data(), 1, file.bytes.size(), in.get()) != file.bytes.size())
    stop(kErrorReadError, "read error");
  return file;
}

}  // namespace revovi
