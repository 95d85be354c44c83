#include "u_base_key_service.h"
#include "u_layout_presets.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

class TLoadedService
{
public:
    TLoadedService()
    {
        Service.LoadKeyCatalogue();
        Service.LoadDefaultLayout(0);
    }
    TBaseKeyService Service;
};

// A macro of 300 keystrokes as the editor records them: letters, shifted letters, keys held with
// Ctrl, function keys and delays, so that a third of its text is braced items.
std::unique_ptr<TKeyList> RecordedMacro(const TBaseKeyService& service)
{
    auto macro = std::make_unique<TKeyList>();
    for (int i = 0; i < 300; ++i) {
        switch (i % 5) {
        case 0:
            macro->Add(service.CreateMacroKey(static_cast<TKeyCode>(65 + i % 26), ""));
            break;
        case 1:
            macro->Add(service.CreateMacroKey(static_cast<TKeyCode>(65 + i % 26), "LS"));
            break;
        case 2:
            macro->Add(service.CreateMacroKey(67, "LC"));
            break;
        case 3:
            macro->Add(service.CreateMacroKey(static_cast<TKeyCode>(112 + i % 12), ""));
            break;
        default:
            macro->Add(service.CreateMacroKey(10210, ""));
            break;
        }
    }
    return macro;
}

// The text and braced ranges the editor shows for the whole macro, after every load of a slot.
void BM_MacroEditorText300(benchmark::State& state)
{
    TLoadedService loaded;
    const std::unique_ptr<TKeyList> macro = RecordedMacro(loaded.Service);
    for (auto _ : state) {
        std::string text;
        TKeysPos ranges;
        loaded.Service.GetMacroText(macro.get(), text, ranges);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_MacroEditorText300)->Unit(benchmark::kMicrosecond);

// The keystroke at a caret in the middle of the macro, which every insertion and Backspace asks.
void BM_MacroKeystrokeAtCaret300(benchmark::State& state)
{
    TLoadedService loaded;
    const std::unique_ptr<TKeyList> macro = RecordedMacro(loaded.Service);
    for (auto _ : state)
        benchmark::DoNotOptimize(loaded.Service.GetMacroKeyIndexAt(macro.get(), 600));
}
BENCHMARK(BM_MacroKeystrokeAtCaret300)->Unit(benchmark::kMicrosecond);

// Yardstick: a deep copy of the same macro, as Copy takes it.
void BM_Yardstick_CopyMacro300(benchmark::State& state)
{
    TLoadedService loaded;
    const std::unique_ptr<TKeyList> macro = RecordedMacro(loaded.Service);
    for (auto _ : state)
        benchmark::DoNotOptimize(loaded.Service.CloneKeyList(macro.get()));
}
BENCHMARK(BM_Yardstick_CopyMacro300)->Unit(benchmark::kMicrosecond);

// Each remap preset applied to the layer it is for.
void BM_ApplyRemapPreset(benchmark::State& state)
{
    TLoadedService loaded;
    const auto preset = static_cast<TRemapPreset>(state.range(0));
    const bool fnLayer = preset == TRemapPreset::KeypadLeft || preset == TRemapPreset::KeypadRight;
    const TKBLayer* layer = loaded.Service.GetLayerByIndex(fnLayer ? 1 : 0);
    for (auto _ : state)
        ApplyRemapPreset(loaded.Service, layer, preset);
}
BENCHMARK(BM_ApplyRemapPreset)
    ->ArgName("preset")
    ->DenseRange(static_cast<int>(TRemapPreset::Workman), static_cast<int>(TRemapPreset::MacModifiers))
    ->Unit(benchmark::kMicrosecond);

void BM_ApplyHotkeyPreset(benchmark::State& state)
{
    TLoadedService loaded;
    const TKBLayer* layer = loaded.Service.GetLayerByIndex(0);
    for (auto _ : state)
        ApplyHotkeyPreset(loaded.Service, layer);
}
BENCHMARK(BM_ApplyHotkeyPreset)->Unit(benchmark::kMicrosecond);

} // namespace
