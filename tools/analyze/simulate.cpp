// simulate: hands played through the real game on the headless platform.
#include "commands.h"

namespace revovi::analyze {

int Simulate(const SimulateOptions&) { return UsageError("simulate", "not built yet"); }

}  // namespace revovi::analyze
