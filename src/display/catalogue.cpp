// The sprite definitions: each fills a record with one built-in image, its
// size and its default position; OldX and OldY are left alone.
#include "display/catalogue.h"

#include "display/catalogue_images.h"
#include "display/engine.h"
#include "platform/language.h"

namespace revovi {

namespace {

// Width and height are template arguments so that the size check runs at compile time; N is
// deduced from the image, which holds one byte per pixel. A 9 by 8 sprite needs exactly 72 bytes.
template <uint16_t W, uint16_t H, std::size_t N>
void Define(Engine& e, uint8_t n, int16_t x, int16_t y, const std::array<uint8_t, N>& image) {
  static_assert(std::size_t{W} * H == N, "image size and sprite size differ");
  Sprite& s = e.SpriteRecord(n);
  s.X = x;
  s.Y = y;
  s.Width = W;
  s.Height = H;
  // Keeps a pointer, not a copy, so the image must outlive the record.
  s.Pixels = image.data();
  // Set on every call, so a record used before for another sprite doesn't keep its old drawing
  // mode.
  s.TransparentColour = -1;
  s.OrMode = 0;
}

const CatalogueImages& kImages = kCatalogueImages;

}  // namespace

// The functions from here on differ in size, default position and image but share one signature,
// so they can be stored in a WordSprites table or passed to DefineRange. The numbers are width and
// height, then x and y: this one is 49 by 70 at (5, 13).
void DefineCardBack(Engine& e, uint8_t n) { Define<49, 70>(e, n, 5, 13, kImages.CardBack); }
void DefineHeartPip(Engine& e, uint8_t n) { Define<9, 8>(e, n, 0, 0, kImages.HeartPip); }
void DefineDiamondPip(Engine& e, uint8_t n) { Define<9, 9>(e, n, 0, 0, kImages.DiamondPip); }
void DefineSpadePip(Engine& e, uint8_t n) { Define<9, 8>(e, n, 15, 90, kImages.SpadePip); }
void DefineClubPip(Engine& e, uint8_t n) { Define<7, 9>(e, n, 0, 0, kImages.ClubPip); }
void DefineAceEmblem(Engine& e, uint8_t n) { Define<45, 19>(e, n, 0, 0, kImages.AceEmblem); }
void DefineHoldMarker(Engine& e, uint8_t n) { Define<43, 8>(e, n, 0, 0, kImages.HoldMarker); }
void DefineJokerPicture(Engine& e, uint8_t n) { Define<31, 66>(e, n, 5, 13, kImages.JokerPicture); }
void DefineJackLabel(Engine& e, uint8_t n) { Define<33, 13>(e, n, 0, 0, kImages.JackLabel); }
void DefineQueenLabel(Engine& e, uint8_t n) { Define<31, 10>(e, n, 0, 0, kImages.QueenLabel); }
void DefineKingLabel(Engine& e, uint8_t n) { Define<41, 7>(e, n, 0, 0, kImages.KingLabel); }
// The translated sprites have the sizes and positions of the ones they stand in for, so changing
// the language moves nothing in the layout.
void DefineEnglishHoldMarker(Engine& e, uint8_t n) { Define<43, 8>(e, n, 0, 0, kEnglishImages.HoldMarker); }
void DefineEnglishJackLabel(Engine& e, uint8_t n) { Define<33, 13>(e, n, 0, 0, kEnglishImages.JackLabel); }
void DefineEnglishQueenLabel(Engine& e, uint8_t n) { Define<31, 10>(e, n, 0, 0, kEnglishImages.QueenLabel); }
void DefineEnglishKingLabel(Engine& e, uint8_t n) { Define<41, 7>(e, n, 0, 0, kEnglishImages.KingLabel); }
void DefineEnglishJokerPicture(Engine& e, uint8_t n) { Define<31, 66>(e, n, 5, 13, kEnglishImages.JokerPicture); }
void DefineSwedishHoldMarker(Engine& e, uint8_t n) { Define<43, 8>(e, n, 0, 0, kSwedishImages.HoldMarker); }
void DefineSwedishJackLabel(Engine& e, uint8_t n) { Define<33, 13>(e, n, 0, 0, kSwedishImages.JackLabel); }
void DefineSwedishQueenLabel(Engine& e, uint8_t n) { Define<31, 10>(e, n, 0, 0, kSwedishImages.QueenLabel); }
void DefineSwedishKingLabel(Engine& e, uint8_t n) { Define<41, 7>(e, n, 0, 0, kSwedishImages.KingLabel); }
void DefineLogo(Engine& e, uint8_t n) { Define<49, 37>(e, n, 90, 20, kImages.Logo); }

// Picks the set of sprites that carry words. The initialisers are positional: hold marker, jack,
// queen, king, joker. The tables are static, so the reference stays valid after the call.
const WordSprites& WordSpritesOf(const Language& language) {
  static constexpr WordSprites kMachines{DefineHoldMarker, DefineJackLabel, DefineQueenLabel, DefineKingLabel,
                                         DefineJokerPicture};
  static constexpr WordSprites kEnglish{DefineEnglishHoldMarker, DefineEnglishJackLabel, DefineEnglishQueenLabel,
                                        DefineEnglishKingLabel, DefineEnglishJokerPicture};
  // Swedish has four sprites of its own and borrows the English joker picture.
  static constexpr WordSprites kSwedish{DefineSwedishHoldMarker, DefineSwedishJackLabel, DefineSwedishQueenLabel,
                                        DefineSwedishKingLabel, DefineEnglishJokerPicture};
  if (language.code() == "en") return kEnglish;
  // Any language other than English and Swedish gets the machine's own sprites.
  return language.code() == "sv" ? kSwedish : kMachines;
}

// Gives the same sprite to the records from `first` to 13, both included: 11 fills 11, 12 and 13,
// and a start above 13 fills none.
void DefineRange(Engine& e, SpriteDefinition define, uint8_t first) {
  for (int n = first; n <= 13; ++n) define(e, static_cast<uint8_t>(n));
}

}  // namespace revovi
