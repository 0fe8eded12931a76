// libFuzzer target for classify as a user runs it: whatever the bytes on
// standard input, one answer a line, in order (a class 0..7, or "error:
// line N: ..." naming its own line), and exit 1 exactly when a line was no
// hand; a line of ten plain numbers that make a hand is always answered
// with its class.
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "analyze/commands.h"
#include "payout/evaluator.h"

namespace {

// The class of a line of exactly ten numbers making a hand; -1 otherwise.
int ClassOf(const std::string& line) {
  for (char c : line)
    if (!(c >= '0' && c <= '9') && c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f') return -1;
  std::istringstream in(line);
  std::vector<unsigned long> n;
  std::string word;
  while (in >> word) {
    // Leading zeros are allowed: "0004" is 4.
    word.erase(0, std::min(word.find_first_not_of('0'), word.size() - 1));
    if (word.size() > 6) return -1;
    n.push_back(std::stoul(word));
  }
  if (n.size() != 10) return -1;
  uint8_t rank[5], suit[5];
  int jokers = 0;
  for (int c = 0; c < 5; ++c) {
    const unsigned long r = n[2 * c], s = n[2 * c + 1];
    if (!((r >= 1 && r <= 13) || r == 100) || s < 1 || s > 4) return -1;
    rank[c] = static_cast<uint8_t>(r), suit[c] = static_cast<uint8_t>(s);
    jokers += r == 100;
    for (int b = 0; b < c; ++b)
      if (r != 100 && rank[b] == r && suit[b] == s) return -1;
  }
  return jokers > 1 ? -1 : revovi::ClassifyHand(rank, suit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const int kIn = [] {
    std::FILE* f = std::tmpfile();
    return f ? fileno(f) : -1;
  }();
  static const int kOut = [] {
    std::FILE* f = std::tmpfile();
    return f ? fileno(f) : -1;
  }();
  if (kIn < 0 || kOut < 0 || ftruncate(kIn, 0) != 0 || ftruncate(kOut, 0) != 0) std::abort();
  if (pwrite(kIn, data, size, 0) != static_cast<ssize_t>(size) || lseek(kIn, 0, SEEK_SET) != 0 ||
      lseek(kOut, 0, SEEK_SET) != 0)
    std::abort();
  const int savedIn = dup(0), savedOut = dup(1), savedErr = dup(2);
  dup2(kIn, 0);
  dup2(kOut, 1);
  dup2(kOut, 2);
  int code;
  {
    CLI::App app;
    const revovi::analyze::Command classify = revovi::analyze::AddClassify(app);
    code = classify.run();
  }
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedIn, 0), dup2(savedOut, 1), dup2(savedErr, 2);
  close(savedIn), close(savedOut), close(savedErr);
  std::clearerr(stdin);

  std::string out(static_cast<std::size_t>(lseek(kOut, 0, SEEK_END)), '\0');
  if (pread(kOut, out.data(), out.size(), 0) != static_cast<ssize_t>(out.size())) std::abort();
  const std::string in(reinterpret_cast<const char*>(data), size);
  long line = 0;
  bool bad = false;
  std::size_t at = 0;
  for (std::size_t from = 0; from < in.size(); ++line) {
    std::size_t end = in.find('\n', from);
    if (end == std::string::npos) end = in.size();
    const std::size_t outEnd = out.find('\n', at);
    if (outEnd == std::string::npos) std::abort();
    const std::string answer = out.substr(at, outEnd - at);
    at = outEnd + 1;
    const int cls = ClassOf(in.substr(from, end - from));
    if (cls >= 0) {
      if (answer != std::to_string(cls)) std::abort();
    } else {
      if (answer.rfind("error: line " + std::to_string(line + 1) + ": ", 0) != 0) std::abort();
      bad = true;
    }
    from = end + 1;
  }
  // After the answers only the count of bad lines, on standard error.
  if (bad != (at < out.size()) || (bad && out.compare(at, 25, "revovi-analyze classify: ") != 0)) std::abort();
  if (code != (bad ? 1 : 0)) std::abort();
  return 0;
}
