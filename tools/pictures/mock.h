// The pictures as the game shows them: read back through the game's own
// loader, and the table picture with a game drawn on it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen_image.h"

namespace revovi {
struct Machine;
class Language;
}  // namespace revovi

namespace revovi::pictures {

// ShowPicture(fileName) from `dataDir`, captured. False and *error when the
// game stops.
bool LoadThroughGame(const std::string& dataDir, const std::string& fileName, IndexedImage& out, std::string* error);

// The table picture after the money screen and the table set-up (bet 5,
// 100 mk inserted): top bar, deck pile, logo, pay table; the game's texts in
// `language`, its pictures from `dataDir`.
bool MockTable(const std::string& dataDir, const Language& language, IndexedImage& out, std::string* error);
// The same table at the end of a hand: the band under the bar cleared as the
// hand starts, the final hand, its win on the message line.
bool MockHand(const std::string& dataDir, const Language& language, IndexedImage& out, std::string* error);

// The final hand of the mocks, drawn and evaluated at `bet` by the game's
// own procedures: ace, king, queen and jack with the joker, a straight, whose
// win is counted up on the message line.
void PlayMockHand(Machine& m, uint8_t bet);

}  // namespace revovi::pictures
