#include "kcore/object_writer.hpp"

#include <cstring>

namespace kcore {

void append_hex(std::string& out, std::uint32_t value, int digits) {
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    if (digits <= 0) return;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(digits));
    for (int i = digits - 1; i >= 0; --i, value >>= 4) out[at + static_cast<std::size_t>(i)] = hex_digits[value & 0xFu];
}

namespace {

std::uint32_t bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// ",<tag><hex> ", the form of an optional field.
void append_field(std::string& line, char tag, std::uint32_t value, int digits) {
    line += ',';
    line += tag;
    append_hex(line, value, digits);
    line += ' ';
}

}  // namespace

void object_writer::flush_to(output& out) {
    if (out.file) {
        if (out.text.capacity() < piece_size) out.text.reserve(piece_size);
        out.text += line_;
        if (out.text.size() >= piece_size - 256) {
            std::fwrite(out.text.data(), 1, out.text.size(), out.file);
            out.text.clear();
        }
    }
    line_.clear();
}

void object_writer::write_out() {
    for (output* out : {&obj_, &cde_, &int_}) {
        if (out->file && !out->text.empty()) std::fwrite(out->text.data(), 1, out->text.size(), out->file);
        out->text.clear();
    }
}

void object_writer::module_headers(const module_header& header) {
    // The object file gives ABS before BOOT; the code and initialization
    // files give BOOT first.
    const auto abs_field = [&] {
        if (header.abs_address) append_field(line_, 'a', bits(*header.abs_address), 4);
    };
    const auto boot_field = [&] {
        if (header.boot_pages) append_field(line_, 'b', header.boot_pages, 2);
    };
    const auto finish = [&](const std::string& segment, output& file) {
        if (!segment.empty()) line_ += ",n" + segment + " ";
        line_ += ",r";
        line_ += header.rom ? 'O' : 'A';
        line_ += header.name;
        line_ += " \n";
        flush_to(file);
    };

    line_ = "$m.i,d";
    if (header.is_static) line_ += ",t";
    abs_field();
    boot_field();
    finish(header.object_segment, obj_);

    for (output* file : {&cde_, &int_}) {
        line_ = "$m.i,d";
        boot_field();
        abs_field();
        finish(header.segment, *file);
    }
}

void object_writer::label(std::string_view name, std::int32_t address) {
    line_ = "$d.l";
    line_ += name;
    line_ += " ,o";
    append_hex(line_, bits(address), 4);
    line_ += " \n";
    flush_to(obj_);
}

void object_writer::variables_begin(const variables_header& header) {
    line_ = "$d.v,";
    line_ += header.program_memory ? 'p' : 'd';
    line_ += ',';
    if (header.circular) line_ += "c,";
    if (header.form == segment_form::qualifier) line_ += "n" + header.segment + " ,";
    if (header.form == segment_form::default_segment) line_ += ",n" + header.segment + " ,";
    if (header.abs_address) {
        line_ += 'a';
        append_hex(line_, bits(*header.abs_address), header.wide_address ? 6 : 4);
        line_ += " ,";
    }
    if (header.is_static) line_ += "t,";
    line_ += header.rom ? "ro" : "rA";
    flush_to(obj_);
}

void object_writer::variable_entry(std::string_view name, std::int32_t size) {
    line_ = name;
    line_ += ' ';
    if (size != 1) append_field(line_, 's', bits(size), 4);
    flush_to(obj_);
}

void object_writer::variables_end() {
    line_ = "\n";
    flush_to(obj_);
}

void object_writer::ports_begin() {
    line_ = "$d.p";
    flush_to(obj_);
}

void object_writer::port_entry(std::string_view name) {
    line_ = name;
    line_ += ' ';
    flush_to(obj_);
}

void object_writer::ports_end() { variables_end(); }

void object_writer::globals_begin() {
    line_ = "$d.g";
    flush_to(obj_);
}

void object_writer::global_entry(std::string_view name) { port_entry(name); }

void object_writer::globals_end() { variables_end(); }

void object_writer::entries_begin() {
    line_ = "$d.e";
    flush_to(obj_);
}

void object_writer::entry_entry(std::string_view name) { port_entry(name); }

void object_writer::entries_end() { variables_end(); }

void object_writer::external(std::string_view name) {
    line_ = "$d.x";
    line_ += name;
    line_ += " \n";
    flush_to(obj_);
}

void object_writer::instruction(std::uint32_t word, const code_reference& reference) {
    // One record per instruction word: its length is known before it is
    // written, so it is written in place into the code file's text.
    if (!cde_.file) return;
    const bool named = !reference.name.empty();
    const std::string_view tail = reference.b_reference ? " ,b \n" : " \n";
    const std::size_t length = 8 + (named ? 8 + reference.name.size() : 0) + (reference.page ? 7 : 0) +
                               (reference.offset != 0 ? 7 : 0) + (reference.length ? 5 : 0) + tail.size();
    std::string& out = cde_.text;
    if (out.capacity() < piece_size) out.reserve(piece_size);
    const std::size_t start = out.size();
    out.resize(start + length);
    char* at = out.data() + start;
    auto put = [&](std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        at += text.size();
    };
    auto put_hex = [&](std::uint32_t value, std::size_t digits) {
        static constexpr char hex_digits[] = "0123456789ABCDEF";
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
    if (out.size() >= piece_size - 256) {
        std::fwrite(out.data(), 1, out.size(), cde_.file);
        out.clear();
    }
}

void object_writer::init_begin(init_kind kind, std::string_view name, std::int32_t start_index) {
    line_ = kind == init_kind::init ? "$i" : "$b";
    line_ += name;
    line_ += ' ';
    if (start_index != 0) append_field(line_, 's', bits(start_index), 4);
    flush_to(int_);
}

void object_writer::init_constant(std::int32_t value) {
    append_hex(line_, bits(value), 6);
    line_ += ' ';
    flush_to(int_);
}

void object_writer::init_reference(init_reference_kind kind, std::string_view name, std::int32_t offset) {
    switch (kind) {
    case init_reference_kind::pointer: line_ = ",p"; break;
    case init_reference_kind::length: line_ = ",l"; break;
    case init_reference_kind::b_reference: line_ = ",b"; break;
    }
    line_ += name;
    line_ += ' ';
    if (offset != 0) append_field(line_, 'o', bits(offset), 6);
    flush_to(int_);
}

void object_writer::init_page(std::string_view name) {
    line_ = ",p";
    line_ += name;
    line_ += " ,s";
    flush_to(int_);
}

void object_writer::init_file(std::string_view file) {
    line_ = ",f";
    line_ += file;
    line_ += ' ';
    flush_to(int_);
}

void object_writer::init_string(std::string_view quoted) {
    // The characters between the quotes, each as its code.
    std::string_view inner = quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : std::string_view{};
    for (char c : inner) {
        append_hex(line_, static_cast<unsigned char>(c), 6);
        line_ += " ,s";
    }
    flush_to(int_);
}

void object_writer::init_end() {
    line_ = "\n";
    flush_to(int_);
}

void object_writer::end_records(std::int32_t location) {
    for (output* file : {&obj_, &cde_, &int_}) {
        line_ = "$m.o,l";
        append_hex(line_, bits(location), 4);
        line_ += " \n$ \n";
        flush_to(*file);
    }
}

void object_writer::error_marks() {
    for (output* file : {&obj_, &cde_, &int_}) {
        line_ = "$z\n";
        flush_to(*file);
    }
}

}  // namespace kcore
