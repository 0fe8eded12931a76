// Start-up, the table's key loop, the driver of one hand, the play-again
// question and shut-down.
#pragma once

namespace revovi {

struct Machine;

void MainProgram(Machine& m);  // start-up to shut-down; ends by ProgramExit
void SetUpTable(Machine& m);
void KeyLoop(Machine& m);      // the table, from SetUpTable on
void TableStep(Machine& m);    // one pass of the key loop: one key read at the table
void PlayHand(Machine& m);
void AskPlayAgain(Machine& m);
[[noreturn]] void ShutDown(Machine& m);

}  // namespace revovi
