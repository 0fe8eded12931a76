// A cabinet played headless without end, for cabinet_test to kill at random
// moments: coins at the money screen and at the table, hands, the meters in
// the file given. After each write of the file it says on stdout what the
// file now holds ("coins N" counts credited and held, "hands N"), so the
// test knows what a kill must not lose.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cabinet/cabinet.h"
#include "cabinet_support.h"
#include "game/main_loop.h"
#include "machine/machine.h"

namespace {

void Say(const char* what, long long n) {
  char line[64];
  const int length = std::snprintf(line, sizeof line, "%s %lld\n", what, n);
  if (write(1, line, static_cast<std::size_t>(length)) < 0) _exit(3);
}

long long CoinsKept(const revovi::Meters& m) {
  long long n = static_cast<long long>(m.held.size());
  for (long long c : m.coins) n += c;
  return n;
}

// Told after the cabinet has written the file.
class Teller : public revovi::HandObserver {
 public:
  explicit Teller(const revovi::Cabinet& c) : cabinet_(c) {}
  void MoneyInserted(const revovi::GameState&) override { Say("coins", CoinsKept(cabinet_.meters())); }
  void HandEnded(const revovi::GameState&) override { Say("hands", cabinet_.meters().hands); }

 private:
  const revovi::Cabinet& cabinet_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: cabinet_kill_helper METERS DATA\n", stderr);
    return 2;
  }
  std::string script = "x a";
  for (int i = 0; i < 400; ++i) script += " {10} j12345jv j12345jv {5} \\b a";
  revovi::test::CabinetPlatform platform(static_cast<uint32_t>(getpid()), revovi::test::CabinetScript(script));
  platform.SetDataFolders({argv[2]});
  revovi::Cabinet cabinet(platform, argv[1], [](const std::string& w) { std::fprintf(stderr, "%s\n", w.c_str()); });
  cabinet.PowerUp();
  Say("coins", CoinsKept(cabinet.meters()));
  Say("hands", cabinet.meters().hands);
  Teller teller(cabinet);
  cabinet.PassOn(&teller);
  platform.SetCabinet(&cabinet);
  platform.afterCoin = [&] { Say("coins", CoinsKept(cabinet.meters())); };
  revovi::Machine m(platform);
  m.observer = &cabinet;
  try {
    revovi::RunMachine(m);
  } catch (const revovi::ProgramExit&) {
  }
  return 0;
}
