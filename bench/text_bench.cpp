/*
 * Times reading and writing the layout text and the lighting text at their largest. Both
 * benchmarks share one lazily loaded service and edit its layers directly to build their input.
 * Each writes that input as text once, then each iteration parses the text and writes it again.
 */
#include "u_base_key_service.h"

#include <benchmark/benchmark.h>

namespace {

TBaseKeyService& LoadedService()
{
    static TBaseKeyService service;
    // The lambda runs only on the first call, so the catalogue and layout load once per process.
    static const bool loaded = [] {
        service.LoadKeyCatalogue();
        service.LoadDefaultLayout(0);
        return true;
    }();
    (void)loaded;
    return service;
}

// The largest layout the limits allow: every position of both layers remapped, ten of them with
// a tap-and-hold action instead, and 100 macros of 72 characters each (7,200 in all).
TStringList LargestLayoutText()
{
    TBaseKeyService& service = LoadedService();
    service.ParseLayoutText({});
    int tapAndHold = 0;
    int macros = 0;
    for (const auto& layer : service.FLayers) {
        for (const auto& key : layer->FKeys) {
            // The target differs from the key's own code, so no key is remapped to itself.
            service.SetKeyRemap(*key, key->FKey->FCode == 65 ? 66 : 65);
            // Only the first ten keys, across both layers, whose FIndex is a multiple of 9 get the
            // action.
            if (tapAndHold < 10 && key->FIndex % 9 == 0) {
                service.SetTapAndHold(*key, 27, 162, 250);
                ++tapAndHold;
            }
            // The count rises by two per key, 0, 2, … 100, so it stops at exactly 100 macros on 50
            // keys.
            if (macros == 100 || !key->FCanHaveMacro)
                continue;
            for (TKeyList* macro : {&key->FMacro1, &key->FMacro2}) {
                key->SetCurrentMacro(macro);
                for (int i = 0; i < 36; ++i)
                    service.InsertMacroKey(key.get(), static_cast<TKeyCode>(65 + i % 26), "", -1);
                for (int i = 0; i < 12; ++i)
                    service.InsertMacroKey(key.get(), static_cast<TKeyCode>(48 + i % 10), i % 2 ? "LS" : "LC",
                                           -1);
                // Only the second macro of each key gets a co-trigger.
                macro->FCoTrigger = macro == &key->FMacro2 ? service.CopyKeyByCode(164) : nullptr;
                ++macros;
            }
            key->FHasMacro = true;
        }
    }
    TStringList text = service.BuildLayoutText();
    // An empty result makes the benchmark skip, rather than time a layout under the limits.
    if (service.CountMacroChars() != 7200)
        text.clear();
    return text;
}

void BM_LayoutTextReadAndWrite(benchmark::State& state)
{
    const TStringList text = LargestLayoutText();
    if (text.empty()) {
        state.SkipWithError("the layout does not reach the limits");
        return;
    }
    TBaseKeyService& service = LoadedService();
    for (auto _ : state) {
        // Each parse replaces the state the previous iteration's parse left.
        service.ParseLayoutText(text);
        TStringList written = service.BuildLayoutText();
        benchmark::DoNotOptimize(written);
    }
    state.counters["lines"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LayoutTextReadAndWrite)->Unit(benchmark::kMicrosecond);

// Every key of both layers with a colour of its own.
void BM_LightingTextReadAndWrite(benchmark::State& state)
{
    TBaseKeyService& service = LoadedService();
    for (const auto& layer : service.FLayers) {
        service.FCurrentLayer = layer.get();
        service.SetLedMode(lmIndividual);
        for (const auto& key : layer->FKeys)
            key->FColor = static_cast<TColor>(key->FIndex * 0x010305);
    }
    // Cleared so that later work does not act on the last layer edited here.
    service.FCurrentLayer = nullptr;
    const TStringList text = service.BuildLightingText();
    for (auto _ : state) {
        service.ParseLightingText(text);
        TStringList written = service.BuildLightingText();
        benchmark::DoNotOptimize(written);
    }
    state.counters["lines"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LightingTextReadAndWrite)->Unit(benchmark::kMicrosecond);

} // namespace
