// revovi in a browser page: the machine on the web backend, its pictures the
// bytes the page fetched, named /data/NAME and /data/CODE/NAME. The
// machine's events go to the page, which shows its buttons by them and
// passes them to the coach's worker (coach_worker.cpp) while the
// "Valmentaja" switch is on; the coach's engine stays out of the page's
// first load. Every key the machine reads is shown to the page first: the
// lesson may hold one back.
#include <memory>
#include <string>

#include "app/options.h"
#include "app/page_events.h"
#include "app/run.h"
#include "platform/trace.h"
#include "platform/web/web_platform.h"

extern "C" {
// The page's ?seed=N, or -1 when there is none.
double revovi_web_seed();
// One of the machine's events, with the state's numbers.
void revovi_web_event(int kind, int arg, const int16_t* numbers, int n);
// The page's word on a key the machine is about to read (the lesson): 1 read
// it, 0 held back. May suspend until the coach's worker has answered
// (Asyncify import).
int revovi_web_let_key(int key);
// Whether the address asks for the run's trace (?trace), and its lines to
// the page at the end.
int revovi_web_trace_asked();
void revovi_web_trace(const char* lines);
}

namespace {

// An argument whose characters are U+0000..U+00FF (the runtime hands them
// over in UTF-8) as the bytes they stand for, in place.
std::string_view Bytes(char* text) {
  char* out = text;
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    *out++ = static_cast<char>((c & 0xE0) == 0xC0 ? ((c & 0x1F) << 6) | (*++p & 0x3F) : c);
  }
  return {text, static_cast<std::size_t>(out - text)};
}

}  // namespace

// The arguments come from the page's language switch (web/language.js):
// none for the machine's own Finnish; else the language's code (its pictures
// as /data/CODE/NAME, fetched by the page), then its texts as pairs of the
// Finnish form and the translation, in code page 437 one character a byte.
int main(int argc, char** argv) {
  const double seed = revovi_web_seed();
  auto platform = std::make_unique<revovi::WebPlatform>(seed >= 0 ? static_cast<int64_t>(seed) : -1);
  const std::string_view lang = argc > 1 ? argv[1] : revovi::kFinnishCode;
  const std::size_t n = argc > 2 ? static_cast<std::size_t>(argc - 2) / 2 : 0;
  const auto texts = std::make_unique<revovi::CatalogueEntry[]>(n);
  for (std::size_t i = 0; i < n; ++i) texts[i] = {{}, Bytes(argv[2 + 2 * i]), Bytes(argv[3 + 2 * i]), {}, true, {}};
  const revovi::Language language(lang, {texts.get(), n});
  // Finnish has no folder of its own: /data/fi is not there.
  platform->SetDataFolders({"/data/" + std::string(lang), "/data"});
  revovi::Options options;
  // Kept in memory: the page has no files.
  revovi::Trace trace;
  const bool traced = revovi_web_trace_asked() != 0;
  if (traced) platform->SetTrace(&trace);
  // The machine reads only the keys the page lets through.
  platform->SetKeyFilter([](uint8_t key) { return revovi_web_let_key(key) != 0; });
  revovi::EventRelay relay([](int kind, int arg, const revovi::StateRow& numbers) {
    revovi_web_event(kind, arg, numbers.data(), static_cast<int>(numbers.size()));
  });
  const int code = revovi::RunOnPlatform(
      *platform, options, [&](revovi::Trace*, const revovi::Language&) { return &relay; }, language);
  if (traced) {
    trace.Exit(platform->NowMs(), code);
    revovi_web_trace(trace.Lines().c_str());
  }
  platform->Finish(code);
  return code;
}
