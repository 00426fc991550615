#include "kcore/object_writer.hpp"

namespace kcore {

void append_hex(std::string& out, std::uint32_t value, int digits) {
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += hex_digits[(value >> shift) & 0xFu];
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

void object_writer::flush_to(std::FILE* file) {
    if (file) std::fwrite(line_.data(), 1, line_.size(), file);
    line_.clear();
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
    const auto finish = [&](const std::string& segment, std::FILE* file) {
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

    for (std::FILE* file : {cde_, int_}) {
        line_ = "$m.i,d";
        boot_field();
        abs_field();
        finish(header.segment, file);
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
    line_ = "$c";
    append_hex(line_, word, 6);
    if (!reference.name.empty()) {
        line_ += " .u";
        line_ += reference.name;
        line_ += " ,f04";
    }
    if (reference.page) line_ += " ,s0000";
    if (reference.offset != 0) {
        line_ += " ,o";
        append_hex(line_, bits(reference.offset), 4);
    }
    if (reference.length) line_ += " ,l \n";
    line_ += reference.b_reference ? " ,b \n" : " \n";
    flush_to(cde_);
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
    for (std::FILE* file : {obj_, cde_, int_}) {
        line_ = "$m.o,l";
        append_hex(line_, bits(location), 4);
        line_ += " \n$ \n";
        flush_to(file);
    }
}

void object_writer::error_marks() {
    for (std::FILE* file : {obj_, cde_, int_}) {
        line_ = "$z\n";
        flush_to(file);
    }
}

}  // namespace kcore
