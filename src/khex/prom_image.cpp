#include "khex/prom_image.hpp"

#include "khex/report.hpp"

namespace khex {
namespace {

constexpr std::uint32_t boot_page_words = 0x800;

std::string hex_text(std::uint64_t value, int digits) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = hex[value & 0xF];
    return text;
}

bool selected(const image_block& block, const selection& chosen) {
    if (chosen.boot_page) {
        if (block.memory != 'B') return false;
        return block.address / boot_page_words == static_cast<std::uint32_t>(*chosen.boot_page);
    }
    return block.memory == chosen.memory;
}

}  // namespace

std::string selection_name(const selection& chosen) {
    if (chosen.boot_page) return "boot page " + std::to_string(*chosen.boot_page);
    return chosen.memory == 'D' ? "data memory" : "program memory";
}

prom_image select_words(const image_file& image, const selection& chosen, const std::string& path) {
    // Word address -> (word, header line of its block), for the overlap check.
    std::map<std::uint32_t, std::pair<std::uint32_t, std::size_t>> words;
    for (const image_block& block : image.blocks) {
        if (!selected(block, chosen)) continue;
        std::string header = std::to_string(block.header_line);
        if (!block.checksum_good())
            fail(message::checksum_mismatch, {path, std::to_string(block.checksum_line), hex_text(block.stored_checksum, 8),
                                              header, hex_text(block.computed_checksum(), 8)});
        std::uint64_t start = block.address;
        if (chosen.boot_page) {
            start -= static_cast<std::uint64_t>(*chosen.boot_page) * boot_page_words;
            if (start + block.words.size() > boot_page_words)
                fail(message::outside_page, {path, std::to_string(block.checksum_line), header,
                                             std::to_string(*chosen.boot_page)});
        }
        std::uint64_t width = block.memory == 'D' ? 2 : 3;
        if ((start + block.words.size()) * width > 0x100000000u)
            fail(message::address_too_large, {path, std::to_string(block.checksum_line), header});
        for (std::size_t i = 0; i < block.words.size(); ++i) {
            auto address = static_cast<std::uint32_t>(start + i);
            auto [at, inserted] = words.emplace(address, std::make_pair(block.words[i].value, block.header_line));
            if (!inserted)
                fail(message::overlap, {path, header, header, std::to_string(at->second.second),
                                        hex_text(address, block.address_digits)});
        }
    }
    if (words.empty()) fail(message::nothing_selected, {path, selection_name(chosen)});

    prom_image prom;
    std::uint32_t width = chosen.memory == 'D' && !chosen.boot_page ? 2 : 3;
    std::vector<std::uint8_t>* run = nullptr;
    std::uint64_t next = 0;
    for (auto [address, entry] : words) {
        std::uint64_t byte_address = std::uint64_t{address} * width;
        if (!run || byte_address != next) run = &prom.runs[static_cast<std::uint32_t>(byte_address)];
        for (std::uint32_t b = width; b-- > 0;) run->push_back(static_cast<std::uint8_t>(entry.first >> (8 * b)));
        next = byte_address + width;
    }
    return prom;
}

}  // namespace khex
