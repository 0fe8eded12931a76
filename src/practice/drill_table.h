// The practice table: the drill played on the machine's own table picture,
// cards and font with the machine's keys ('1'..'5' hold, 'j' answers and then
// deals the next, 'p' the next bet, Esc ends), and its answers beside the
// screen in the panel (headless: in the trace). It runs in a Machine of its
// own, never the game's: nothing is paid or lost, and the machine's state,
// keys and random numbers are not touched.
#pragma once

#include <string>
#include <vector>

#include "machine/machine.h"
#include "practice/drill.h"

namespace revovi {
class Trace;
}

namespace revovi::practice {

// Until Esc (or any key once the drill is done); a stop or the end of a
// headless run's keys leaves with the platform's ProgramExit. `trace` may be
// null. The drill's answers are in drill.session() either way.
void RunDrillTable(Machine& m, Drill& drill, Trace* trace);

// The closing text: the machine's text mode, the lines (UTF-8) one a row.
void ShowClosingText(Machine& m, const std::vector<std::string>& lines);

}  // namespace revovi::practice
