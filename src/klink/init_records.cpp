/*
 * Turns one initialisation record into a block of image words, and one line of a buffer file into
 * a single word. A run reads the symbol name, settles memory space, address and block type, opens
 * the block and then walks the items with one cursor that the item handlers move on. The words are
 * counted as they are written, and the total is compared with the symbol's length at the end. The
 * memory space must be settled before the items are read, since it decides word width and scaling.
 */
#include "klink/init_records.hpp"

#include <cctype>
#include <cstdlib>

#include "common/format.hpp"
#include "klink/record_fields.hpp"
#include "klink/reference_lookup.hpp"
#include "klink/report.hpp"
#include "klink/text_input.hpp"

namespace klink {
namespace {

constexpr std::size_t line_counter_limit = 65534;
constexpr std::size_t buffer_line_limit = 99;

bool is_hex_digit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The optional ",o" offset of an item.
std::int64_t item_offset(std::string_view line, std::size_t& at) {
    if (!starts_with_at(line, at, ",o")) return 0;
    at += 2;
    return read_hex(line, at);
}

bool item_flag(std::string_view line, std::size_t& at, std::string_view flag) {
    if (!starts_with_at(line, at, flag)) return false;
    at += flag.size();
    // One blank after the flag is eaten, because callers go on to test for ",o" or ",s" at exactly
    // this position.
    if (at < line.size() && line[at] == ' ') ++at;
    return true;
}

class init_record {
public:
    init_record(link_context& ctx, image_pass& pass, std::string_view line, int page)
        : ctx_(ctx), pass_(pass), line_(line), page_(page) {}

    void run() {
        std::size_t at = 2;
        std::string name = read_name(line_, at);
        std::int64_t start_offset = 0;
        if (starts_with_at(line_, at, ",s")) {
            at += 2;
            start_offset = read_hex(line_, at);
        }
        index entry = find_module_symbol(ctx_, pass_.module, name);
        if (entry == none) {
            report(ctx_, msg::symbol_not_found, {name, module_name()});
            ctx_.link_error = true;
            return;
        }
        const symbol_record& record = ctx_.tables.symbols[entry];
        // An external symbol stands for its definition when memory, address and length are read,
        // but the output stream is still chosen by the allocation of the entry found in this
        // module.
        index target = record.kind == symbol_kind::external && record.definition != none ? record.definition : entry;
        route_stream(ctx_, pass_, record.allocation);
        pm_ = ctx_.tables.symbols[target].memory == memory_space::program;
        digits_ = pm_ ? 6 : 4;

        std::int64_t a = address_for_page(ctx_, target, page_, true) + start_offset;
        bool external = !ctx_.arch().booting || a > internal_boot_limit;
        bool boot_block = pm_ && page_ != 0 && !external;
        char memory = pm_ ? (boot_block ? 'B' : 'P') : 'D';
        char type = ctx_.tables.symbols[target].rom || boot_block ? 'O' : 'A';
        // Boot pages follow one another from page 1: page 1 adds nothing to the address, page 3
        // adds two times boot_page_size.
        if (boot_block) open_block(*pass_.current, memory, type, a + (page_ - 1) * boot_page_size, 4);
        else open_block(*pass_.current, memory, type, a, address_digits(ctx_));

        items(at);
        close_block(*pass_.current);

        std::int64_t length = ctx_.tables.symbols[target].length;
        // Checked once the words are out, so those beyond the buffer are already written. With
        // length 10 and start offset 4, six words fit and a seventh is reported.
        if (length == -1) report(ctx_, msg::external_initialised, {name});
        else if (count_ > length - start_offset)
            report(ctx_, msg::init_beyond_buffer, {name, count_, length - start_offset});
    }

private:
    std::string module_name() const {
        return pass_.module == none ? std::string() : ctx_.tables.symbols[pass_.module].name;
    }

    void word(std::int64_t value, std::string_view annotation = {}) {
        write_word(*pass_.current, static_cast<std::uint32_t>(value), digits_, annotation);
        ++count_;
    }

    void items(std::size_t at) {
        while (at < line_.size()) {
            if (at > line_counter_limit)
                report_text(ctx_, severity::fatal,
                            "Internal error processing INT file-counter passed end of line input\n");
            char c = line_[at];
            if (c == ' ') {  // a stray blank between items
                ++at;
                continue;
            }
            if (c == ',' && at + 1 < line_.size()) {
                char item = line_[at + 1];
                if (item == 'p') {
                    at += 2;
                    pointer_item(at);
                    continue;
                }
                if (item == 'l') {
                    at += 2;
                    length_item(at);
                    continue;
                }
                if (item == 'f') {
                    at += 2;
                    file_item(at);
                    continue;
                }
                ++at;  // any other letter starts a value
            }
            value_item(at);
        }
    }

    void value_item(std::size_t& at) {
        std::int64_t v = read_hex(line_, at);
        v += item_offset(line_, at);
        bool shifted = item_flag(line_, at, ",s");
        // In data memory a value above 16 bits is taken as a negative 24-bit number: 0xFFFFFE
        // becomes -2, and the next step turns that into 0xFFFE.
        if (!pm_ && v > 0xFFFF) v -= 0x1000000;
        if (v < 0) v += 0x10000;
        if (pm_) {
            // A shifted value, or any value in gcc mode, moves to the upper 16 bits of the 24-bit
            // word: 0x1234 becomes 0x123400. The mask drops what the shift pushes out.
            if (shifted || ctx_.settings.gcc) v <<= 8;
            v &= 0xFFFFFF;
        }
        word(v);
    }

    void pointer_item(std::size_t& at) {
        std::string name = read_name(line_, at);
        std::int64_t w = lookup_reference(ctx_, pass_.module, name, symbol_kind::variable, memory_space::none, false, page_);
        bool externally = ctx_.located_externally;
        bool page_operator = item_flag(line_, at, ",s");
        std::int64_t offset = item_offset(line_, at);
        // The page flag may stand before or after the offset; either way the address is divided
        // down to a page number and the offset is dropped.
        if (item_flag(line_, at, ",s")) page_operator = true;
        if (page_operator) {
            w /= memory_page_size;
            offset = 0;
        }
        if (offset > 0xFFFF) offset -= 0x1000000;
        if (pm_) {
            w = (w & 0x3FFF) << 8;
            // The address sits above the low 8 bits, so the offset is scaled alike: address 0x1234
            // with offset 2 gives 0x123600. With byte records the offset is added unscaled and
            // counts from the lowest bit.
            if (!pass_.byte_records) offset *= 256;
        } else {
            w &= 0x3FFF;
        }
        word(w + offset, externally ? annotate(name, 0) : std::string());
    }

    void length_item(std::size_t& at) {
        std::string name = read_name(line_, at);
        std::int64_t w = lookup_reference(ctx_, pass_.module, name, symbol_kind::variable, memory_space::none, true, page_);
        bool externally = ctx_.located_externally;
        w += item_offset(line_, at);
        // The offset is already in the sum and is scaled with it: length 5 with offset 1 gives
        // 0x600 in program memory.
        if (pm_) w *= 256;
        word(w, externally ? annotate(name, 1) : std::string());
    }

    void file_item(std::size_t& at) {
        std::string name = read_name(line_, at);
        item_offset(line_, at);
        vsx::file_handle file(std::fopen(name.c_str(), "r"));
        if (!file) report(ctx_, msg::cannot_open_init_file, {name});
        ctx_.note_input(name);
        std::string piece;
        while (read_piece(file.get(), buffer_line_limit, piece)) {
            std::optional<buffer_word> converted = convert_buffer_line(piece, pm_);
            if (!converted) continue;
            write_word_text(*pass_.current, converted->text, converted->value);
            ++count_;
        }
    }

    // What a group run's post-processing needs to finish the word; the
    // reference is listed in "klinkext.sym".
    std::string annotate(const std::string& name, int length_flag) {
        if (ctx_.external_symbols)
            vsx::print_to(ctx_.external_symbols, " %s in module %s is located externally\n", name.c_str(),
                          pass_.input_name.c_str());
        int memory_flag = pm_ ? 0 : 1;
        // The two numbers are the length flag and the memory flag: a pointer to "buf" stored in a
        // data memory word gives "buf 0 1".
        return length_flag ? vsx::format_text("%s 1 %d ", name.c_str(), memory_flag)
                           : vsx::format_text("%s 0 %d", name.c_str(), memory_flag);
    }

    link_context& ctx_;
    image_pass& pass_;
    std::string_view line_;
    int page_;
    bool pm_ = false;
    int digits_ = 4;
    std::int64_t count_ = 0;
};

}  // namespace

void write_init_record(link_context& ctx, image_pass& pass, std::string_view line, int page) {
    init_record(ctx, pass, line, page).run();
}

std::optional<buffer_word> convert_buffer_line(std::string line, bool program_memory_variable) {
    std::size_t comment = line.find_first_of("!{");
    if (comment != std::string::npos) line.erase(comment);
    std::size_t digits = program_memory_variable ? 6 : 4;

    long hex_value = std::strtol(line.c_str(), nullptr, 16);
    bool starts_with_letter = !line.empty() && std::isalpha(static_cast<unsigned char>(line[0]));
    // strtol also gives zero for text that is no number, so zero counts as a word only if the line
    // holds a "0" and does not start with a letter: "0000" is a word, an empty line is not.
    if (hex_value == 0 && (starts_with_letter || line.find('0') == std::string::npos)) return std::nullopt;

    if (line.find('.') != std::string::npos) {
        // A line with a dot is read with base 0 and parsing stops at the dot: "12." in data memory
        // gives 12 and the text "000C".
        long value = std::strtol(line.c_str(), nullptr, 0);
        std::uint32_t word = static_cast<std::uint32_t>(value) & (program_memory_variable ? 0xFFFFFFu : 0xFFFFu);
        return buffer_word{vsx::format_text("%0*X", static_cast<int>(digits), word), word};
    }

    // A left-aligned hexadecimal word: from the first character below "0"
    // (the end of the line included) everything is "0".
    std::string text = line.substr(0, 6);
    text.resize(6, '\0');
    bool ended = false;
    for (char& c : text) {
        // The signed comparison makes bytes above 127 end the word too. A character above "0" that
        // is no hex digit turns into "0" without ending the word, so "1G2" starts as "102".
        if (static_cast<signed char>(c) < '0') ended = true;
        if (ended) c = '0';
        if (!is_hex_digit(c)) c = '0';
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Data memory keeps the first four digits, so "A5" becomes "A500" there and "A50000" in
    // program memory.
    text.resize(digits);
    std::size_t used = 0;
    return buffer_word{text, read_hex(text, &used)};
}

}  // namespace klink
