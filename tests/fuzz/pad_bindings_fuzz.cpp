// libFuzzer target for the [pad] and [cabinet] lines of settings.ini as the
// window reads them into a layout: whatever the bytes, every line is taken
// or said with a reason and leaves the layout as it was; the layout sends
// only the machine's keys (the quit combination aside), each input named
// as it is read, a combination always held, an input pressed alone sending
// one key only.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "platform/desktop/pad_layout.h"
#include "platform/keys.h"

namespace {

// Key names as SDL would read them, for a few keys.
std::optional<int> KeyName(std::string_view name) {
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return 4 + (name[0] - 'a');
  if (name == "F1" || name == "F5" || name == "Return") return 58 + static_cast<int>(name.size());
  return std::nullopt;
}

bool Same(const revovi::PadLayout& a, const revovi::PadLayout& b) {
  return std::equal(a.bindings.begin(), a.bindings.end(), b.bindings.begin(), b.bindings.end(),
                    [](const revovi::PadBinding& x, const revovi::PadBinding& y) {
                      return x.inputs == y.inputs && x.key == y.key && x.holdMs == y.holdMs && x.action == y.action;
                    });
}

void Apply(revovi::PadLayout& layout, bool ok, const revovi::PadLayout& before, const std::string& error) {
  if (!ok && (error.empty() || !Same(layout, before))) std::abort();
}

void Check(const revovi::PadLayout& layout) {
  using revovi::PadInput;
  for (std::size_t i = 0; i < layout.bindings.size(); ++i) {
    const revovi::PadBinding& b = layout.bindings[i];
    if (b.inputs.empty()) std::abort();
    for (std::size_t k = 0; k < b.inputs.size(); ++k) {
      const PadInput in = b.inputs[k];
      for (std::size_t m = 0; m < k; ++m)
        if (b.inputs[m] == in) std::abort();
      if (in.kind != PadInput::Kind::Key && revovi::ParsePadInput(revovi::PadInputName(in)) != in) std::abort();
    }
    if (b.action == "quit") {
      if (b.key != 0 || b.holdMs != revovi::kQuitHoldMs) std::abort();
      continue;
    }
    const revovi::PadAction* a = revovi::FindPadAction(b.action);
    if (!a || a->key != b.key || b.key == 0) std::abort();
    const bool held = b.inputs.size() > 1 || b.key == revovi::kKeyEsc;
    if (held != (b.holdMs > 0)) std::abort();
    if (b.inputs.size() == 1)
      for (std::size_t j = 0; j < i; ++j)
        if (layout.bindings[j].inputs == b.inputs) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string error;
  const std::optional<revovi::Settings> s =
      revovi::ParseSettings(std::string(reinterpret_cast<const char*>(data), size), &error);
  if (!s) return 0;
  revovi::PadLayout layout = revovi::DefaultPadLayout();
  for (const auto& [key, value] : s->pad) {
    const revovi::PadLayout before = layout;
    error.clear();
    Apply(layout, revovi::ApplyPadSetting(layout, key, value, &error, KeyName), before, error);
    Check(layout);
  }
  for (const auto& [key, value] : s->cabinetLines) {
    const revovi::PadLayout before = layout;
    error.clear();
    const bool ok = key == "quit" ? revovi::AddQuitBinding(layout, value, &error, KeyName)
                                  : revovi::ApplyPadSetting(layout, key, value, &error, KeyName, false);
    Apply(layout, ok, before, error);
  }
  return 0;
}
