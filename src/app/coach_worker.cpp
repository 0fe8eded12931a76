// The coach's engine in a worker of the browser page (revovi-coach.js): the
// machine's events as the page passes them on, the coach's panel and the
// session record back to the page. The page starts it the first time its
// "Valmentaja" switch is turned on and gives it every event from the start,
// so the session and the record cover the whole visit.
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/page_drill.h"
#include "app/page_events.h"
#include "coach/coach.h"
#include "coach/companion.h"
#include "coach/exact_ranker.h"
#include "coach/history.h"
#include "coach/record.h"
#include "coach/review.h"
#include "platform/language.h"
#include "platform/screen_image.h"
#include "platform/web/worker_panel.h"

// clang-format off
EM_JS(void, revovi_worker_record, (const char* line), {
  postMessage({record: UTF8ToString(line)});
});
EM_JS(void, revovi_worker_drill_screen, (const uint8_t* rgba, int width, int height), {
  postMessage({drill: {screen: new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)),
                       width: width, height: height}});
});
EM_JS(void, revovi_worker_drill_panel, (const char* text), {
  postMessage({drill: {panel: UTF8ToString(text)}});
});
EM_JS(void, revovi_worker_drill_timing, (double dealMs), {
  postMessage({drill: {dealMs: dealMs}});
});
EM_JS(void, revovi_worker_drill_progress, (const char* json), {
  postMessage({drill: {progress: UTF8ToString(json)}});
});
EM_JS(void, revovi_worker_review, (const char* html, const char* all, const char* session), {
  postMessage({review: {html: UTF8ToString(html), all: JSON.parse(UTF8ToString(all)),
                        session: JSON.parse(UTF8ToString(session))}});
});
// clang-format on

namespace revovi {
namespace {

struct Event {
  int kind;
  int arg;
  std::vector<int16_t> numbers;
};

class CoachWorker {
 public:
  CoachWorker() : ranker_(MakeExactRanker("/data/returns.json")) {
    companion_.SetHandSink([this](const HandLog& hand) { revovi_worker_record(RecordLine(hand, time_).c_str()); });
  }

  void Take(int kind, int arg, const int16_t* numbers, int n, const char* time) {
    GameState s;
    if (!StateFromNumbers(numbers, static_cast<std::size_t>(n), &s)) return;
    time_ = time;
    if (!Deliver(companion_, kind, arg, s)) return;
    // This hand's events so far, for a coach shown in the middle of it.
    if (static_cast<PageEvent>(kind) == PageEvent::kHandEnded)
      hand_.clear();
    else if (kind != static_cast<int>(PageEvent::kMoneyInserted))
      hand_.push_back({kind, arg, std::vector<int16_t>(numbers, numbers + n)});
  }

  // The page's language: its code and its texts as NUL-separated pairs of
  // the Finnish form and the translation (none for Finnish). A coach shown
  // speaks it at once.
  void Speak(const char* code, const char* table, int size) {
    code_ = code;
    table_.assign(table, static_cast<std::size_t>(size));
    const std::vector<std::string_view> parts = Pairs(table_);
    entries_.clear();
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
      entries_.push_back({{}, parts[i], parts[i + 1], {}, true, {}});
    language_ = Language(code_, entries_);
    if (coach_) Show(true);
  }

  // Shown, the coach catches up with the hand in play: the deal's ranking
  // at once, in the hold phase as in the double-up.
  void Show(bool on) {
    companion_.SetCoach(nullptr);
    coach_.reset();
    if (!on) return;
    coach_.emplace(*ranker_, platform_, nullptr, companion_.Tally(), language_);
    coach_->SetLesson(lesson_);
    if (earlier_) coach_->ShowEarlier(&*earlier_);
    GameState s;
    // The machine's return for the bets so far (the coach works it out as a
    // hand ends).
    if (companion_.Tally().hands > 0) coach_->HandEnded(s);
    coach_->Show();
    for (const Event& e : hand_)
      if (StateFromNumbers(e.numbers.data(), e.numbers.size(), &s)) Deliver(*coach_, e.kind, e.arg, s);
    companion_.SetCoach(&*coach_);
  }

  // The lesson mode: the panel keeps the best back until asked, and the
  // page asks LetKey before the machine reads a 'j'.
  void Lesson(bool on) {
    lesson_ = on;
    if (!coach_) return;
    coach_->SetLesson(on);
    coach_->Show();
  }
  // Whether the machine may read `key` now; a coach not shown holds nothing back.
  bool LetKey(int key) { return !coach_ || coach_->LetKeyThrough(static_cast<uint8_t>(key)); }

  // The practice table ("Harjoitus"): a drill at `bet` for the rules of the
  // kept hands `lines` and the kept `progress`, drawn with the pictures and
  // the screen's texts (`screen`: NUL-separated pairs of the Finnish form
  // and the translation, in code page 437) of the page's language.
  void DrillStart(const std::string& lines, const std::string& progress, double seed, int bet,
                  const std::string& screen) {
    if (!odds_) odds_.emplace();
    screenTable_ = screen;
    screenEntries_.clear();
    const std::vector<std::string_view> parts = Pairs(screenTable_);
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
      screenEntries_.push_back({{}, parts[i], parts[i + 1], {}, true, {}});
    screen_ = Language(code_, screenEntries_);
    drill_.emplace(*odds_, std::vector<std::string>{"/data/" + code_, "/data"},
                   PageDrill::Out{[this](const IndexedImage& image) {
                                    RgbaOf(image, rgba_);
                                    revovi_worker_drill_screen(rgba_.data(), image.width, image.height);
                                  },
                                  [](const Panel& panel) { revovi_worker_drill_panel(PanelMessage(panel).c_str()); },
                                  [](const std::string& json) { revovi_worker_drill_progress(json.c_str()); }});
    drill_->Start(Review(lines).byRule, progress, static_cast<uint64_t>(seed), bet, screen_, language_);
  }
  void DrillKey(int key) {
    if (!drill_) return;
    const bool answered = drill_->Answered();
    drill_->Key(static_cast<uint8_t>(key));
    if (!answered && drill_->Answered()) revovi_worker_drill_timing(drill_->LastDealMs());
  }

  // The statistics the page keeps: the record lines of the earlier visits,
  // reviewed, for the panel's all sessions (empty: none).
  void Earlier(const std::string& lines) {
    earlier_.reset();
    const ReviewResult r = Review(lines);
    if (r.hands > 0) earlier_.emplace().Add(HistoryEntry(r, ""));
    if (coach_) {
      coach_->ShowEarlier(earlier_ ? &*earlier_ : nullptr);
      coach_->Show();
    }
  }

  // The page's statistics view: the review of all the kept hands (its page
  // with the charts, and its figures) and of this visit's.
  void ReviewKept(const std::string& all, const std::string& visit) {
    const ReviewResult r = Review(all);
    revovi_worker_review(ReviewHtml(r).c_str(), ReviewJson(r).dump().c_str(), ReviewJson(Review(visit)).dump().c_str());
  }

 private:
  WorkerPanelPlatform platform_{[this] { return coach_ ? coach_->LastRankingMs() : 0.0; }};
  std::unique_ptr<HoldRanker> ranker_;
  Companion companion_;
  ReviewResult Review(const std::string& lines) {
    std::istringstream in(lines);
    return ReviewRecord(in, *ranker_, language_);  // the report in the page's language
  }

  // NUL-separated texts.
  static std::vector<std::string_view> Pairs(std::string_view table) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0; at < table.size();) {
      const std::size_t end = std::min(table.find('\0', at), table.size());
      parts.push_back(table.substr(at, end - at));
      at = end + 1;
    }
    return parts;
  }

  std::optional<Coach> coach_;
  bool lesson_ = false;
  std::optional<odds::Odds> odds_;  // the drill's, made when first asked for
  std::optional<PageDrill> drill_;
  std::string screenTable_;
  std::vector<CatalogueEntry> screenEntries_;
  Language screen_;
  std::vector<uint8_t> rgba_;
  std::optional<StatisticsSummary> earlier_;
  std::vector<Event> hand_;
  std::string time_;
  std::string code_{kFinnishCode};
  std::string table_;
  std::vector<CatalogueEntry> entries_;
  Language language_;
};

}  // namespace
}  // namespace revovi

extern "C" {

EMSCRIPTEN_KEEPALIVE void* revovi_coach_new() { return new revovi::CoachWorker; }

// `bytes`: the state's numbers as the page copied them (two bytes each).
EMSCRIPTEN_KEEPALIVE void revovi_coach_event(void* worker, int kind, int arg, const uint8_t* bytes, int count,
                                             const char* time) {
  std::vector<int16_t> numbers(static_cast<std::size_t>(count));
  std::memcpy(numbers.data(), bytes, numbers.size() * sizeof(int16_t));
  static_cast<revovi::CoachWorker*>(worker)->Take(kind, arg, numbers.data(), count, time);
}

EMSCRIPTEN_KEEPALIVE void revovi_coach_show(void* worker, int on) {
  static_cast<revovi::CoachWorker*>(worker)->Show(on != 0);
}

EMSCRIPTEN_KEEPALIVE void revovi_coach_lesson(void* worker, int on) {
  static_cast<revovi::CoachWorker*>(worker)->Lesson(on != 0);
}

// 1: the machine may read the key, 0: the lesson holds it back.
EMSCRIPTEN_KEEPALIVE int revovi_coach_let_key(void* worker, int key) {
  return static_cast<revovi::CoachWorker*>(worker)->LetKey(key) ? 1 : 0;
}

// `lines`: the kept record lines; `progress`: the kept drill's text (may be
// empty); `screen`: the screen's texts as the page copied them (`size` bytes).
EMSCRIPTEN_KEEPALIVE void revovi_coach_drill_start(void* worker, const char* lines, const char* progress, double seed,
                                                   int bet, const uint8_t* screen, int size) {
  static_cast<revovi::CoachWorker*>(worker)->DrillStart(
      lines, progress, seed, bet, std::string(reinterpret_cast<const char*>(screen), static_cast<std::size_t>(size)));
}

EMSCRIPTEN_KEEPALIVE void revovi_coach_drill_key(void* worker, int key) {
  static_cast<revovi::CoachWorker*>(worker)->DrillKey(key);
}

// Record lines, one a line (the page's statistics).
EMSCRIPTEN_KEEPALIVE void revovi_coach_earlier(void* worker, const char* lines) {
  static_cast<revovi::CoachWorker*>(worker)->Earlier(lines);
}

EMSCRIPTEN_KEEPALIVE void revovi_coach_review(void* worker, const char* all, const char* visit) {
  static_cast<revovi::CoachWorker*>(worker)->ReviewKept(all, visit);
}

// `table`: the language's texts as the page copied them (`size` bytes).
EMSCRIPTEN_KEEPALIVE void revovi_coach_language(void* worker, const char* code, const uint8_t* table, int size) {
  static_cast<revovi::CoachWorker*>(worker)->Speak(code, reinterpret_cast<const char*>(table), size);
}
}
