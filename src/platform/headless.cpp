/*
 * Queues every key at construction; a blocking wait with none left ends any trace, then throws
 * ProgramExit.
 */
#include "platform/headless.h"

namespace revovi {

HeadlessPlatform::HeadlessPlatform(uint32_t seed, const std::vector<uint8_t>& keys) : seed_(seed) {
  for (uint8_t k : keys) PushKey(k);
}

void HeadlessPlatform::PumpEvents(bool block) {
  if (!block || QueuedKeys() > 0) return;
  if (Trace* t = trace()) t->End(clockMs_);
  throw ProgramExit{0, true};
}

}  // namespace revovi
