// The machine: its platform, its display engine and its game state, handed
// together to every procedure of the game. A test builds a fresh one with
// `HeadlessPlatform p; Machine m(p);`.
#pragma once

#include <type_traits>

#include "display/engine.h"
#include "game/observer.h"
#include "game/state.h"
#include "platform/platform.h"

namespace revovi {

struct Machine {
  explicit Machine(Platform& p) : platform(p), engine(p) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Platform& platform;
  Engine engine;
  GameState state;
  // Told what happens in each hand; none unless the player asked for an
  // extra that watches.
  HandObserver* observer = nullptr;
};

// Tells the observer, if there is one: Notify(m, &HandObserver::CardsDrawn).
template <typename... Args>
void Notify(Machine& m, void (HandObserver::*event)(const GameState&, Args...), std::type_identity_t<Args>... args) {
  if (m.observer) (m.observer->*event)(m.state, args...);
}

// Runs the whole program: engine start-up, the opening screens, the table and
// shut-down. Returns the exit code; the platform's ProgramExit ends it.
int RunMachine(Machine& m);

}  // namespace revovi
