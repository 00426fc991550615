/*
 * Turns a module's header, declarations, instruction words and initial values into "$" text
 * records for three files: object, code and initialization. Each writer method formats its piece
 * into a record_buffer, which hands its text to the output file when the next piece would not fit
 * or when write_out is called. Records made of several pieces depend on call order: a begin call
 * leaves the line open, entries append to it, and the end call adds the newline. The last text
 * reaches the files only through object_writer::write_out, since the buffers have no destructor
 * that flushes them.
 */
#include "kcore/object_writer.hpp"

#include <array>

namespace kcore {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// Every byte as its two hexadecimal digits: a field is written two digits
// at a time.
constexpr std::array<std::array<char, 2>, 256> hex_pairs = [] {
    std::array<std::array<char, 2>, 256> table{};
    for (std::size_t b = 0; b < 256; ++b) table[b] = {hex_digits[b >> 4], hex_digits[b & 0xFu]};
    return table;
}();

// The low digits * 4 bits of value in upper-case hexadecimal at at; gives
// the end.
template <std::size_t digits>
char* hex_at(char* at, std::uint32_t value) {
    // Digits are copied in pairs, so the width must be even, and more than 8 would shift a 32-bit
    // value by 32 or more. With 4 digits and 0x1A2B the shifts are 8 and 0, giving "1A" and then
    // "2B".
    static_assert(digits % 2 == 0 && digits <= 8);
    for (std::size_t pair = 0; pair < digits / 2; ++pair)
        std::memcpy(at + 2 * pair, hex_pairs[(value >> (4 * (digits - 2 - 2 * pair))) & 0xFFu].data(), 2);
    return at + digits;
}

// A text known when compiling, copied without a call.
template <std::size_t n>
char* literal_at(char* at, const char (&text)[n]) {
    // n counts the literal's terminating zero, which is neither copied nor included in the
    // returned end.
    std::memcpy(at, text, n - 1);
    return at + n - 1;
}

char* text_at(char* at, std::string_view text) {
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// The conversion wraps modulo 2^32, so a negative value comes out in two's complement: -1 in a
// field of 4 digits is "FFFF".
std::uint32_t bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace

void append_hex(std::string& out, std::uint32_t value, int digits) {
    if (digits <= 0) return;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(digits));
    // Fills from the last digit backwards, taking the low four bits each time; higher bits that do
    // not fit are dropped, and a width above 8 gets leading zeros.
    for (int i = digits - 1; i >= 0; --i, value >>= 4) out[at + static_cast<std::size_t>(i)] = hex_digits[value & 0xFu];
}

// The width is a run-time value here, so the even widths 2, 4 and 6 are sent to the pairwise
// template and any other width takes the digit loop.
void record_buffer::put_hex(std::uint32_t value, std::size_t digits) {
    char* at = claim(digits);
    switch (digits) {
    case 2: hex_at<2>(at, value); return;
    case 4: hex_at<4>(at, value); return;
    case 6: hex_at<6>(at, value); return;
    default:
        for (std::size_t i = digits; i-- > 0; value >>= 4) at[i] = hex_digits[value & 0xFu];
    }
}

void record_buffer::make_room(std::size_t n) {
    // Must come before the buffer is replaced, and it also resets used_, so that claim then hands
    // out the start of the buffer. Pointers from earlier claims are stale after this.
    write_out();
    // A small first buffer, so that a small module touches few pages; once
    // that is full, one of the full piece size. A piece longer than that (a
    // long string of an initialization) widens it.
    constexpr std::size_t first_size = std::size_t{1} << 14;
    // The first call gives 16384 characters and the next one 262144; a request for 300000 gives
    // exactly that, and the wider buffer is then kept.
    std::size_t wanted = size_ == 0 ? first_size : piece_size;
    if (wanted < n) wanted = n;
    if (size_ < wanted) {
        // Nothing to keep: the text went out above.
        buffer_ = std::make_unique_for_overwrite<char[]>(wanted);
        size_ = wanted;
    }
}

void record_buffer::write_out() {
    if (file_ && used_ > 0) file_->write(std::string_view(buffer_.get(), used_));
    // Reset even when no file is attached; this is how the text is dropped and the buffer reused.
    used_ = 0;
}

void object_writer::write_out() {
    obj_.write_out();
    cde_.write_out();
    int_.write_out();
}

namespace {

// ",<tag><hex> ", the form of an optional field.
void put_field(record_buffer& out, char tag, std::uint32_t value, std::size_t digits) {
    // Both characters are filled in before put_hex makes its own claim, because that claim may
    // write out or replace the buffer.
    char* at = out.claim(2);
    at[0] = ',';
    at[1] = tag;
    out.put_hex(value, digits);
    out.put(' ');
}

}  // namespace

void object_writer::module_headers(const module_header& header) {
    // The object file gives ABS before BOOT; the code and initialization
    // files give BOOT first.
    const auto abs_field = [&](record_buffer& out) {
        if (header.abs_address) put_field(out, 'a', bits(*header.abs_address), 4);
    };
    const auto boot_field = [&](record_buffer& out) {
        // A mask of 0 means no boot page was given and leaves the field out. Pages 0 and 2 give
        // the mask 5, written as ",b05 ".
        if (header.boot_pages) put_field(out, 'b', header.boot_pages, 2);
    };
    const auto finish = [&](const std::string& segment, record_buffer& out) {
        if (!segment.empty()) {
            out.put(",n");
            out.put(segment);
            out.put(' ');
        }
        // The name follows the memory letter directly: a module "main" in RAM without optional
        // fields gives "$m.i,d,rAmain ".
        out.put(",r");
        out.put(header.rom ? 'O' : 'A');
        out.put(header.name);
        out.put(" \n");
    };

    obj_.put("$m.i,d");
    // Only the object file carries the static mark; the loop below leaves it out of the other two.
    if (header.is_static) obj_.put(",t");
    abs_field(obj_);
    boot_field(obj_);
    finish(header.object_segment, obj_);

    for (record_buffer* out : {&cde_, &int_}) {
        out->put("$m.i,d");
        boot_field(*out);
        abs_field(*out);
        finish(header.segment, *out);
    }
}

void object_writer::label(std::string_view name, std::int32_t address) {
    // "$d.l<name> ,o<hex4> \n", its length known before it is written.
    char* at = obj_.claim(name.size() + 13);
    at = literal_at(at, "$d.l");
    at = text_at(at, name);
    at = literal_at(at, " ,o");
    at = hex_at<4>(at, bits(address));
    literal_at(at, " \n");
}

void object_writer::variables_begin(const variables_header& header) {
    obj_.put("$d.v,");
    obj_.put(header.program_memory ? 'p' : 'd');
    obj_.put(',');
    if (header.circular) obj_.put("c,");
    if (header.form == segment_form::qualifier) {
        obj_.put('n');
        obj_.put(header.segment);
        obj_.put(" ,");
    }
    // Unlike the qualifier form, this one brings its own leading comma: for a segment X in data
    // memory the record starts "$d.v,d,,nX ," instead of "$d.v,d,nX ,".
    if (header.form == segment_form::default_segment) {
        obj_.put(",n");
        obj_.put(header.segment);
        obj_.put(" ,");
    }
    if (header.abs_address) {
        obj_.put('a');
        obj_.put_hex(bits(*header.abs_address), header.wide_address ? 6 : 4);
        obj_.put(" ,");
    }
    if (header.is_static) obj_.put("t,");
    // Leaves the line open, and the first variable_entry puts its name straight after these two
    // letters.
    obj_.put(header.rom ? "ro" : "rA");
}

void object_writer::variable_entry(std::string_view name, std::int32_t size) {
    obj_.put(name);
    obj_.put(' ');
    // A size of 1 is implied by leaving the field out; a 16-word buffer "buf" gives "buf ,s0010 ".
    if (size != 1) put_field(obj_, 's', bits(size), 4);
}

void object_writer::variables_end() { obj_.put('\n'); }

void object_writer::ports_begin() { obj_.put("$d.p"); }

void object_writer::port_entry(std::string_view name) {
    obj_.put(name);
    obj_.put(' ');
}

void object_writer::ports_end() { variables_end(); }

void object_writer::globals_begin() { obj_.put("$d.g"); }

void object_writer::global_entry(std::string_view name) { port_entry(name); }

void object_writer::globals_end() { variables_end(); }

void object_writer::entries_begin() { obj_.put("$d.e"); }

void object_writer::entry_entry(std::string_view name) { port_entry(name); }

void object_writer::entries_end() { variables_end(); }

void object_writer::external(std::string_view name) {
    obj_.put("$d.x");
    obj_.put(name);
    obj_.put(" \n");
}

void object_writer::instruction(std::uint32_t word, const code_reference& reference) {
    // One record per instruction word: its length is known before it is
    // written, so it is claimed once and filled in place.
    const bool named = !reference.name.empty();
    // This sum must match the writes below branch by branch, as nothing checks the claimed room
    // while it is filled. For a name "buf" with offset 2 it is 8 + 11 + 7 + 2 = 28, the length of
    // "$c123456 .ubuf ,f04 ,o0002 " and its newline.
    const std::size_t length = 8 + (named ? 8 + reference.name.size() : 0) + (reference.page ? 7 : 0) +
                               (reference.offset != 0 ? 7 : 0) + (reference.length ? 5 : 0) +
                               (reference.b_reference ? 5 : 2);
    char* at = cde_.claim(length);
    at = literal_at(at, "$c");
    at = hex_at<6>(at, word);
    if (named) {
        at = literal_at(at, " .u");
        at = text_at(at, reference.name);
        at = literal_at(at, " ,f04");
    }
    if (reference.page) at = literal_at(at, " ,s0000");
    if (reference.offset != 0) {
        at = literal_at(at, " ,o");
        at = hex_at<4>(at, bits(reference.offset));
    }
    // This field brings its own newline, and the ending below still follows it, so a length
    // reference takes two lines.
    if (reference.length) at = literal_at(at, " ,l \n");
    if (reference.b_reference)
        literal_at(at, " ,b \n");
    else
        literal_at(at, " \n");
}

void object_writer::init_begin(init_kind kind, std::string_view name, std::int32_t start_index) {
    int_.put(kind == init_kind::init ? "$i" : "$b");
    int_.put(name);
    int_.put(' ');
    // Index 0 is the default and is left out.
    if (start_index != 0) put_field(int_, 's', bits(start_index), 4);
}

void object_writer::init_constant(std::int32_t value) {
    // "<hex6> ".
    char* at = hex_at<6>(int_.claim(7), bits(value));
    *at = ' ';
}

void object_writer::init_reference(init_reference_kind kind, std::string_view name, std::int32_t offset) {
    switch (kind) {
    case init_reference_kind::pointer: int_.put(",p"); break;
    case init_reference_kind::length: int_.put(",l"); break;
    case init_reference_kind::b_reference: int_.put(",b"); break;
    }
    int_.put(name);
    int_.put(' ');
    // Offsets have six digits here, against four in a code record.
    if (offset != 0) put_field(int_, 'o', bits(offset), 6);
}

void object_writer::init_page(std::string_view name) {
    int_.put(",p");
    int_.put(name);
    // Starts like a pointer reference; the trailing ",s" sets it apart.
    int_.put(" ,s");
}

void object_writer::init_file(std::string_view file) {
    int_.put(",f");
    int_.put(file);
    int_.put(' ');
}

void object_writer::init_string(std::string_view quoted) {
    // The characters between the quotes, each as its code.
    std::string_view inner = quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : std::string_view{};
    for (char c : inner) {
        // Without the cast a character above 0x7F would be sign-extended where char is signed, so
        // 0xE9 would give "FFFFE9" instead of "0000E9". A quoted AB gives "000041 ,s000042 ,s".
        int_.put_hex(static_cast<unsigned char>(c), 6);
        int_.put(" ,s");
    }
}

void object_writer::init_end() { int_.put('\n'); }

void object_writer::end_records(std::int32_t location) {
    for (record_buffer* out : {&obj_, &cde_, &int_}) {
        out->put("$m.o,l");
        // A location of 42 gives "$m.o,l002A ", followed by a line holding "$ ".
        out->put_hex(bits(location), 4);
        out->put(" \n$ \n");
    }
}

void object_writer::error_marks() {
    for (record_buffer* out : {&obj_, &cde_, &int_}) out->put("$z\n");
}

}  // namespace kcore
