// Pieces shared by the screen pictures: the sky, the marquee of lamps, the
// suit row and the "press a key" line.
#pragma once

#include <string_view>

#include "canvas.h"

namespace revovi::pictures {

void Sky(Canvas& c);  // the background ramp, top to bottom, lit at the horizon
// A frame of lamps around the screen, alternating gold and red.
void Marquee(Canvas& c, int inset);
// The four suits in big lettering, red and black alternating, centred.
void SuitRow(Canvas& c, int y, int scale, int gap);
void PressAKey(Canvas& c, int y);
// A heading in gold, 3x, centred; returns its x.
int Heading(Canvas& c, std::string_view cp437, int y, int scale = 3);
// A panel: dark ramp inside a gold bevel.
void Panel(Canvas& c, int x1, int y1, int x2, int y2);
// A band of the glow ramp, brightest in the middle, between gold lines.
void GlowBand(Canvas& c, int y1, int y2, int brightness);

}  // namespace revovi::pictures
