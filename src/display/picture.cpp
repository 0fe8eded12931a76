// Picture files (256-colour PCX) and the palette.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "display/engine.h"
#include "display/pcx.h"

namespace revovi {

void Engine::LoadPicture(std::string_view fileName, uint8_t* buffer, Palette& colours) {
  namespace fs = std::filesystem;
  const std::string path = platform_.FindDataFile(fileName.substr(0, 79));
  auto stop = [&](int code, const std::string& what) { platform_.RunTimeError(code, path + ": " + what); };

  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) {
    // Name every place that was searched, not only the first.
    const std::string name(fileName.substr(0, 79));
    std::string where;
    for (const std::string& folder : platform_.DataFolders())
      where += (where.empty() ? "" : ", ") + (fs::path(folder) / name).string();
    platform_.RunTimeError(kErrorFileNotOpen,
                           name + ": no such file" + (where.empty() ? "" : " (looked for " + where + ")"));
  }
  if (ec) stop(kErrorFileNotOpen, "cannot be opened: " + ec.message());
  if (!fs::is_regular_file(status)) stop(kErrorFileNotOpen, "not a file");
  // Read-only, where the machine asked for read and write access and so could
  // not load a picture installed read-only.
  // C stdio rather than a file stream: the browser's program then carries
  // none of the streams' locale machinery (it has to compile all of it
  // before its first picture).
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!in) stop(kErrorFileNotOpen, std::string("cannot be opened: ") + std::strerror(errno));

  const uintmax_t size = fs::file_size(path, ec);
  if (ec) stop(kErrorReadError, "cannot tell its size: " + ec.message());
  if (PcxResult fits = CheckPcxSize(size); !fits.ok()) stop(fits.error, fits.message);

  std::vector<uint8_t> file;
  try {
    file.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    stop(kErrorHeapOverflow, "no memory for the image data");
  }
  if (std::fread(file.data(), 1, file.size(), in.get()) != file.size()) stop(kErrorReadError, "read error");

  // On an error nothing has been written to the buffer or the colours.
  const PcxResult result = DecodePcx(file, std::span<uint8_t, kVisibleBytes>(buffer, kVisibleBytes), colours);
  if (!result.ok()) stop(result.error, result.message);
}

void Engine::SetPalette(const Palette& colours) {
  platform_.SetPaletteIndex(0);
  platform_.WritePaletteData(colours);
}

}  // namespace revovi
