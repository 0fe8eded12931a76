// The engine's hot loops count the bits of small masks. The x86-64 baseline
// has no instruction for that (a call into the compiler's library instead),
// so there such a loop is made twice, once for the processors that have
// popcnt, and the copy is chosen at run time; on other targets (arm64, the
// browser) it is made once.
#pragma once

namespace revovi::odds {

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define REVOVI_WITH_POPCNT __attribute__((target("popcnt")))
inline bool HasPopcnt() {
  static const bool has = __builtin_cpu_supports("popcnt");
  return has;
}
#else
#define REVOVI_WITH_POPCNT
inline bool HasPopcnt() { return false; }
#endif
// The body given to WithBitCounts, inlined into each copy.
#define REVOVI_INLINED __attribute__((always_inline))

template <class F>
REVOVI_WITH_POPCNT auto WithPopcnt(const F& body) {
  return body();
}
template <class F>
auto WithoutPopcnt(const F& body) {
  return body();
}
// body(), made with the processor's bit count where it has one: a lambda
// marked REVOVI_INLINED, so that it (and what it inlines) is compiled into
// both copies.
template <class F>
auto WithBitCounts(const F& body) {
  return HasPopcnt() ? WithPopcnt(body) : WithoutPopcnt(body);
}

}  // namespace revovi::odds
