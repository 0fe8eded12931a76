// The generator behind RandomBelow: the 32-bit Mersenne Twister, number for
// number the same as std::mt19937, but reseeded cheaply. The machine reseeds
// from the clock at every deal and every draw and then takes only a few
// numbers, so the state is made and twisted word by word as the numbers are
// taken, not all 624 words at each seed.
#pragma once

#include <array>
#include <cstdint>

namespace revovi {

class Mt19937 {
 public:
  explicit Mt19937(uint32_t seed = 5489u) { Seed(seed); }

  void Seed(uint32_t seed) {
    x_[0] = seed;
    made_ = 1;
    next_ = 0;
    twisted_ = 0;
    round_ = 0;
  }

  uint32_t operator()() {
    if (next_ == kN) {
      // Every word of this round has been taken: the next round twists words
      // that all exist.
      next_ = 0;
      twisted_ = 0;
      ++round_;
    }
    while (twisted_ <= next_) Twist(twisted_++);
    uint32_t y = x_[next_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
  }

 private:
  static constexpr int kN = 624, kM = 397;

  // The seed's words, made on demand up to word i.
  void Make(int i) {
    for (; made_ <= i; ++made_)
      x_[made_] = 1812433253u * (x_[made_ - 1] ^ (x_[made_ - 1] >> 30)) + static_cast<uint32_t>(made_);
  }

  // Word i of a new round from words i, i + 1 and i + 397 (mod 624) of the
  // one before; those past i are still the old round's.
  void Twist(int i) {
    if (round_ == 0) Make(i + kM < kN ? i + kM : kN - 1);
    const uint32_t y = (x_[i] & 0x80000000u) | (x_[(i + 1) % kN] & 0x7FFFFFFFu);
    x_[i] = x_[(i + kM) % kN] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
  }

  std::array<uint32_t, kN> x_{};
  int made_ = 0;     // words of the seed made so far (first round only)
  int next_ = 0;     // the next word to give
  int twisted_ = 0;  // words of this round twisted so far
  int round_ = 0;
};

}  // namespace revovi
