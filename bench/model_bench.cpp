/*
 * Measures the key service's lookups: building the catalogue and both default layers, then single
 * lookups in the catalogue by token or code and in the top layer by code or position. Each
 * benchmark owns its own TBaseKeyService. The lookup lists are built before timing from fixed
 * seeds, so every run asks the same questions. The timed loop then walks the list one entry per
 * iteration, wrapping to the start.
 */
#include "u_base_key_service.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Also passed to Iterations, so each repetition walks its lookup list exactly once from index 0.
constexpr int LookupCount = 1'000'000;

// Building the catalogue and both built-in layers, including the layers' first lookups, which
// build their indexes.
void BM_BuildCatalogueAndDefaultLayers(benchmark::State& state)
{
    TBaseKeyService service;
    for (auto _ : state) {
        service.LoadKeyCatalogue();
        service.LoadDefaultLayout(0);
        benchmark::DoNotOptimize(service.FindLayerKeyByCode(27, 0));
        benchmark::DoNotOptimize(service.FindLayerKeyByCode(27, 1));
    }
}
BENCHMARK(BM_BuildCatalogueAndDefaultLayers)->Unit(benchmark::kMicrosecond);

struct Lookup
{
    bool byToken;
    std::string token;
    TKeyCode code;
};

// Takes the text by value and uppercases each lowercase ASCII letter with even odds, leaving other
// characters alone; "esc" may come back as "eSc".
std::string RandomCase(std::string text, std::mt19937& random)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z' && random() % 2 == 0)
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Tokens in mixed case and codes, about one in ten naming no key.
std::vector<Lookup> MixedLookups(const TBaseKeyService& service)
{
    std::vector<std::string> tokens;
    std::vector<TKeyCode> codes;
    // Tries every 16-bit code, keeping tokens and codes as parallel vectors so that one pick
    // indexes both.
    for (int code = 0; code <= 0xFFFF; ++code)
        if (const TKey* key = service.FindKeyByCode(static_cast<TKeyCode>(code))) {
            tokens.push_back(key->FToken);
            codes.push_back(key->FCode);
        }
    std::mt19937 random(4);
    std::vector<Lookup> lookups;
    lookups.reserve(LookupCount);
    for (int i = 0; i < LookupCount; ++i) {
        // Even entries look up by token, odd ones by code; a miss prefixes "zz" to the token or
        // uses code 20000 + pick.
        const bool miss = random() % 10 == 0;
        const size_t pick = random() % tokens.size();
        if (i % 2 == 0)
            lookups.push_back({true, miss ? "zz" + tokens[pick] : RandomCase(tokens[pick], random), 0});
        else
            lookups.push_back({false, "", miss ? static_cast<TKeyCode>(20000 + pick) : codes[pick]});
    }
    return lookups;
}

// One lookup by token or by code per iteration, over 1,000,000 mixed lookups.
void BM_CatalogueLookup(benchmark::State& state)
{
    TBaseKeyService service;
    service.LoadKeyCatalogue();
    const std::vector<Lookup> lookups = MixedLookups(service);
    size_t next = 0;
    for (auto _ : state) {
        const Lookup& lookup = lookups[next];
        benchmark::DoNotOptimize(lookup.byToken ? service.FindKeyByName(lookup.token)
                                                : service.FindKeyByCode(lookup.code));
        next = next + 1 == lookups.size() ? 0 : next + 1;
    }
}
// Ten repetitions of one full pass each, with only the aggregate rows reported.
BENCHMARK(BM_CatalogueLookup)->Iterations(LookupCount)->Repetitions(10)->ReportAggregatesOnly(true);

// One lookup of a position by key code or by position number per iteration.
void BM_LayerLookup(benchmark::State& state)
{
    TBaseKeyService service;
    service.LoadKeyCatalogue();
    service.LoadDefaultLayout(0);
    const TKBLayer* top = service.GetLayerByIndex(0);
    std::vector<TKeyCode> codes;
    // Codes follow the top layer's position order.
    for (const auto& key : top->FKeys)
        codes.push_back(key->FKey->FCode);
    std::mt19937 random(7);
    std::vector<std::pair<bool, int>> lookups;
    for (int i = 0; i < LookupCount; ++i)
        lookups.emplace_back(i % 2 == 0, static_cast<int>(random() % 100));
    size_t next = 0;
    for (auto _ : state) {
        const auto& [byCode, n] = lookups[next];
        benchmark::DoNotOptimize(
            byCode ? service.FindLayerKeyByCode(n < 95 ? codes[static_cast<size_t>(n)] : 1, 0)
                   : service.FindLayerKeyByIndex(top, n));
        next = next + 1 == lookups.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_LayerLookup)->Iterations(LookupCount)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace
