// The pixels of the game's twelve built-in images, one after another in one
// constant block. Colours are indexes into the table palette.
#pragma once

#include <array>
#include <cstdint>

namespace revovi {

struct CatalogueImages {
  std::array<uint8_t, 49 * 70> CardBack;
  std::array<uint8_t, 9 * 8> HeartPip;
  std::array<uint8_t, 9 * 9> DiamondPip;
  std::array<uint8_t, 9 * 8> SpadePip;
  std::array<uint8_t, 7 * 9> ClubPip;
  std::array<uint8_t, 45 * 19> AceEmblem;
  std::array<uint8_t, 43 * 8> HoldMarker;
  std::array<uint8_t, 31 * 66> JokerPicture;
  std::array<uint8_t, 33 * 13> JackLabel;
  std::array<uint8_t, 31 * 10> QueenLabel;
  std::array<uint8_t, 41 * 7> KingLabel;
  std::array<uint8_t, 49 * 37> Logo;
};
static_assert(sizeof(CatalogueImages) == 9802, "the twelve images are 9,802 bytes");

extern const CatalogueImages kCatalogueImages;

// The images that carry a word, drawn again for a player who asked for
// English; the machine's own stay as they are in every other language.
struct EnglishImages {
  std::array<uint8_t, 43 * 8> HoldMarker;     // "HELD"
  std::array<uint8_t, 33 * 13> JackLabel;     // "Jack"
  std::array<uint8_t, 31 * 10> QueenLabel;    // "Queen"
  std::array<uint8_t, 41 * 7> KingLabel;      // "King"
  std::array<uint8_t, 31 * 66> JokerPicture;  // "Joker"
};

extern const EnglishImages kEnglishImages;

// The same in Swedish; its joker is English's, the word being the same.
struct SwedishImages {
  std::array<uint8_t, 43 * 8> HoldMarker;   // "HÅLL"
  std::array<uint8_t, 33 * 13> JackLabel;   // "Knekt"
  std::array<uint8_t, 31 * 10> QueenLabel;  // "Dam"
  std::array<uint8_t, 41 * 7> KingLabel;    // "Kung"
};

extern const SwedishImages kSwedishImages;

}  // namespace revovi
