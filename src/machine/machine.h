// The machine: its platform, its display engine and its game state, handed
// together to every procedure of the game. A test builds a fresh one with
// `HeadlessPlatform p; Machine m(p);`. Its texts are Finnish unless the
// player chose another language.
#pragma once

#include "display/engine.h"
#include "machine/observer.h"
#include "machine/state.h"
#include "platform/language.h"
#include "platform/platform.h"

namespace revovi {

struct Machine {
  explicit Machine(Platform& p, const Language& l = Language::Finnish()) : platform(p), engine(p), language(l) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Platform& platform;
  Engine engine;
  GameState state;
  const Language& language;
  // Told what happens in each hand; none unless the player asked for an
  // extra that watches.
  HandObserver* observer = nullptr;
};

}  // namespace revovi
