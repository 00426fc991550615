#pragma once

#include <cstdint>
#include <string_view>

namespace kcore {

// The hash of a name as the keyword table and the symbol table both use it,
// so that the scanner computes it once, while it reads the name.
//
// Each character is folded by clearing bit 5. On the identifier characters
// (letters, digits, "_", "!", "#", "$", "@", "~") that maps a small letter
// on its capital and keeps every other pair apart, so names that differ only
// in case hash alike: keywords match in any case, and a case-sensitive
// symbol table simply compares the names in full.
struct name_hash {
    std::uint32_t state = 0;

    constexpr void add(char c) { state = state * 31u + (static_cast<unsigned char>(c) & 0xDFu); }

    // The mixed value the tables index with.
    constexpr std::uint32_t value() const {
        std::uint32_t h = state;
        h ^= h >> 16;
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
        h *= 0xC2B2AE35u;
        h ^= h >> 16;
        return h;
    }

    static constexpr std::uint32_t of(std::string_view name) {
        name_hash h;
        for (char c : name) h.add(c);
        return h.value();
    }
};

}  // namespace kcore
