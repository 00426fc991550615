#include "kcore/object_writer.hpp"

namespace kcore {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

std::uint32_t bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace

void append_hex(std::string& out, std::uint32_t value, int digits) {
    if (digits <= 0) return;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(digits));
    for (int i = digits - 1; i >= 0; --i, value >>= 4) out[at + static_cast<std::size_t>(i)] = hex_digits[value & 0xFu];
}

void record_buffer::put_hex(std::uint32_t value, std::size_t digits) {
    char* at = claim(digits);
    for (std::size_t i = digits; i-- > 0; value >>= 4) at[i] = hex_digits[value & 0xFu];
}

void record_buffer::make_room(std::size_t n) {
    write_out();
    // The first piece sizes the buffer; a piece longer than that (a long
    // string of an initialization) widens it.
    if (buffer_.size() < piece_size) buffer_.resize(piece_size);
    if (buffer_.size() < n) buffer_.resize(n);
}

void record_buffer::write_out() {
    if (file_ && used_ > 0) file_->write(std::string_view(buffer_.data(), used_));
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
        if (header.boot_pages) put_field(out, 'b', header.boot_pages, 2);
    };
    const auto finish = [&](const std::string& segment, record_buffer& out) {
        if (!segment.empty()) {
            out.put(",n");
            out.put(segment);
            out.put(' ');
        }
        out.put(",r");
        out.put(header.rom ? 'O' : 'A');
        out.put(header.name);
        out.put(" \n");
    };

    obj_.put("$m.i,d");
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
    std::memcpy(at, "$d.l", 4);
    std::memcpy(at + 4, name.data(), name.size());
    at += 4 + name.size();
    std::memcpy(at, " ,o", 3);
    std::uint32_t value = bits(address);
    for (std::size_t i = 4; i-- > 0; value >>= 4) at[3 + i] = hex_digits[value & 0xFu];
    std::memcpy(at + 7, " \n", 2);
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
    obj_.put(header.rom ? "ro" : "rA");
}

void object_writer::variable_entry(std::string_view name, std::int32_t size) {
    obj_.put(name);
    obj_.put(' ');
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
    const std::string_view tail = reference.b_reference ? " ,b \n" : " \n";
    const std::size_t length = 8 + (named ? 8 + reference.name.size() : 0) + (reference.page ? 7 : 0) +
                               (reference.offset != 0 ? 7 : 0) + (reference.length ? 5 : 0) + tail.size();
    char* at = cde_.claim(length);
    auto put = [&](std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        at += text.size();
    };
    auto put_hex = [&](std::uint32_t value, std::size_t digits) {
        for (std::size_t i = digits; i-- > 0; value >>= 4) at[i] = hex_digits[value & 0xFu];
        at += digits;
    };
    put("$c");
    put_hex(word, 6);
    if (named) {
        put(" .u");
        put(reference.name);
        put(" ,f04");
    }
    if (reference.page) put(" ,s0000");
    if (reference.offset != 0) {
        put(" ,o");
        put_hex(bits(reference.offset), 4);
    }
    if (reference.length) put(" ,l \n");
    put(tail);
}

void object_writer::init_begin(init_kind kind, std::string_view name, std::int32_t start_index) {
    int_.put(kind == init_kind::init ? "$i" : "$b");
    int_.put(name);
    int_.put(' ');
    if (start_index != 0) put_field(int_, 's', bits(start_index), 4);
}

void object_writer::init_constant(std::int32_t value) {
    // "<hex6> ".
    char* at = int_.claim(7);
    std::uint32_t v = bits(value);
    for (std::size_t i = 6; i-- > 0; v >>= 4) at[i] = hex_digits[v & 0xFu];
    at[6] = ' ';
}

void object_writer::init_reference(init_reference_kind kind, std::string_view name, std::int32_t offset) {
    switch (kind) {
    case init_reference_kind::pointer: int_.put(",p"); break;
    case init_reference_kind::length: int_.put(",l"); break;
    case init_reference_kind::b_reference: int_.put(",b"); break;
    }
    int_.put(name);
    int_.put(' ');
    if (offset != 0) put_field(int_, 'o', bits(offset), 6);
}

void object_writer::init_page(std::string_view name) {
    int_.put(",p");
    int_.put(name);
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
        int_.put_hex(static_cast<unsigned char>(c), 6);
        int_.put(" ,s");
    }
}

void object_writer::init_end() { int_.put('\n'); }

void object_writer::end_records(std::int32_t location) {
    for (record_buffer* out : {&obj_, &cde_, &int_}) {
        out->put("$m.o,l");
        out->put_hex(bits(location), 4);
        out->put(" \n$ \n");
    }
}

void object_writer::error_marks() {
    for (record_buffer* out : {&obj_, &cde_, &int_}) out->put("$z\n");
}

}  // namespace kcore
