#include "display/pcx.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace revovi {

namespace {

PcxResult Fail(std::string message) { return {kErrorReadError, std::move(message)}; }

int16_t Word(std::span<const uint8_t> file, std::size_t at) {
  return static_cast<int16_t>(file[at] | file[at + 1] << 8);
}

// Walks the run-length data row by row; writes only when `out` is set, so
// the same walk first checks a file and then decodes it.
PcxResult DecodeRows(std::span<const uint8_t> data, int rows, int bytesPerLine, uint8_t* out) {
  std::size_t pos = 0;
  for (int row = 0; row < rows; ++row) {
    uint8_t* dest = out ? out + row * 320 : nullptr;
    int count = 0;
    while (count < bytesPerLine) {
      if (pos >= data.size()) return Fail("the image data ends in row " + std::to_string(row));
      const uint8_t b = data[pos++];
      if (b >= 192) {
        const int length = b - 192;  // 0 is a run that writes nothing
        if (pos >= data.size()) return Fail("the image data ends in row " + std::to_string(row));
        const uint8_t value = data[pos++];
        if (count + length > bytesPerLine) return Fail("a run crosses the end of row " + std::to_string(row));
        if (dest) std::memset(dest + count, value, static_cast<std::size_t>(length));
        count += length;
      } else {
        if (dest) dest[count] = b;
        ++count;
      }
    }
  }
  return {};
}

}  // namespace

PcxResult CheckPcxSize(std::uintmax_t size) {
  if (size < kPcxMinFileSize)
    return Fail("the file is " + std::to_string(size) + (size == 1 ? " byte" : " bytes") + ", too short for the " +
                std::to_string(kPcxMinFileSize) + " of header and palette");
  if (size > kPcxMaxFileSize)
    return Fail("the image data is " + std::to_string(size - kPcxMinFileSize) + " bytes; it must be under 65536");
  return {};
}

PcxResult DecodePcx(std::span<const uint8_t> file, std::span<uint8_t, 64000> buffer,
                    std::array<uint8_t, 768>& colours) {
  if (PcxResult size = CheckPcxSize(file.size()); !size.ok()) return size;

  const int yMin = Word(file, 6);
  const int yMax = Word(file, 10);
  const int rows = yMax - yMin + 1;
  if (rows < 0 || rows > kPcxMaxRows)
    return Fail("the header gives " + std::to_string(rows) + " rows (Ymin " + std::to_string(yMin) + ", Ymax " +
                std::to_string(yMax) + "); 0 to 200 fit");
  // Ymax = Ymin - 1 is a picture of no rows: as on the machine, its row loop
  // never runs (BytesPerLine unread), the buffer keeps what it held, and
  // only the colours change.
  if (rows > 0) {
    const int bytesPerLine = static_cast<uint16_t>(Word(file, 66));
    if (bytesPerLine < 1 || bytesPerLine > kPcxMaxBytesPerLine)
      return Fail("the header gives " + std::to_string(bytesPerLine) + " bytes per line; 1 to 320 fit");
    const auto data = file.subspan(kPcxHeaderSize, file.size() - kPcxMinFileSize);
    if (PcxResult check = DecodeRows(data, rows, bytesPerLine, nullptr); !check.ok()) return check;
    DecodeRows(data, rows, bytesPerLine, buffer.data());
  }

  // The marker byte before the palette is not looked at.
  const auto palette = file.last(768);
  std::transform(palette.begin(), palette.end(), colours.begin(),
                 [](uint8_t v) { return static_cast<uint8_t>(v >> 2); });
  return {};
}

}  // namespace revovi
