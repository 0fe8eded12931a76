#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

namespace revovi {

namespace {

namespace fs = std::filesystem;

// A temporary copy is NAME.tmp-XXXXXX, mkstemp's six letters at the end: a
// name no player gives a file of theirs.
constexpr std::string_view kCopyMark = ".tmp-";
bool CopyName(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + kCopyMark.size() + 6 || name.substr(0, base.size()) != base ||
      name.substr(base.size(), kCopyMark.size()) != kCopyMark)
    return false;
  for (const char c : name.substr(base.size() + kCopyMark.size()))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::string WrittenPath(const std::string& path) {
  fs::path at(path);
  std::error_code ec;
  // As many links as the system follows in a path.
  for (int links = 0; links < 40 && fs::is_symlink(fs::symlink_status(at, ec)); ++links) {
    const fs::path to = fs::read_symlink(at, ec);
    if (ec) break;
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return at.string();
}

void RemoveStaleCopies(const std::string& path, std::chrono::seconds age) {
  const fs::path file(WrittenPath(path));
  const std::string base = file.filename().string();
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(file.parent_path().empty() ? "." : file.parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    const fs::path& copy = it->path();
    std::error_code one;
    if (!CopyName(copy.filename().string(), base) || !fs::is_regular_file(fs::symlink_status(copy, one))) continue;
    const auto changed = fs::last_write_time(copy, one);
    if (!one && now - changed >= age) fs::remove(copy, one);
  }
}

bool WriteWholeFile(const std::string& asked, std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = asked + ": " + why;
    return false;
  };
  const std::string path = WrittenPath(asked);
  const fs::path target(path);
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return fail("cannot make the folder (" + ec.message() + ")");
  std::string temp = path + std::string(kCopyMark) + "XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return fail(std::string("cannot write (") + std::strerror(errno) + ")");
  int failed = 0;  // the errno of the first step that failed
  for (std::size_t done = 0; !failed && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else if (n == 0)
      failed = EIO;
    else if (errno != EINTR)
      failed = errno;
  }
  if (!failed && (fchmod(fd, 0644) != 0 || fsync(fd) != 0)) failed = errno;
  if (close(fd) != 0 && !failed) failed = errno;
  if (!failed && std::rename(temp.c_str(), path.c_str()) != 0) failed = errno;
  if (failed) {
    unlink(temp.c_str());
    return fail(std::string("cannot write (") + std::strerror(failed) + ")");
  }
  // The rename itself reaches the disk with the folder.
  const int dir = open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

FileRead ReadWholeFile(const std::string& path, std::uintmax_t maxBytes, std::string* text, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return FileRead::kFailed;
  };
  // Not blocking: a FIFO in the file's place is refused, not waited on.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileRead::kMissing;  // as std::filesystem has it
    return fail(std::string("cannot read it (") + std::strerror(errno) + ")");
  }
  struct stat st {};
  FileRead result = FileRead::kRead;
  std::string read;
  if (fstat(fd, &st) != 0) {
    result = fail(std::string("cannot read it (") + std::strerror(errno) + ")");
  } else if (!S_ISREG(st.st_mode)) {
    result = fail("not a regular file");
  } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    result = FileRead::kTooLarge;
  } else {
    char buffer[1 << 16];
    while (result == FileRead::kRead) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0 && read.size() + static_cast<std::size_t>(n) > maxBytes)
        result = FileRead::kTooLarge;
      else if (n > 0)
        read.append(buffer, static_cast<std::size_t>(n));
      else if (n == 0)
        break;
      else if (errno != EINTR)
        result = fail(std::string("cannot read it (") + std::strerror(errno) + ")");
    }
  }
  close(fd);
  if (result == FileRead::kRead && text) *text = std::move(read);
  return result;
}

std::string PlayerFilePath(const char* base, const char* home, const char* fallback, const char* name) {
  if (base && fs::path(base).is_absolute()) return (fs::path(base) / "revovi" / name).string();
  if (home && *home) return (fs::path(home) / fallback / "revovi" / name).string();
  return {};
}

namespace {

// Where a path leads, to tell two spellings of one file apart from two
// files: the file's device and inode, or for a file not yet made its
// folder's and its name. Devices (/dev/null for both) are no conflict.
struct Place {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string name;  // of a file not yet made
  bool operator==(const Place&) const = default;
};

std::optional<Place> PlaceOf(std::string path) {
  namespace fs = std::filesystem;
  struct stat st {};
  // A link whose target is not yet made leads where the target will be
  // written; a chain too long for the system is left as it is.
  for (int hops = 0; hops < 40 && stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
       ++hops) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) break;
    path = (target.is_absolute() ? target : fs::path(path).parent_path() / target).string();
  }
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return std::nullopt;
    return Place{st.st_dev, st.st_ino, {}};
  }
  const fs::path p(path);
  const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
  if (stat(folder.c_str(), &st) != 0) return std::nullopt;
  return Place{st.st_dev, st.st_ino, p.filename().string()};
}

}  // namespace

std::string SameFile(const std::vector<std::pair<const char*, std::string>>& files) {
  std::vector<std::pair<const char*, Place>> seen;
  for (const auto& [option, path] : files) {
    if (path.empty()) continue;
    const std::optional<Place> place = PlaceOf(path);
    if (!place) continue;
    for (const auto& [other, at] : seen)
      if (at == *place)
        return std::string(other) + " and " + option + " name the same file (" + path + "); give each its own";
    seen.emplace_back(option, *place);
  }
  return {};
}

}  // namespace revovi
