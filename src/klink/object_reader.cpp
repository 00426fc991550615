/*
 * Reads the object files and enters what they declare into the link's tables. record_stream
 * delivers the lines, from the overlays' files first and then from the file table, and checks that
 * each file is complete. object_reader sorts the records by their letters and turns them into
 * symbols and memory blocks with make_symbol and make_alc. Declarations take their boot pages from
 * the current module, so the order of the records matters. read_objects is the entry: it clears
 * and sizes the tables, runs the reader, then finishes overlays and imports the symbols of input
 * executables.
 */
#include "klink/object_reader.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <vector>


#include "common/name_rules.hpp"
#include "klink/architecture.hpp"
#include "klink/exe_inputs.hpp"
#include "klink/heap_warming.hpp"
#include "klink/object_texts.hpp"
#include "klink/output_files.hpp"
#include "klink/overlays.hpp"
#include "klink/report.hpp"
#include "klink/symbol_table.hpp"
#include "klink/text_input.hpp"

namespace klink {
namespace {

constexpr std::size_t line_limit = record_line_limit;

// Gives NUL past the end, so the parsers can look at the next character without testing the length
// first.
char at(const std::string& line, std::size_t i) { return i < line.size() ? line[i] : '\0'; }
// Control characters count as blanks too. The cast keeps bytes above 127 from being negative and
// passing as blanks.
bool is_blank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The word at i, a view into the line; i is left after it.
std::string_view word_at(const std::string& line, std::size_t& i) {
    const std::size_t begin = i;
    std::size_t end = i;
    while (end < line.size() && !is_blank(line[end])) ++end;
    i = end;
    // substr throws for a start beyond the end; with the limits a position past the line gives an
    // empty word instead.
    return std::string_view(line).substr(std::min(begin, line.size()), end - std::min(begin, end));
}

std::int64_t hex_at(std::string_view line, std::size_t& i) {
    std::size_t used = 0;
    std::uint32_t value = read_hex(line.substr(std::min(i, line.size())), &used);
    i += used;
    // The 32 bits are taken as signed, so FFFFFFFF is read as -1, the value that stands for no
    // address.
    return static_cast<std::int32_t>(value);
}

// Passes over one blank at most, the one that ends a field's value. If a comma follows, more
// fields are read; otherwise the names begin there.
void skip_blank(const std::string& line, std::size_t& i) {
    if (at(line, i) == ' ') ++i;
}

std::string segment_field(const std::string& line, std::size_t& i) {
    // Only the stored name is cut to name_limit; i moves past the whole word, so the rest of a
    // long name is not read as something else.
    std::string name(word_at(line, i).substr(0, name_limit));
    skip_blank(line, i);
    // Names that start with GENERIC ask for no particular segment, which is stored as an empty
    // name.
    if (name.rfind("GENERIC", 0) == 0) name.clear();
    return name;
}

// The ",<letter>" fields after a record's tag: read is given each letter
// with the position after it and reads the field's value, if any.
template <typename field_reader>
void read_flag_fields(const std::string& line, std::size_t& i, field_reader read) {
    // With ",t,a100 main" read gets 't', then 'a', and takes 100 and one blank itself. That leaves
    // i on "main", which is no comma, so the loop ends there.
    while (at(line, i) == ',') {
        ++i;
        char field = at(line, i);
        // Two commas in a row are an empty field; i stays on the second one, which starts the next
        // field.
        if (field == ',') continue;
        // At the end of the line read is called with NUL and i does not move, so the loop stops.
        if (field != '\0') ++i;
        read(field);
    }
}

// The names of a declaration record, each cut to the significant length:
// views into the line, put into names (emptied first).
void names_from(const std::string& line, std::size_t i, std::vector<std::string_view>& names) {
    // The views are valid only until the line changes, so a handler must finish with them before
    // the next record is read.
    names.clear();
    const std::string_view text(line);
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) ++i;
        if (i >= text.size()) break;
        const std::size_t begin = i;
        while (i < text.size() && !is_blank(text[i])) ++i;
        names.push_back(text.substr(begin, std::min(i - begin, name_limit)));
    }
}

// The state of the module being read.
struct module_state {
    bool is_static = false;
    // Bit n stands for boot page n.
    std::uint8_t pages = 0;
    std::string segment_name{};
    // -1 until the module names a fixed address.
    std::int64_t address = -1;
    bool rom = true;
    std::int64_t length = 0;  // of the last module end record
};

// Handles one record at a time, with module_ carrying what the begin record said over to the end
// record, where the module's block is made.
class object_reader {
public:
    explicit object_reader(link_context& ctx) : ctx_(ctx), stream_(ctx, ".obj") {}

    void run() {
        std::unique_ptr<vsx::output_file> relocation_output;
        std::FILE* relocation = nullptr;
        if (ctx_.settings.relocation_file) {
            std::string name = ctx_.settings.relocation_base + ".obj";
            try {
                relocation_output = std::make_unique<vsx::output_file>(name);
            } catch (const vsx::output_error&) {
                report(ctx_, msg::cannot_open_relocation_input, {name});
            }
            relocation = relocation_output->stream();
        }
        // Without overlays no step function is set, and the stream then skips the calls.
        if (!ctx_.overlay_set.list.empty()) {
            stream_.overlay_step = [this](index overlay, bool begin) {
                // none marks the change to the ordinary files, for which there is nothing to begin
                // or end here.
                if (overlay == none) return;
                if (begin) ovl_begin_objects(ctx_, overlay);
                else ovl_end_objects(ctx_, overlay);
            };
        }
        // The type is the second character of the line, so "$m" gives 'm' and "$d" gives 'd';
        // other types are only copied or passed over.
        for (int type; (type = stream_.next_record()) != record_stream::end_of_input;) {
            const std::string& line = stream_.line();
            if (relocation) {
                // The line includes the blank that next_record adds to its end, so the copy has it
                // too.
                std::fwrite(line.data(), 1, line.size(), relocation);
                std::fputc('\n', relocation);
            }
            if (type == 'm') module_record(line);
            else if (type == 'd') declaration_record(line);
            else if (type == 'z') report(ctx_, msg::module_has_errors, {current_module_name()});
        }
        // Committed only after the last record has been copied.
        if (relocation_output) commit_output(ctx_, *relocation_output);
    }

private:
    // current_module is a slot in modules, whose entry in turn names the symbol. The static string
    // allows a reference to be returned when there is no module.
    const std::string& current_module_name() const {
        static const std::string no_name;
        index slot = ctx_.tables.current_module;
        return slot == none ? no_name : ctx_.tables.symbols[ctx_.tables.modules[slot].symbol].name;
    }

    index current_module() const {
        index slot = ctx_.tables.current_module;
        return slot == none ? none : ctx_.tables.modules[slot].symbol;
    }

    // Declarations before a first module get no boot pages.
    std::uint8_t module_pages() const {
        index module = current_module();
        return module == none ? 0 : ctx_.tables.symbols[module].boot_pages;
    }

    void module_record(const std::string& line) {
        if (line.compare(0, 4, "$m.i") == 0) module_begin(line);
        else if (line.compare(0, 4, "$m.o") == 0) module_end(line);
    }

    void module_begin(const std::string& line) {
        // Starts afresh except for the length: an end record without ",l" takes the length of the
        // one before.
        module_ = module_state{.length = module_.length};
        std::size_t i = 4;
        // The lambda shares i with read_flag_fields, so a field that takes a value has to move i
        // past it, or the value would be read as more fields.
        read_flag_fields(line, i, [&](char field) {
            switch (field) {
            case 'n': module_.segment_name = segment_field(line, i); break;
            case 't': module_.is_static = true; break;
            case 'b': {
                module_.pages = static_cast<std::uint8_t>(hex_at(line, i));
                // The record holds a mask, so 05 means pages 0 and 2. The link's own mask collects
                // the pages of its modules.
                ctx_.carried.link_boot_pages |= module_.pages;
                skip_blank(line, i);
                break;
            }
            case 'a':
                module_.address = hex_at(line, i);
                skip_blank(line, i);
                break;
            case 'r':
                // Only a capital O means ROM, any other letter RAM. A module without this field is
                // ROM.
                module_.rom = at(line, i) == 'O';
                if (at(line, i) != '\0') ++i;
                break;
            default: break;
            }
        });
        const std::string_view name = word_at(line, i).substr(0, name_limit);
        // Pages given to the file are added to those the module names itself. Files of overlays
        // have no entry in the file table, hence the test.
        if (ctx_.settings.paging && stream_.in_file_table()) {
            std::uint32_t file_pages = ctx_.file_table[stream_.file_position()].boot_pages;
            module_.pages |= static_cast<std::uint8_t>(file_pages);
            ctx_.carried.link_boot_pages |= file_pages;
        }
        // No symbol is made for a nameless module, and the current module stays as it was.
        if (name.empty()) return;
        // The length is not known before the end record; -1 holds its place until module_end sets
        // it.
        make_symbol(ctx_, name,
                    symbol_fields{.kind = symbol_kind::module, .memory = memory_space::program, .address = module_.address,
                                  .length = -1, .rom = module_.rom, .pages = module_.pages});
        if (ctx_.tables.current_module != none) ctx_.tables.modules[ctx_.tables.current_module].file = stream_.file_name();
    }

    void module_end(const std::string& line) {
        // The length follows ",l" in hex: "$m.o,l1F" gives 31.
        if (line.compare(4, 2, ",l") == 0) {
            std::size_t i = 6;
            module_.length = hex_at(line, i);
        }
        index module = current_module();
        if (module == none) return;
        ctx_.tables.symbols[module].length = module_.length;
        // An empty module keeps its symbol and its length but takes no memory.
        if (module_.length <= 0) return;
        std::uint8_t pages = module_.pages;
        // A boot page holds 0x800 words, so a module fixed above 0x7FF cannot lie in one on a
        // booting system. Only the block loses the pages; the symbol keeps them.
        if (ctx_.arch().booting && module_.address > 0x7FF) pages = 0;
        make_alc(ctx_, alc_fields{.type = alc_type::module_code, .segment_name = module_.segment_name,
                                  .address = module_.address, .length = module_.length, .memory = memory_space::program,
                                  .rom = module_.rom, .pages = pages, .is_static = module_.is_static});
    }

    void declaration_record(const std::string& line) {
        if (line.compare(0, 3, "$d.") != 0) return;
        std::uint8_t pages = module_pages();
        switch (at(line, 3)) {
        case 'e':
        case 'g':
            // The same vector serves each record, which saves an allocation per line.
            names_from(line, 4, names_);
            for (std::string_view name : names_)
                make_symbol(ctx_, name, symbol_fields{.kind = symbol_kind::global_declaration, .pages = pages});
            break;
        case 'l': label_record(line, pages); break;
        case 'p': port_record(line, pages); break;
        case 'v': variables_record(line, pages); break;
        case 'x': external_record(line, pages); break;
        default: break;
        }
    }

    void label_record(const std::string& line, std::uint8_t pages) {
        std::size_t i = 4;
        const std::string_view name = word_at(line, i).substr(0, name_limit);
        if (name.empty()) return;
        while (at(line, i) == ' ') ++i;
        std::int64_t offset = 0;
        // i is at most the size of the line here, where compare still works and finds nothing.
        // "$d.lloop ,o1A" gives loop the offset 26.
        if (line.compare(i, 2, ",o") == 0) {
            i += 2;
            offset = hex_at(line, i);
        }
        index module = current_module();
        // A label lies in its module's code, so it takes the module's ROM mark.
        bool rom = module != none && ctx_.tables.symbols[module].rom;
        make_symbol(ctx_, name,
                    symbol_fields{.kind = symbol_kind::label, .memory = memory_space::program, .address = -1, .length = 0,
                                  .offset = offset, .rom = rom, .pages = pages});
    }

    void port_record(const std::string& line, std::uint8_t pages) {
        names_from(line, 4, names_);
        for (std::string_view name : names_) {
            const segment* seg = find_segment(ctx_, name);
            // A port is in program memory only if a segment of its name is; without such a segment
            // it counts as data memory.
            memory_space memory = seg && seg->memory == memory_space::program ? memory_space::program : memory_space::data;
            make_symbol(ctx_, name,
                        symbol_fields{.kind = symbol_kind::port, .memory = memory, .address = -1, .length = 1,
                                      .pages = pages});
            // The block is one word long and asks for the segment with the port's own name.
            make_alc(ctx_, alc_fields{.type = alc_type::port, .segment_name = std::string(name), .address = -1, .length = 1,
                                      .memory = memory, .pages = pages});
        }
    }

    // The flag fields describe the whole record. Its names become one symbol each, but share a
    // single block with the sum of their sizes.
    void variables_record(const std::string& line, std::uint8_t pages) {
        memory_space memory = memory_space::data;
        bool is_static = false;
        bool circular = false;
        bool rom = false;
        std::string segment_name;
        std::int64_t address = -1;
        std::size_t i = 4;
        read_flag_fields(line, i, [&](char field) {
            switch (field) {
            case 'p': memory = memory_space::program; break;
            case 'd': memory = memory_space::data; break;
            case 't': is_static = true; break;
            case 'n': segment_name = segment_field(line, i); break;
            case 'c': circular = true; break;
            case 'a':
                address = hex_at(line, i);
                skip_blank(line, i);
                break;
            case 'r':
                // Either case of the letter means ROM here, and without the field variables are in
                // RAM, the reverse of a module.
                rom = at(line, i) == 'O' || at(line, i) == 'o';
                if (at(line, i) != '\0') ++i;
                break;
            default: break;
            }
        });

        struct variable {
            std::string_view name;
            std::int64_t size = 1;
        };
        std::vector<variable> variables;
        names_from(line, i, names_);
        for (std::string_view word : names_) {
            // A size belongs to the name before it: "buf ,s10 n" gives buf 16 words and n one, 17
            // in total. A size ahead of the first name is dropped.
            if (word.compare(0, 2, ",s") == 0) {
                std::size_t at_size = 2;
                if (!variables.empty()) variables.back().size = hex_at(word, at_size);
                continue;
            }
            variables.push_back(variable{word});
        }
        if (variables.empty()) return;

        std::int64_t total = 0;
        for (const variable& v : variables) {
            total += v.size;
            if (circular && address >= 0) {
                // Address 0 is a multiple of any power of two and needs no check.
                if (address == 0) {
                    circular = false;
                } else {
                    // A circular buffer must start at a multiple of the smallest power of two that
                    // holds it, at least 2. For size 5 that is 8, so 0x18 passes and 0x14 is
                    // reported.
                    int n = 1;
                    while (n < 32 && (std::int64_t{1} << n) < v.size) ++n;
                    if (address & ((std::int64_t{1} << n) - 1))
                        report(ctx_, msg::bad_circular_address, {v.name, address});
                    // With a fixed address the flag is dropped after the first variable's check,
                    // and symbols and block are made without it.
                    circular = false;
                }
            }
            make_symbol(ctx_, v.name,
                        symbol_fields{.kind = symbol_kind::variable, .memory = memory, .address = address,
                                      .length = v.size, .circular = circular, .rom = rom, .pages = pages});
        }
        // Static data belongs to no boot page, so its pages are cleared. The static mark is set
        // only in a module that has pages; elsewhere the block is an ordinary one.
        make_alc(ctx_, alc_fields{.type = alc_type::variables, .segment_name = segment_name, .address = address,
                                  .length = total, .memory = memory, .circular = circular, .rom = rom,
                                  .pages = is_static ? std::uint8_t{0} : pages,
                                  .is_static = pages != 0 && is_static});
    }

    void external_record(const std::string& line, std::uint8_t pages) {
        names_from(line, 4, names_);
        for (std::string_view name : names_) {
            if (ctx_.arch().p_variant) {
                if (name.compare(0, 7, "____SEG") == 0) return;
                if (const segment* seg = port_segment(name)) {
                    // On a p variant an external may name a port segment, and then takes memory
                    // and ROM mark from that segment.
                    make_symbol(ctx_, name,
                                symbol_fields{.kind = symbol_kind::external, .memory = seg->memory,
                                              .rom = seg->rom, .pages = pages});
                    return;
                }
            }
            make_symbol(ctx_, name, symbol_fields{.kind = symbol_kind::external, .pages = pages});
        }
    }

    const segment* port_segment(std::string_view name) const {
        for (const segment& seg : ctx_.segments)
            if (seg.port && seg.name == name) return &seg;
        return nullptr;
    }

    link_context& ctx_;
    record_stream stream_;
    module_state module_;
    // Views into the stream's current line, valid until the next next_record().
    std::vector<std::string_view> names_;  // of the record being read
};

}  // namespace

record_stream::record_stream(link_context& ctx, std::string extension) : ctx_(ctx), extension_(std::move(extension)) {
    // The kind tells the line check which numbers a record must hold; any extension but .cde and
    // .int is read as an object file.
    kind_ = extension_ == ".cde" ? record_file::code : extension_ == ".int" ? record_file::init : record_file::object;
}

bool record_stream::open_next() {
    open_ = false;
    if (!read_ahead_done_) read_ahead();
    // Overlay files come first; the file table is touched only once they are used up.
    if (open_overlay_next()) return true;
    if (next_file_ >= ctx_.file_table.size()) return false;
    // Kept for looking up the file's table entry, where module_begin finds its boot pages.
    position_ = next_file_++;
    open_file(ctx_.file_table[position_].name);
    return true;
}

// Resets the line count and the completeness marks, so that nothing of the file before counts for
// this one. The name's extension is replaced by the stream's own.
void record_stream::open_file(const std::string& name) {
    ++files_opened_;
    lines_ = 0;
    line_ended_ = false;
    module_ended_ = false;
    complete_ = false;
    file_name_ = vsx::strip_known_extension(name) + extension_;
    open_ = load(file_name_);
    if (!open_) open_in_name_case(name);
    if (!open_) report(ctx_, msg::cannot_open_code_file, {file_name_});
    // The link's own temporary file is not recorded as an input.
    if (name != ctx_.temp_base) ctx_.note_input(file_name_);
}

// Gives one file per call; overlay_ and overlay_file_ remember the place in between. The begin
// step runs before an overlay's first file is opened, the end step on the call after its last
// file.
bool record_stream::open_overlay_next() {
    const std::vector<overlay_record>& list = ctx_.overlay_set.list;
    while (overlay_ < list.size()) {
        const overlay_record& o = list[overlay_];
        if (overlay_file_ == 0) {
            if (o.files.empty()) {
                // An overlay without files ends the whole list, not just its own turn.
                overlay_ = list.size();  // the ordinary files follow at once
                break;
            }
            if (overlay_step) overlay_step(overlay_, true);
        }
        if (overlay_file_ < o.files.size()) {
            in_overlay_ = true;
            open_file(o.files[overlay_file_++]);
            return true;
        }
        if (overlay_step) overlay_step(overlay_, false);
        ++overlay_;
        overlay_file_ = 0;
    }
    in_overlay_ = false;
    // The change to the ordinary files is announced once, though this point is reached again for
    // each of them.
    if (!ordinary_started_) {
        ordinary_started_ = true;
        if (overlay_step && !list.empty()) overlay_step(none, false);
    }
    return false;
}

// An object file whose extension is not in lower case (as files of an
// object directory may be) has its other files in the same case.
void record_stream::open_in_name_case(const std::string& name) {
    std::size_t dot = name.find_last_of("./\\");
    // A slash found last means that the name has no extension.
    if (dot == std::string::npos || name[dot] != '.' || name.size() - dot != extension_.size()) return;
    std::string other = name.substr(0, dot) + extension_;
    for (std::size_t i = 1; i < extension_.size(); ++i) {
        char own = name[dot + i];
        char lower = static_cast<char>(own >= 'A' && own <= 'Z' ? own - 'A' + 'a' : own);
        // Only some spelling of .obj is followed. "Main.OBJ" leads to "Main.CDE" and "Main.Obj" to
        // "Main.Cde", letter by letter.
        if (lower != ".obj"[i]) return;
        if (own != lower) other[dot + i] = static_cast<char>(other[dot + i] - 'a' + 'A');
    }
    open_ = load(other);
    if (open_) file_name_ = other;
}

// Looks for the text in the context, then among the files read ahead, and reads the file itself
// last.
bool record_stream::load(const std::string& path) {
    at_ = 0;
    numbers_checked_ = false;
    if (auto kept = ctx_.object_texts.find(path); kept != ctx_.object_texts.end()) {
        text_ = kept->second.text;
        // Only a kept text can have had its numbers checked before; for the other two sources
        // check_line does it.
        numbers_checked_ = kept->second.numbers_checked;
        return true;
    }
    if (auto found = read_ahead_.find(path); found != read_ahead_.end()) {
        own_text_ = std::move(found->second);
        text_ = own_text_;
        // A text read ahead serves one opening. If the same path comes up again, it is read from
        // the file.
        read_ahead_.erase(found);
        return true;
    }
    const bool read = read_file_text(path, own_text_);
    text_ = own_text_;
    return read;
}

// The files the link has not kept yet are read ahead when the stream starts.
void record_stream::read_ahead() {
    read_ahead_done_ = true;
    std::vector<std::string> names;
    auto add = [&](const std::string& file) {
        std::string name = vsx::strip_known_extension(file) + extension_;
        if (!ctx_.object_texts.contains(name)) names.push_back(std::move(name));
    };
    for (const overlay_record& o : ctx_.overlay_set.list)
        for (const std::string& file : o.files) add(file);
    for (const file_entry& entry : ctx_.file_table) add(entry.name);
    // Below this count load() reads the files one by one as they come up.
    if (names.size() < read_ahead_worth_it) return;
    std::vector<std::optional<text_read_ahead>> texts = read_texts_ahead(names);
    // A file that could not be read ahead is left out; load() then tries it in its turn, and a
    // failure is reported there.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (texts[i]) read_ahead_.emplace(names[i], std::move(texts[i]->text));
}

long record_stream::tell() const {
    // Remembers the line number that belongs to the position, so seek is meant for the position
    // told last, in the same file.
    told_lines_ = lines_;
    return open_ ? static_cast<long>(at_) : -1;
}

bool record_stream::seek(long position) {
    // Also refuses the -1 that tell gives when no file is open.
    if (!open_ || position < 0) return false;
    at_ = static_cast<std::size_t>(position);
    // The records from there on are read again up to the module's end.
    lines_ = told_lines_;
    module_ended_ = false;
    complete_ = false;
    return true;
}

void record_stream::check_line() {
    if (!numbers_checked_ && !record_numbers_are_hex(kind_, line_)) report_damaged(ctx_, file_name_, lines_);
    // The line is never empty (its line end is a blank); a record starts
    // with "$", and only a line that starts with a blank can be blank.
    const char first = line_[0];
    const bool may_be_blank = first == ' ' || first == '\t' || first == '\r';
    // Blank lines change nothing, so they may follow the end of the last module.
    if (may_be_blank && is_blank_line(line_)) return;
    const bool module_end = first == '$' && line_.size() >= 4 && line_[1] == 'm' && line_[2] == '.' && line_[3] == 'o';
    // A file is complete when an end line follows a module's end record. Another record in
    // between, or after the end line, takes that back.
    if (module_end) {
        module_ended_ = true;
        complete_ = false;
    } else if (module_ended_ && is_end_line(line_)) {
        module_ended_ = false;
        complete_ = true;
    } else if (!line_.starts_with("$z")) {
        // The error mark after a module's end leaves the file as it was.
        module_ended_ = false;
        complete_ = false;
    }
}

void record_stream::check_file_end() {
    if (complete_) return;
    // Names the line where the missing end should be: 1 for an empty file, 4 after three ended
    // lines, 3 if the third line has no line end.
    report_damaged(ctx_, file_name_, lines_ == 0 ? 1 : line_ended_ ? lines_ + 1 : lines_);
}

int record_stream::next_record() {
    for (;;) {
        if (!open_ && !open_next()) return end_of_input;
        if (at_ >= text_.size()) {
            check_file_end();
            open_ = false;
            continue;
        }
        const std::size_t end = text_.find('\n', at_);
        const std::size_t stop = end == std::string::npos ? text_.size() : end;
        // Shorter lines cannot reach the limit, so they are copied in one go; only longer ones are
        // built up character by character.
        if (stop - at_ < line_limit) {
            // The line without a carriage return before its end, copied at once.
            std::size_t length = stop - at_;
            if (length > 0 && text_[stop - 1] == '\r') --length;
            line_.assign(text_.data() + at_, length);
            at_ = stop;
        } else {
            // As long as a line may be, and the report.
            line_.clear();
            for (; at_ < stop; ++at_) {
                line_ += text_[at_];
                if (line_.size() >= line_limit) report(ctx_, msg::construct_too_large, {file_name_});
            }
            if (!line_.empty() && line_.back() == '\r') line_.pop_back();
        }
        line_ended_ = at_ < text_.size();
        // Steps over the newline; a last line without one leaves at_ at the end of the text.
        if (line_ended_) ++at_;
        ++lines_;
        // The added blank ends the last word or number of the line and keeps line_ from being
        // empty.
        line_ += ' ';
        check_line();
        // Cast so that a byte above 127 gives no negative type. A line of fewer than two
        // characters gives a blank, which no handler takes.
        return static_cast<unsigned char>(line_.size() > 1 ? line_[1] : ' ');
    }
}

// Room for the tables at once, rather than growing them record by record:
// a symbol takes a dozen characters or so of its object file, a block two
// dozen or more, and a file holds a module or a few.
void reserve_symbol_tables(link_context& ctx) {
    std::size_t object_text = 0;
    for (const auto& [name, text] : ctx.object_texts)
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".obj") == 0) object_text += text.text.size();
    // A megabyte of object text makes room for 65536 symbols and 32768 blocks; more than that
    // still fits by growing.
    ctx.tables.symbols.reserve(object_text / 16);
    ctx.tables.allocations.reserve(object_text / 32);
    ctx.tables.modules.reserve(ctx.file_table.size() + 1);
}

// Clearing comes first because the tables are then sized and filled anew. Overlays are finished
// and executables imported only after the last object record is in.
void read_objects(link_context& ctx) {
    clear_symbol_tables(ctx);
    std::size_t texts = 0;
    for (const auto& [name, text] : ctx.object_texts) texts += text.text.size();
    warm_heap_for(ctx, texts);
    reserve_symbol_tables(ctx);
    object_reader(ctx).run();
    if (!ctx.overlay_set.list.empty()) finish_overlay_objects(ctx);
    if (!ctx.exe_inputs.empty()) import_exe_symbols(ctx);
}

}  // namespace klink
