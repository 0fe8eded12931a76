// A file written whole or not at all, for what the player keeps between runs
// (the settings, the statistics): a temporary file beside it, flushed to the
// disk, renamed over it; and read back whole, never more than a bound.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace revovi {

// Makes the folder when missing. A symbolic link stays one: its target is
// written. False and *error ("PATH: why") on a failure; the old file, if
// any, is then as it was. A write killed midway leaves its temporary copy:
// RemoveStaleCopies takes them, at a start or under a lock.
bool WriteWholeFile(const std::string& path, std::string_view text, std::string* error);

// Far longer than any write of these files takes.
inline constexpr std::chrono::seconds kStaleCopy{600};
// Removes the temporary copies beside `path` that WriteWholeFile names
// (PATH.tmp-XXXXXX, regular files) not changed for `age`; links are followed to
// the file they name, as WriteWholeFile does.
void RemoveStaleCopies(const std::string& path, std::chrono::seconds age);
// The file a write of `path` goes to: the path, or the end of its chain of
// symbolic links.
std::string WrittenPath(const std::string& path);

enum class FileRead { kRead, kMissing, kTooLarge, kFailed };
// Reads the regular file at `path` into *text, at most maxBytes of it (a
// file that grows past them while read is kTooLarge too). kFailed sets *why
// ("not a regular file", "cannot read it (…)"), without the path.
FileRead ReadWholeFile(const std::string& path, std::uintmax_t maxBytes, std::string* text, std::string* why);

// Where such a file lives by the XDG rules: BASE/revovi/NAME when the
// variable's value is an absolute path, else HOME/FALLBACK/revovi/NAME;
// empty when neither is known.
std::string PlayerFilePath(const char* base, const char* home, const char* fallback, const char* name);

// Of the files a run reads or writes (option, path), the first two that are
// one file however they are spelt (./x, a folder and "..", a symbolic link,
// even one whose target is not yet made, a hard link): "A and B name the
// same file (PATH); give each its own". Empty when none; devices and empty
// paths take part in no pair.
std::string SameFile(const std::vector<std::pair<const char*, std::string>>& files);

}  // namespace revovi
