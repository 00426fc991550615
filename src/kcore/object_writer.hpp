#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/output_file.hpp"

namespace kcore {

// What a module header says about the module.
struct module_header {
    std::string name;
    bool rom = false;
    bool is_static = false;
    std::optional<std::int32_t> abs_address;
    std::uint8_t boot_pages = 0;   // bit n for BOOT=n
    std::string object_segment;    // ",n" of the object file ("" leaves it out)
    std::string segment;           // ",n" of the code and initialization files
};

// How a variables record names its segment.
enum class segment_form { none, qualifier, default_segment };

struct variables_header {
    bool program_memory = false;
    bool circular = false;
    segment_form form = segment_form::none;
    std::string segment;
    std::optional<std::int32_t> abs_address;
    bool wide_address = false;  // 6 digits for ABS in a segmented source
    bool is_static = false;
    bool rom = false;
};

// The symbol reference of one instruction word.
struct code_reference {
    std::string_view name;  // empty: the word refers to nothing
    bool page = false;      // ",s" in a segmented source
    std::int32_t offset = 0;
    bool length = false;    // ",l": the length of an external is wanted
    bool b_reference = false;
};

enum class init_kind { init, init24 };

// "^name", "%name" and "~name" in an initialization list.
enum class init_reference_kind { pointer, length, b_reference };

// One object file's pending text. Records are formatted straight into a
// buffer of fixed size, which goes to the file whenever the next piece would
// not fit, so the same few pages serve the whole module and each piece is
// one write. The output file notes a failed write with its reason. Without
// a file the text is dropped.
class record_buffer {
public:
    static constexpr std::size_t piece_size = std::size_t{1} << 18;

    void attach(vsx::output_file* file) { file_ = file; }

    // Room for n more characters; returns where they go.
    char* claim(std::size_t n) {
        if (n > size_ - used_) make_room(n);
        char* at = buffer_.get() + used_;
        used_ += n;
        return at;
    }
    void put(std::string_view text) {
        if (!text.empty()) std::memcpy(claim(text.size()), text.data(), text.size());
    }
    void put(char c) { *claim(1) = c; }
    // Hexadecimal of fixed width, upper case, the value masked to the width.
    void put_hex(std::uint32_t value, std::size_t digits);

    // Writes what the buffer holds and empties it.
    void write_out();

private:
    vsx::output_file* file_ = nullptr;
    std::unique_ptr<char[]> buffer_;  // not cleared: only the first used_ characters are read
    std::size_t size_ = 0;
    std::size_t used_ = 0;

    void make_room(std::size_t n);
};

// Writes the records of the three object files, each operation one record
// or one field kind of one file. (The files are removed when the module
// fails, so what reached them early does not matter then.)
class object_writer {
public:
    void attach(vsx::output_file* obj, vsx::output_file* cde, vsx::output_file* init) {
        obj_.attach(obj);
        cde_.attach(cde);
        int_.attach(init);
    }

    void module_headers(const module_header& header);

    // Object file.
    void label(std::string_view name, std::int32_t address);
    void variables_begin(const variables_header& header);
    void variable_entry(std::string_view name, std::int32_t size);
    void variables_end();
    void ports_begin();
    void port_entry(std::string_view name);
    void ports_end();
    void globals_begin();
    void global_entry(std::string_view name);
    void globals_end();
    void entries_begin();
    void entry_entry(std::string_view name);
    void entries_end();
    void external(std::string_view name);

    // Code file.
    void instruction(std::uint32_t word, const code_reference& reference);

    // Initialization file.
    void init_begin(init_kind kind, std::string_view name, std::int32_t start_index);
    void init_constant(std::int32_t value);
    void init_reference(init_reference_kind kind, std::string_view name, std::int32_t offset);
    void init_page(std::string_view name);
    void init_file(std::string_view file);
    void init_string(std::string_view quoted);
    void init_end();

    // All three files, in the order object, code, initialization.
    void end_records(std::int32_t location);
    void error_marks();

    // Writes what each file's buffer holds and empties it.
    void write_out();

private:
    record_buffer obj_;
    record_buffer cde_;
    record_buffer int_;
};

// Hexadecimal of fixed width, upper case, the value masked to the width.
void append_hex(std::string& out, std::uint32_t value, int digits);

}  // namespace kcore
