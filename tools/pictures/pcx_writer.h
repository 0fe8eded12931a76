// The PCX writer of the picture maker: 256 colours, one 8-bit plane,
// run-length encoded, palette at the end, as the game's loader reads it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace revovi::pictures {

// `pixels` is width x height palette indexes, row-major; `palette` holds
// 6-bit components, written as 8 bits ((v << 2) | (v >> 4)). Rows are padded
// to an even BytesPerLine, as the format asks. Runs hold at most 63 bytes,
// never cross a row's end, and any byte of 192 or more is stored as a run.
std::vector<uint8_t> EncodePcx(int width, int height, std::span<const uint8_t> pixels,
                               const std::array<uint8_t, 768>& palette);

// The run-length data of one row alone.
void EncodePcxRow(std::span<const uint8_t> row, std::vector<uint8_t>& out);

}  // namespace revovi::pictures
