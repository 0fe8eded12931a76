// The colours of the table picture, which every sprite and every colour the
// game draws with at the table assume. The table picture is drawn with this
// palette; the roles of the indexes are listed in table_palette.cpp.
#pragma once

#include "display/engine.h"

namespace revovi {

extern const Palette kTablePalette;

}  // namespace revovi
