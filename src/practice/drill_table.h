// The practice table: the drill played on the machine's own table picture,
// cards and font with the machine's keys ('1'..'5' hold, 'j' answers and then
// deals the next, 'p' the next bet, Esc ends), and its answers beside the
// screen in the panel (headless: in the trace). It runs in a Machine of its
// own, never the game's: nothing is paid or lost, and the machine's state,
// keys and random numbers are not touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "practice/drill.h"

namespace revovi {
class Trace;
}

namespace revovi::practice {

// The table a key at a time (the page's worker plays it so): Start draws
// it and the first deal, Key takes each of the machine's keys and is false
// once the table ends (Esc, or any key once the drill is done). `trace` may
// be null; the panel speaks `panel` (the machine's language when null).
class DrillTable {
 public:
  DrillTable(Machine& m, Drill& drill, Trace* trace, const Language* panel = nullptr);
  void Start();
  bool Key(uint8_t key);
  // The deal shown has been answered (the panel shows the grade).
  bool Answered() const { return phase_ == Phase::kAnswered; }

 private:
  enum class Phase { kHolding, kAnswered, kDone };
  void SetUp();
  void ShowBet();
  void Begin();
  void Answer();
  std::vector<std::string> Asking() const;
  std::vector<std::string> Closing() const;
  void Show(const std::vector<std::string>& lines, const std::optional<practice::Answer>& answer);

  Machine& m_;
  Drill& drill_;
  Trace* trace_;
  const Language& panel_;
  Phase phase_ = Phase::kHolding;
  uint8_t held_ = 0;
};

// Until Esc (or any key once the drill is done); a stop or the end of a
// headless run's keys leaves with the platform's ProgramExit. `trace` may be
// null. The drill's answers are in drill.session() either way.
void RunDrillTable(Machine& m, Drill& drill, Trace* trace);

// The closing text: the machine's text mode, the lines (UTF-8) one a row.
void ShowClosingText(Machine& m, const std::vector<std::string>& lines);

}  // namespace revovi::practice
