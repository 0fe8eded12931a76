// revovi-page-seam FILE: writes page_seam.js, the page's names for the
// machine's events and for the fields of the state's row
// (src/app/page_events.h), so that the page's scripts read both by name.
#include <cstdio>
#include <fstream>
#include <string>

#include "app/page_events.h"

namespace {

std::string SeamScript() {
  std::string events, at, count;
  for (const revovi::PageEventName& e : revovi::kPageEventNames)
    events +=
        (events.empty() ? "" : ",") + ("\"" + std::string(e.name) + "\":") + std::to_string(static_cast<int>(e.kind));
  std::size_t end = 0;
  for (const revovi::StateField& f : revovi::StateFields()) {
    at += (at.empty() ? "" : ",") + ("\"" + std::string(f.name) + "\":") + std::to_string(f.at);
    count += (count.empty() ? "" : ",") + ("\"" + std::string(f.name) + "\":") + std::to_string(f.count);
    // After the loop `end` is where the last field stops: a field at 10 taking 3 numbers gives 13.
    // If that is not the row's length, an empty string goes back, which main takes as failure
    // before it opens the output file.
    end = f.at + f.count;
  }
  if (end != revovi::kStateNumbers) return {};
  // The names go between quotes unescaped, so a name with a quote or a backslash in it would break
  // the script.
  return "// Written by revovi-page-seam from src/app/page_events.h: the kinds of the\n"
         "// machine's events, and where each field of the state's row starts and how\n"
         "// many numbers it takes.\n"
         "self.REVOVI_PAGE_SEAM = {\"events\":{" +
         events + "},\"at\":{" + at + "},\"count\":{" + count +
         "},\"stateNumbers\":" + std::to_string(revovi::kStateNumbers) + "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: revovi-page-seam FILE\n");
    return 2;
  }
  const std::string script = SeamScript();
  if (script.empty()) {
    std::fprintf(stderr, "revovi-page-seam: the fields do not add up to the row's %zu numbers\n",
                 revovi::kStateNumbers);
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << script;
  // Closed before the test, because closing writes out what is still buffered: a full disk shows
  // only then. A file that could not be opened also ends here, since the failed state stays set.
  out.close();
  if (!out) {
    std::fprintf(stderr, "revovi-page-seam: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
