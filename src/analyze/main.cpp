// revovi-analyze COMMAND [OPTIONS]: small tools on the machine's rules and
// numbers, one subcommand each.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "analyze/commands.h"
#include "analyze/play.h"

namespace revovi::analyze {

// Returns the usage exit code, so a caller that yields an exit code can end with this call;
// callers that yield an optional drop the value and return nullopt.
int UsageError(const std::string& command, const std::string& what) {
  std::fprintf(stderr, "revovi-analyze %s: %s (see revovi-analyze %s --help)\n", command.c_str(), what.c_str(),
               command.c_str());
  return kExitUsage;
}

namespace {

constexpr const char* kUsage = "usage: revovi-analyze COMMAND [OPTIONS]";

constexpr const char* kFooter = R"(
revovi-analyze COMMAND --help tells a command's options and input; the manual
page, man revovi-analyze, has examples.

)";

// Help in the order a person reads it: one usage line first, then what the
// command does, its options and its own notes.
class Help : public CLI::Formatter {
 public:
  // Lower case, to match the fixed line in kUsage.
  Help() { label("Usage", "usage"); }

  // The top command has no parent and gets the fixed line. A subcommand's name comes alone from
  // help(), so the program's name is put before it.
  std::string make_usage(const CLI::App* app, std::string name) const override {
    if (!app->get_parent()) return std::string(kUsage) + "\n";
    return CLI::Formatter::make_usage(app, "revovi-analyze " + name);
  }

  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
    if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
    return make_usage(app, name) + "\n" + make_description(app) + make_positionals(app) + make_groups(app, mode) +
           make_subcommands(app, mode) + make_footer(app);
  }
};

}  // namespace
}  // namespace revovi::analyze

int main(int argc, char** argv) {
  using namespace revovi::analyze;
  CLI::App app{"The machine's rules and numbers: its exact return, the best holds, a session reviewed.",
               "revovi-analyze"};
  app.formatter(std::make_shared<Help>());
  // Exactly one subcommand: none at all makes parse throw, which ends below as a usage error.
  app.require_subcommand(1);
  std::vector<Command> commands;
  for (const AddCommand add : kCommands) {
    commands.push_back(add(app));
    commands.back().sub->fallthrough(false);
  }
  // After the commands, which would take it for their own.
  app.footer(std::string(kFooter) + kExitCodesText);

  // Looked at before parsing so that the message can name the wrong word. A first argument
  // starting with '-' is an option and is left to the parser.
  if (argc > 1 && argv[1][0] != '-') {
    bool known = false;
    for (const Command& c : commands) known |= c.sub->get_name() == argv[1];
    if (!known) {
      std::fprintf(stderr, "revovi-analyze: unknown command '%s'\n%s (see revovi-analyze --help)\n", argv[1], kUsage);
      return kExitUsage;
    }
  }
  // CallForHelp derives from ParseError, so its handler has to come first, or asking for help
  // would end as an error.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // "revovi-analyze rtp --help" gives rtp's help; without a parsed subcommand it is the top
    // one's.
    const CLI::App* asked = &app;
    for (const Command& c : commands)
      if (c.sub->parsed()) asked = c.sub;
    return WriteOut(asked->help());
  } catch (const CLI::ParseError& e) {
    std::string where;
    for (const Command& c : commands)
      if (c.sub->parsed()) where = " " + c.sub->get_name();
    std::fprintf(stderr, "revovi-analyze%s: %s\n%s (see revovi-analyze --help)\n", where.c_str(), e.what(), kUsage);
    return kExitUsage;
  }
  for (const Command& c : commands)
    if (c.sub->parsed()) {
      // Commands run after parsing is over, so what they throw counts as a failed run and not as
      // bad usage.
      try {
        return c.run();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "revovi-analyze %s: %s\n", c.sub->get_name().c_str(), e.what());
        return kExitFailed;
      }
    }
  return kExitUsage;
}
