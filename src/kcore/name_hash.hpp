#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kcore {

namespace name_words_detail {

// Where character i of a word sits in the word's value.
constexpr unsigned byte_shift(std::size_t i) {
    if constexpr (std::endian::native == std::endian::little) return static_cast<unsigned>(8 * i);
    return static_cast<unsigned>(56 - 8 * i);
}

// masks[n]: the mask of a word's first n characters.
constexpr std::array<std::uint64_t, 9> first_bytes_masks = [] {
    std::array<std::uint64_t, 9> masks{};
    for (std::size_t n = 1; n <= 8; ++n)
        for (std::size_t i = 0; i < n; ++i) masks[n] |= std::uint64_t{0xFF} << byte_shift(i);
    return masks;
}();

// The mask of a word's first n characters (n of 8 and more: all of them).
constexpr std::uint64_t first_bytes(std::size_t n) { return first_bytes_masks[n < 8 ? n : 8]; }

}  // namespace name_words_detail

// A name of at most 32 characters (as many as are significant) as four
// words of eight characters each, zero-padded, in memory order. The scanner
// loads a name this way once, and the keyword and symbol tables work on the
// words: the hash, the keyword comparison and the name in capitals take a
// few word operations in place of a loop over the characters. The words are
// separate members, not an array, so that the compiler keeps them in
// registers.
class name_words {
public:
    static constexpr std::size_t capacity = 32;

    // Built character by character: for names from anywhere, and for the
    // keyword table, which the compiler builds. Characters past capacity
    // are left out.
    static constexpr name_words of(std::string_view name) {
        name_words n;
        n.length_ = name.size() < capacity ? name.size() : capacity;
        for (std::size_t i = 0; i < n.length_; ++i) {
            const std::uint64_t c = std::uint64_t{static_cast<unsigned char>(name[i])} << name_words_detail::byte_shift(i % 8);
            switch (i / 8) {
            case 0: n.w0_ |= c; break;
            case 1: n.w1_ |= c; break;
            case 2: n.w2_ |= c; break;
            default: n.w3_ |= c; break;
            }
        }
        return n;
    }

    // The length characters at text (length <= capacity), of which
    // readable bytes may be read: with 32 of them the name is loaded in
    // whole words and the bytes past it are masked off.
    static name_words load(const char* text, std::size_t length, std::size_t readable) {
        if (readable < capacity) return of(std::string_view(text, length));
        using name_words_detail::first_bytes;
        name_words n;
        n.length_ = length;
        n.w0_ = load_word(text) & first_bytes(length);
        n.w1_ = load_word(text + 8) & first_bytes(length > 8 ? length - 8 : 0);
        // Most names end within two words.
        if (length > 16) {
            n.w2_ = load_word(text + 16) & first_bytes(length - 16);
            n.w3_ = load_word(text + 24) & first_bytes(length > 24 ? length - 24 : 0);
        }
        return n;
    }

    std::size_t size() const { return length_; }

    // The hash both name tables index with. Each character is folded by
    // clearing bit 5. On the identifier characters (letters, digits, "_",
    // "!", "#", "$", "@", "~") that maps a small letter on its capital and
    // keeps every other pair apart, so names that differ only in case hash
    // alike: keywords match in any case, and a case-sensitive symbol table
    // compares the names in full anyway.
    constexpr std::uint32_t hash() const {
        std::uint64_t h = length_ * 0x9E3779B97F4A7C15u;
        h += fold(w0_) * 0xC2B2AE3D27D4EB4Fu;
        h += fold(w1_) * 0x165667B19E3779F9u;
        // The last two words are 0 up to 16 characters.
        if (length_ > 16) h += fold(w2_) * 0x85EBCA77C2B2AE63u + fold(w3_) * 0x27D4EB2F165667C5u;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9u;
        return static_cast<std::uint32_t>(h >> 32);
    }

    // The first and second word with bit 5 of every character cleared.
    constexpr std::uint64_t folded_first() const { return fold(w0_); }
    constexpr std::uint64_t folded_second() const { return fold(w1_); }

    // Word i (0 to 3).
    constexpr std::uint64_t word(std::size_t i) const { return i == 0 ? w0_ : i == 1 ? w1_ : i == 2 ? w2_ : w3_; }
    // The words that hold characters: the name's length rounded up to eight.
    std::size_t word_count() const { return (length_ + 7) / 8; }

    // The name with its small letters made capitals, for names of ASCII
    // characters (as identifiers are).
    name_words capitals() const {
        name_words n = *this;
        n.w0_ = capital_letters(w0_);
        n.w1_ = capital_letters(w1_);
        n.w2_ = capital_letters(w2_);
        n.w3_ = capital_letters(w3_);
        return n;
    }

    // Writes the words that hold characters (word_count() of them) to out.
    void store(char* out) const {
        for (std::size_t i = 0; i < word_count(); ++i) store_word(out + 8 * i, word(i));
    }

    // True when the word_count() words at stored are this name's.
    bool same_words(const char* stored) const {
        if (length_ == 0) return true;
        if (load_word(stored) != w0_) return false;
        if (length_ <= 8) return true;
        if (load_word(stored + 8) != w1_) return false;
        if (length_ <= 16) return true;
        if (load_word(stored + 16) != w2_) return false;
        return length_ <= 24 || load_word(stored + 24) == w3_;
    }

private:
    std::uint64_t w0_ = 0, w1_ = 0, w2_ = 0, w3_ = 0;
    std::size_t length_ = 0;

    static constexpr std::uint64_t fold(std::uint64_t w) { return w & 0xDFDFDFDFDFDFDFDFu; }

    // Each byte of "a" to "z" loses 0x20; the other ASCII bytes stay.
    static constexpr std::uint64_t capital_letters(std::uint64_t w) {
        const std::uint64_t from_a = w + 0x1F1F1F1F1F1F1F1Fu;  // bit 7 set from "a" on
        const std::uint64_t past_z = w + 0x0505050505050505u;  // bit 7 set past "z"
        const std::uint64_t small = from_a & ~past_z & 0x8080808080808080u;
        return w - (small >> 2);
    }

    static std::uint64_t load_word(const char* at) {
        std::uint64_t w;
        std::memcpy(&w, at, sizeof w);
        return w;
    }
    static void store_word(char* at, std::uint64_t w) { std::memcpy(at, &w, sizeof w); }
};

// The hash of a name of any length. Up to 32 characters it is the hash of
// its words; a longer name (never one the scanner reads: it cuts names to
// 32) adds its other characters.
constexpr std::uint32_t name_hash(std::string_view name) {
    std::uint32_t h = name_words::of(name).hash();
    for (std::size_t i = name_words::capacity; i < name.size(); ++i)
        h = h * 31u + (static_cast<unsigned char>(name[i]) & 0xDFu);
    return h;
}

}  // namespace kcore
