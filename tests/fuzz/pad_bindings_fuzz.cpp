// libFuzzer target for the [pad] and [cabinet] lines of settings.ini as the
// window reads them into a layout: whatever the bytes, every [pad] line is
// taken or said with a reason and leaves the layout as it was; the layout
// sends only the machine's keys (the quit combination and a cabinet's own
// inputs aside), each input named as it is read, a combination always held,
// an input pressed alone sending one key only; a cabinet has no Esc.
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

// `cabinet`: a cabinet's layout, where Esc is no binding and the cabinet's
// own inputs (coins, pulses, the operator) send no key of their own.
void Check(const revovi::PadLayout& layout, bool cabinet) {
  using revovi::PadBinding;
  using revovi::PadInput;
  for (std::size_t i = 0; i < layout.bindings.size(); ++i) {
    const PadBinding& b = layout.bindings[i];
    if (b.inputs.empty()) std::abort();
    for (std::size_t k = 0; k < b.inputs.size(); ++k) {
      const PadInput in = b.inputs[k];
      for (std::size_t m = 0; m < k; ++m)
        if (b.inputs[m] == in) std::abort();
      if (in.kind != PadInput::Kind::Key && revovi::ParsePadInput(revovi::PadInputName(in)) != in) std::abort();
    }
    if (cabinet && b.key == revovi::kKeyEsc && b.does == PadBinding::Does::Key) std::abort();
    if (b.Quits()) {
      if (b.action != "quit" || b.holdMs != revovi::kQuitHoldMs) std::abort();
      continue;
    }
    if (b.does == PadBinding::Does::Pulse || b.does == PadBinding::Does::Operator) {
      if (!cabinet) std::abort();
      continue;
    }
    const revovi::PadAction* a = revovi::FindPadAction(b.action);
    if (!a || a->key != b.key || b.key == 0) std::abort();
    const bool held = b.inputs.size() > 1 || b.key == revovi::kKeyEsc;
    if (held != (b.holdMs > 0)) std::abort();
    if (b.inputs.size() == 1 && b.does == PadBinding::Does::Key)
      for (std::size_t j = 0; j < i; ++j)
        if (layout.bindings[j].inputs == b.inputs && layout.bindings[j].does == PadBinding::Does::Key) std::abort();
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
    Check(layout, false);
  }
  for (const bool coins : {false, true}) {
    const revovi::CabinetInputs c = revovi::ApplyCabinetLines(layout, s->cabinetLines, KeyName, coins);
    for (const std::string& w : c.warnings)
      if (w.find(": ") == std::string::npos) std::abort();
    Check(c.layout, true);
    if (c.pulses && std::none_of(c.layout.bindings.begin(), c.layout.bindings.end(),
                                 [](const revovi::PadBinding& b) { return b.does == revovi::PadBinding::Does::Pulse; }))
      std::abort();
  }
  return 0;
}
