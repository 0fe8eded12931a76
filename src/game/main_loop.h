// Start-up, the table's key loop, the driver of one hand, the play-again
// question and shut-down.
#pragma once

namespace revovi {

struct Machine;

// Runs the whole program: engine start-up, the opening screens, the table and
// shut-down. Returns the exit code; the platform's ProgramExit ends it.
int RunMachine(Machine& m);
void MainProgram(Machine& m);  // start-up to shut-down; ends by ProgramExit
void SetUpTable(Machine& m);
void KeyLoop(Machine& m);    // the table, from SetUpTable on
void TableStep(Machine& m);  // one pass of the key loop: one key read at the table
void PlayHand(Machine& m);
void AskPlayAgain(Machine& m);
[[noreturn]] void ShutDown(Machine& m);

}  // namespace revovi
