// Picture files (256-colour PCX) and the palette.
#include "display/engine.h"

namespace revovi {

void Engine::LoadPicture(std::string_view, uint8_t*, Palette&) {}

void Engine::SetPalette(const Palette& colours) {
  platform_.SetPaletteIndex(0);
  platform_.WritePaletteData(colours);
}

}  // namespace revovi
