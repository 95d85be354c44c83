#pragma once

#include "u_base_key_service.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The fuzz input as the lines a text file gives: a line ends at LF, CR or CR LF.
inline TStringList FuzzLines(const uint8_t* data, size_t size)
{
    TStringList lines(1);
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c != '\r' && c != '\n') {
            lines.back() += c;
            continue;
        }
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        if (i + 1 < size)
            lines.emplace_back();
    }
    return lines;
}

// One keyboard model with its catalogue and built-in layers for the whole run.
inline TBaseKeyService& FuzzKeyService()
{
    static TBaseKeyService service;
    static const bool loaded = [] {
        service.LoadKeyCatalogue();
        service.LoadDefaultLayout(0);
        return true;
    }();
    (void)loaded;
    return service;
}

[[noreturn]] inline void FuzzFail(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

// Reading what was written and writing it again gives the same text after at most the given
// number of rounds: the forms the text cannot carry are turned into ones it can.
template <class Parse, class Build>
void FuzzSettle(TStringList text, int rounds, Parse parse, Build build)
{
    for (int round = 0; round < rounds; ++round) {
        parse(text);
        TStringList again = build();
        if (again == text)
            return;
        text = std::move(again);
    }
    FuzzFail("written text does not settle when read and written again");
}
