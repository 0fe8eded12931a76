// Picture files (256-colour PCX) and the palette.
#include <string>

#include "display/engine.h"
#include "display/pcx.h"

namespace revovi {

void Engine::LoadPicture(std::string_view fileName, uint8_t* buffer, Palette& colours) {
  // Where the bytes come from is the backend's: the data folders, or what
  // the page fetched. A file too large for a picture is not read.
  const DataFile file = platform_.ReadDataFile(fileName.substr(0, 79), kPcxMaxFileSize);
  auto stop = [&](int code, const std::string& what) { platform_.RunTimeError(code, file.path + ": " + what); };
  if (PcxResult fits = CheckPcxSize(file.size); !fits.ok()) stop(fits.error, fits.message);

  // On an error nothing has been written to the buffer or the colours.
  const PcxResult result = DecodePcx(file.bytes, std::span<uint8_t, kVisibleBytes>(buffer, kVisibleBytes), colours);
  if (!result.ok()) stop(result.error, result.message);
}

void Engine::SetPalette(const Palette& colours) {
  platform_.SetPaletteIndex(0);
  platform_.WritePaletteData(colours);
}

}  // namespace revovi
