/*
 * Turns the command line into an Options and refuses combinations that do not go together.
 * ParseOptions registers each option with a CLI11 parser; the callbacks of options with a value
 * write into the caller's Options while the line is being read, and a bad value leaves by
 * exception at that spot. Key text from either source goes through ParseKeyText, after
 * ReadKeysFile when it lies in a file. Checks that need the whole line follow the parse: unknown
 * words, headless-only options, drill conflicts, and two options naming one file. A false return
 * can leave the Options partly filled.
 */
#include "app/options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/keys.h"
#include "platform/language.h"
#include "platform/whole_file.h"

namespace revovi {

// The ranges quoted here are written again in ParseOptions (1 to 16 for --scale, 0 to 4294967295
// for --seed), so a change to one place needs the other.
const char* const kUsage =
    "usage: revovi [--scale N] [--fullscreen | --cabinet] [--data DIR] [--coach] [--lesson]\n"
    "              [--record FILE] [--lang fi|sv|en]\n"
    "       revovi --drill [--scale N] [--fullscreen] [--data DIR] [--lang fi|sv|en]\n"
    "       revovi --headless [--keys TEXT | --keys-file FILE] [--seed N]\n"
    "              [--trace FILE] [--screenshot FILE.png] [--data DIR]\n"
    "              [--coach] [--lesson] [--record FILE] [--history] [--drill]\n"
    "              [--lang fi|sv|en]\n"
    "\n"
    "  --scale N          start the window at N times 320x240 (1..16)\n"
    "  --fullscreen       start in fullscreen (Alt+Enter toggles)\n"
    "  --cabinet          for an arcade cabinet: fullscreen at a whole scale, no\n"
    "                     mouse pointer, no window keys, left only by the quit\n"
    "                     combination of settings.ini's [cabinet]\n"
    "  --data DIR         where the picture files are (default: the current\n"
    "                     directory, then ~/.local/share/revovi, then the\n"
    "                     game's own data folder)\n"
    "  --headless         no window, no sound, a virtual clock\n"
    "  --keys TEXT        keys typed at the start; \\e Esc, \\b Backspace,\n"
    "                     \\n Enter, \\\\ a backslash\n"
    "  --keys-file FILE   the same notation from a file (line ends skipped)\n"
    "  --seed N           the time of day at start, in ms after midnight\n"
    "                     (0..4294967295, default 0)\n"
    "  --trace FILE       write the event trace\n"
    "  --screenshot FILE  write the screen at the end as a PNG\n"
    "  --coach            the coach: the best hold, the value of yours and the\n"
    "                     double-up's chances beside the screen (headless: in\n"
    "                     the trace), the session in the closing text\n"
    "  --lesson           the coach as a teacher: a 'j' that would draw a\n"
    "                     costly hold is held back twice, naming the card's\n"
    "                     rule, then the best hold; the third draws\n"
    "  --record FILE      append one JSON line per hand to FILE (and the\n"
    "                     session in the closing text)\n"
    "  --history          headless: add the session to the statistics, as the\n"
    "                     window does (unless settings.ini says keep = off);\n"
    "                     with --drill, drill the history's rules and keep the\n"
    "                     progress beside it\n"
    "  --drill            the practice table instead of the machine: deals of\n"
    "                     the rules you miss most, each answer graded; keys\n"
    "                     1-5 hold, j answers and deals the next, p the bet,\n"
    "                     Esc ends (--seed: its deals; --screenshot: the table)\n"
    "  --lang fi|sv|en    the language of the texts: fi, the machine's own\n"
    "                     Finnish (default), sv, Swedish, or en, English\n"
    "                     (the window remembers it)\n";

namespace {

// The whole text must be the number: "12x" stops before the end and is refused, as are an empty
// text, a leading space or plus sign, and a number too big for long long. `out` is filled before
// the range is checked, so after false it may hold a number out of range.
bool ParseNumber(std::string_view text, long long min, long long max, long long& out) {
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= min && out <= max;
}

// A regular file or a pipe, read to a bound far above any real script. Read
// with plain calls, which a stop interrupts (a FIFO with no writer would
// otherwise hold the open for ever).
bool ReadKeysFile(const std::string& path, std::string& text, std::string* why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_type type = fs::status(path, ec).type();
  // Asked before `ec`, because a library may set `ec` for a missing path as well, and the player
  // would then get the system's wording instead.
  if (type == fs::file_type::not_found) return *why = "does not exist", false;
  if (ec) return *why = "cannot be read: " + ec.message(), false;
  // The status follows symbolic links, so a link to a regular file or to a shell's pipe passes.
  // Folders, sockets and devices stop here, before the open.
  if (type != fs::file_type::regular && type != fs::file_type::fifo)
    return *why = "is neither a file nor a pipe", false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return *why = std::string("cannot be read: ") + std::strerror(errno), false;
  text.clear();
  char chunk[1 << 16];
  for (;;) {
    // Zero is the end of the file, or for a pipe that its writers have closed it. A read broken
    // off by a signal handler comes back negative and is not tried again, so it ends as a failure
    // instead of waiting on.
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      *why = std::string("cannot be read: ") + std::strerror(errno);
      // Closed only after the message is made, since close may change errno.
      close(fd);
      return false;
    }
    text.append(chunk, static_cast<std::size_t>(n));
    // Checked after each chunk, so a pipe without end costs at most the bound plus one chunk of
    // 65536 bytes. The shift turns bytes back into MiB: 64 << 20 is reported as 64.
    if (text.size() > kMaxKeysFileBytes) {
      close(fd);
      return *why = "is over " + std::to_string(kMaxKeysFileBytes >> 20) + " MiB", false;
    }
  }
  close(fd);
  return true;
}

}  // namespace

// `o` brings the defaults: an option that is not on the line leaves its field as the caller had
// it. `error` may be null, and then only the result tells of the failure.
bool ParseOptions(int argc, const char* const* argv, Options& o, std::string* error) {
  // Both flags are set by the callbacks during the parse. `keysGiven` is read by the callbacks
  // themselves, `headlessOnly` once the line has been read.
  bool keysGiven = false;
  bool headlessOnly = false;
  // The name is kept only for the comparison with the output files at the end; the keys themselves
  // go to o.keys.
  std::string keysFile;
  // The first bad value, thrown out of the parse as soon as it is read, so
  // the options are judged from left to right.
  struct Bad {
    // A type of its own, so the first catch below tells a refused value from the parser's own
    // errors.
    std::string why;
  };
  CLI::App app;
  app.set_help_flag();  // the help is kUsage, which main prints
  app.allow_extras();   // the first of them is said as an unknown option
  app.add_flag("-h,--help", o.help);
  app.add_flag("--headless", o.headless);
  app.add_flag("--fullscreen", o.fullscreen);
  app.add_flag("--coach", o.coach);
  app.add_flag("--lesson", o.lesson);
  app.add_flag("--cabinet", o.cabinet);
  app.add_flag("--history", o.history);
  app.add_flag("--drill", o.drill);
  // An option with a value, the next word whatever it is: `take` reads it
  // and returns what is wrong with it ("" when nothing); without a value
  // the option says what it takes.
  std::vector<std::pair<std::string, std::string>> takes;
  const auto value = [&](const std::string& name, const std::string& what,
                         std::function<std::string(const std::string&)> take) {
    // Kept for the case where the value is missing: `take` is not called then, so the message has
    // to be found by the option's name.
    takes.emplace_back(name, what);
    // CLI11 normally runs callbacks after the whole line is read. trigger_on_parse runs this one
    // when its value has been read, and the left-to-right judging depends on that.
    app.add_option_function<std::string>(name,
                                         [take = std::move(take)](const std::string& v) {
                                           std::string why = take(v);
                                           if (!why.empty()) throw Bad{std::move(why)};
                                         })
        ->expected(1)
        ->trigger_on_parse();
  };
  // The returned reader holds `out` by reference, so the field must live until the parse is over;
  // name and bounds are copied because the arguments are gone by then.
  const auto number = [](const std::string& name, long long min, long long max, auto& out) {
    return [&out, name, min, max](const std::string& v) -> std::string {
      long long n = 0;
      if (!ParseNumber(v, min, max, n))
        return name + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max);
      // The bounds given must fit the field, as the cast checks nothing: 4294967295 is just the
      // largest value a uint32_t holds.
      out = static_cast<std::remove_reference_t<decltype(out)>>(n);
      return "";
    };
  };
  const auto file = [](std::string& out, const std::string& what) {
    return [&out, what](const std::string& v) -> std::string {
      // An empty name is refused because an empty string in Options means the option was not
      // given: `--record ""` would otherwise be dropped without a word.
      if (v.empty()) return what;
      out = v;
      return "";
    };
  };
  // Wraps a reader so that using the option is noted. It is judged after the parse, since
  // --headless may stand later on the line: `--seed 5 --headless` is accepted.
  const auto headlessOnlyToo = [&](auto take) {
    return [&headlessOnly, take](const std::string& v) {
      headlessOnly = true;
      return take(v);
    };
  };
  const auto keys = [&](bool fromFile) {
    return [&, fromFile](const std::string& v) -> std::string {
      // One flag serves both options, so `--keys j --keys-file f` is refused at the second, as is
      // either of them given twice.
      if (keysGiven) return "give --keys or --keys-file once";
      // For --keys this is the text itself; for --keys-file it is only the path until ReadKeysFile
      // replaces it with the contents.
      std::string text = v, why;
      if (fromFile && !ReadKeysFile(v, text, &why)) return "the keys file " + v + " " + why;
      if (fromFile) keysFile = v;
      if (!ParseKeyText(text, o.keys, &why, fromFile)) return why;
      keysGiven = headlessOnly = true;
      return "";
    };
  };
  value("--scale", "--scale takes a whole number from 1 to 16", number("--scale", 1, 16, o.scale));
  value("--seed", "--seed takes a whole number from 0 to 4294967295",
        headlessOnlyToo(number("--seed", 0, 4294967295LL, o.seed)));
  // Not wrapped in headlessOnlyToo, because the keys reader sets that flag itself.
  value("--keys", "--keys takes the keys as text", keys(false));
  value("--keys-file", "--keys-file takes a file name", keys(true));
  value("--trace", "--trace takes a file name", headlessOnlyToo(file(o.tracePath, "--trace takes a file name")));
  value("--screenshot", "--screenshot takes a file name",
        headlessOnlyToo(file(o.screenshotPath, "--screenshot takes a file name")));
  // The record and the data folder are not headless-only, so their readers go in unwrapped.
  value("--record", "--record takes a file name", file(o.recordPath, "--record takes a file name"));
  value("--data", "--data takes a folder", file(o.dataDir, "--data takes a folder"));
  // The languages are Finnish and one per catalogue the build found.
  const std::vector<std::string> codes = Language::Codes();
  std::string langs;
  // Joins the codes for the message: fi, sv and en would give "fi|sv|en".
  for (const std::string& c : codes) langs += (langs.empty() ? "" : "|") + c;
  value("--lang", "--lang takes " + langs, [&o, codes, langs](const std::string& v) -> std::string {
    if (std::find(codes.begin(), codes.end(), v) == codes.end()) return "--lang takes " + langs;
    o.language = v;
    return "";
  });

  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  try {
    app.parse(argc, argv);
  } catch (const Bad& bad) {
    return fail(bad.why);
  } catch (const CLI::ParseError& e) {
    // Only an option last on the line can miss its value.
    for (const auto& [name, what] : takes)
      if (argc > 1 && name == argv[argc - 1]) return fail(what);
    return fail(e.what());
  }
  // Reached only when no value was bad, so `--foo --scale 0` complains of the scale and not of
  // --foo.
  if (!app.remaining().empty()) return fail("unknown option " + app.remaining().front());
  // --history is a plain flag with no callback to set headlessOnly, so it is tested by itself.
  if ((headlessOnly || o.history) && !o.headless)
    return fail("--keys, --keys-file, --seed, --trace, --screenshot and --history go with --headless");
  // The drill plays no hand of the machine: nothing to coach or record.
  if (o.drill && (o.coach || o.lesson || !o.recordPath.empty() || o.cabinet))
    return fail("--drill plays no hand of the machine: not with --coach, --lesson, --record or --cabinet");
  // A non-empty answer is the message to show. The keys file stands beside the three outputs
  // because writing one of them over it would destroy the player's script.
  if (const std::string same = SameFile({{"--keys-file", keysFile},
                                         {"--record", o.recordPath},
                                         {"--trace", o.tracePath},
                                         {"--screenshot", o.screenshotPath}});
      !same.empty())
    return fail(same);
  return true;
}

}  // namespace revovi
