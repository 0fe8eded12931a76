// A file written whole or not at all, for what the player keeps between runs
// (the settings, the statistics): a temporary file beside it, flushed to the
// disk, renamed over it; and read back whole, never more than a bound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace revovi {

// Makes the folder when missing. False and *error ("PATH: why") on a
// failure; the old file, if any, is then as it was.
bool WriteWholeFile(const std::string& path, std::string_view text, std::string* error);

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
