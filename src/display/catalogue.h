// The game's built-in images and the sprite definitions that load them into a
// sprite record, with each image's default position. Colours are indexes
// into the table picture's palette.
#pragma once

#include <cstdint>

namespace revovi {

class Engine;
class Language;

// Fills sprite record n with one image, its size and its default position.
using SpriteDefinition = void (*)(Engine&, uint8_t n);

void DefineCardBack(Engine& e, uint8_t n);      // 49x70 at (5,13)
void DefineHeartPip(Engine& e, uint8_t n);      // 9x8
void DefineDiamondPip(Engine& e, uint8_t n);    // 9x9
void DefineSpadePip(Engine& e, uint8_t n);      // 9x8 at (15,90)
void DefineClubPip(Engine& e, uint8_t n);       // 7x9
void DefineAceEmblem(Engine& e, uint8_t n);     // 45x19
void DefineHoldMarker(Engine& e, uint8_t n);    // 43x8, "Valittu"
void DefineJokerPicture(Engine& e, uint8_t n);  // 31x66 at (5,13)
void DefineJackLabel(Engine& e, uint8_t n);     // 33x13, "Jätkä"
void DefineQueenLabel(Engine& e, uint8_t n);    // 31x10, "Akka"
void DefineKingLabel(Engine& e, uint8_t n);     // 41x7, "Kunkku"
void DefineLogo(Engine& e, uint8_t n);          // 49x37 at (90,20)

// The images with a word, drawn again in English: the same sizes.
void DefineEnglishHoldMarker(Engine& e, uint8_t n);    // 43x8, "HELD"
void DefineEnglishJackLabel(Engine& e, uint8_t n);     // 33x13, "Jack"
void DefineEnglishQueenLabel(Engine& e, uint8_t n);    // 31x10, "Queen"
void DefineEnglishKingLabel(Engine& e, uint8_t n);     // 41x7, "King"
void DefineEnglishJokerPicture(Engine& e, uint8_t n);  // 31x66 at (5,13), "Joker"

void DefineSwedishHoldMarker(Engine& e, uint8_t n);  // 43x8, "HÅLL"
void DefineSwedishJackLabel(Engine& e, uint8_t n);   // 33x13, "Knekt"
void DefineSwedishQueenLabel(Engine& e, uint8_t n);  // 31x10, "Dam"
void DefineSwedishKingLabel(Engine& e, uint8_t n);   // 41x7, "Kung"

// The images with a word of a language: English's and Swedish's own in
// those, the machine's in Finnish and in any language that has none of its
// own.
struct WordSprites {
  SpriteDefinition holdMarker, jackWord, queenWord, kingWord, jokerPicture;
};
const WordSprites& WordSpritesOf(const Language& language);

// Applies a definition to every sprite number from `first` up to 13, as the
// game does before it draws `first`.
void DefineRange(Engine& e, SpriteDefinition define, uint8_t first);

}  // namespace revovi
