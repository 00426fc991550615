/*
 * Builds the section tree of an image, with one nested section per block and one entry per word,
 * plus label entries where a symbol falls on a code address. Each block first settles its boot
 * page, since label lookup and the naming of operands both depend on it. Totals gather across the
 * blocks and are added to the outer section once the last block is done.
 */
#include "kdump/image_dump.hpp"

#include "kdump/disassembler.hpp"

namespace kdump {
namespace {

// Splits a boot address into page and offset: 0x1005 is offset 5 of page 2.
constexpr std::uint32_t boot_page_words = 0x800;

// Any letter other than P and D counts as boot memory, as in the totals below.
std::string memory_name(char memory) {
    return memory == 'P' ? "program memory" : memory == 'D' ? "data memory" : "boot memory";
}

}  // namespace

section dump_image(const khex::image_file& image, const std::string& path, const address_names& names) {
    // The title stays empty until the end, because it quotes totals that the loop has yet to
    // count.
    section s{"image", "", {{"file", path}}, {}, {}};
    std::int64_t totals[3] = {0, 0, 0};
    std::int64_t bad = 0;
    for (const khex::image_block& block : image.blocks) {
        int digits = block.address_digits;
        // Inclusive end: 16 words from 0x0100 end at 0x010F. The subtraction presumes a block with
        // at least one word.
        std::uint32_t last = block.address + static_cast<std::uint32_t>(block.words.size()) - 1;
        bool good = block.checksum_good();
        // The page comes from the block's first address and holds for all its words; -1 marks a
        // block outside boot memory and is passed to the name lookup as such.
        int page = block.memory == 'B' ? static_cast<int>(block.address / boot_page_words) : -1;
        std::string title = "@" + std::string(1, block.memory) + block.type + "  " + memory_name(block.memory) +
                            (block.type == 'A' ? " ram" : " rom") +
                            (page >= 0 ? " page " + std::to_string(page) : std::string()) + "  " +
                            hex(block.address, digits) + "-" + hex(last, digits) + "  " +
                            count_of(static_cast<std::int64_t>(block.words.size()), "word") + "  checksum " + hex(block.stored_checksum, 8) +
                            (good ? " good" : " BAD, the words give " + hex(block.computed_checksum(), 8)) + "  (line " +
                            std::to_string(block.header_line) + ")";
        // Addresses go in as numbers but checksums as eight-digit text, so that they read the same
        // in JSON as in the title.
        section b{"block", title,
                  {{"line", static_cast<std::int64_t>(block.header_line)},
                   {"memory", std::string(block.memory == 'P' ? "pm" : block.memory == 'D' ? "dm" : "boot")},
                   {"rom", block.type == 'O'},
                   {"start", static_cast<std::int64_t>(block.address)},
                   {"end", static_cast<std::int64_t>(last)},
                   {"words", static_cast<std::int64_t>(block.words.size())},
                   {"checksum", hex(block.stored_checksum, 8)},
                   {"computed_checksum", hex(block.computed_checksum(), 8)},
                   {"checksum_good", good}},
                  {}, {}};
        // Left out for other memories, so the -1 never reaches the output.
        if (page >= 0) b.fields.push_back({"boot_page", static_cast<std::int64_t>(page)});
        totals[block.memory == 'P' ? 0 : block.memory == 'D' ? 1 : 2] += static_cast<std::int64_t>(block.words.size());
        if (!good) ++bad;
        // Jump and call targets are run-time addresses of the block's page.
        operand_namer namer = [&](operand_kind kind, std::uint32_t value) -> std::optional<std::string> {
            // The page goes along with the value, since the same run-time address can occur in
            // several boot pages.
            if (kind == operand_kind::code_address) return names.at(value, page);
            if (kind == operand_kind::data_address) return names.data_at(value);
            // Immediate data keeps its number: the word alone does not show whether a constant is
            // meant as an address.
            return std::nullopt;
        };
        for (std::size_t i = 0; i < block.words.size(); ++i) {
            const khex::image_word& word = block.words[i];
            std::uint32_t address = block.address + static_cast<std::uint32_t>(i);
            // Symbols are looked up by run-time address, so the word at boot address 0x1005 is
            // sought at 5 in page 2. The entries still show the full address.
            std::uint32_t run_address = page >= 0 ? address % boot_page_words : address;
            if (block.memory != 'D') {
                // The label is pushed before its word, so it stands on the line above it in the
                // text dump.
                if (std::optional<std::string> label = names.at(run_address, page))
                    b.entries.push_back(entry{"label", {{"address", static_cast<std::int64_t>(address)}, {"name", *label}},
                                              *label + ":"});
            }
            // Data words are shown with four digits, program and boot words with six.
            entry e{"word", {{"address", static_cast<std::int64_t>(address)}, {"word", hex(word.value, block.memory == 'D' ? 4 : 6)}}, ""};
            e.text = hex(address, digits) + "  " + hex(word.value, block.memory == 'D' ? 4 : 6);
            if (block.memory != 'D') {
                std::optional<disassembly> decoded = disassemble(word.value, namer);
                // A word that fails to decode falls back to the ".WORD" form and gets no layout
                // field, which lets a JSON reader tell the two cases apart.
                std::string statement = decoded ? decoded->text : statement_text(word.value);
                e.fields.push_back({"statement", statement});
                if (decoded) e.fields.push_back({"layout", std::string(decoded->layout)});
                e.text += "  " + statement;
            }
            // Appended last, behind a semicolon, so it follows the statement, or the bare value in
            // data memory.
            if (!word.annotation.empty()) {
                e.fields.push_back({"annotation", word.annotation});
                e.text += "    ; open: " + word.annotation;
            }
            b.entries.push_back(std::move(e));
        }
        s.sections.push_back(std::move(b));
    }
    s.fields.push_back({"blocks", static_cast<std::int64_t>(image.blocks.size())});
    s.fields.push_back({"pm_words", totals[0]});
    s.fields.push_back({"dm_words", totals[1]});
    s.fields.push_back({"boot_words", totals[2]});
    s.fields.push_back({"bad_checksums", bad});
    // The title mentions bad checksums only when there are some, while the field above is present
    // even at zero.
    s.title = path + ": executable image, " + count_of(static_cast<std::int64_t>(image.blocks.size()), "block") + ", " +
              count_of(totals[0], "pm word") + ", " + count_of(totals[1], "dm word") + ", " +
              count_of(totals[2], "boot word") + (bad ? ", " + count_of(bad, "bad checksum") : std::string());
    return s;
}

}  // namespace kdump
