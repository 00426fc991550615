#include "klink/exe_inputs.hpp"

#include <algorithm>
#include <filesystem>

#include "klink/image_stream.hpp"
#include "klink/link_context.hpp"
#include "klink/record_check.hpp"
#include "klink/options.hpp"
#include "klink/output_files.hpp"
#include "klink/report.hpp"
#include "klink/symbol_table.hpp"
#include "klink/text_input.hpp"

namespace klink {
namespace {

constexpr std::size_t import_name_limit = 36;

// Reads one whole line without its line end; false at the end of the file.
bool read_line(std::FILE* file, std::string& line) {
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

bool is_mark(std::string_view line, char kind) {
    return line.size() >= 3 && line[0] == mark_escape && line[1] == mark_escape && line[2] == kind;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The fields of a line, split at blanks.
std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

void rewind_file(std::FILE* file) {
    if (file) std::rewind(file);
}

// The line where an input image breaks the form of an image file (0: none):
// the start mark, blocks of a header, an address and words, each closed by
// its checksum line, and the end mark last.
long image_damage(std::FILE* image) {
    rewind_file(image);
    std::string line;
    long number = 0;
    bool ended = false;
    bool want_address = false;
    long damaged = 0;
    bool line_end = false;
    while (damaged == 0 && read_line(image, line)) {
        ++number;
        line_end = !std::feof(image);
        if (number == 1) {
            if (!is_mark(line, 'i')) damaged = number;
            continue;
        }
        if (ended) continue;
        if (want_address) {
            want_address = false;
            if (!is_hex_text(line)) damaged = number;
            continue;
        }
        if (is_mark(line, 'o')) {
            ended = true;
        } else if (line.starts_with("@")) {
            if (line.size() < 3) damaged = number;
            want_address = true;
        } else if (line.starts_with("#")) {
            if (!line.starts_with("#123") || !is_hex_text(line.substr(4))) damaged = number;
        } else {
            std::vector<std::string_view> fields = fields_of(line);
            if (fields.empty() || !is_hex_text(fields[0])) damaged = number;
        }
    }
    rewind_file(image);
    if (damaged == 0 && !ended) damaged = number == 0 ? 1 : line_end ? number + 1 : number;
    return damaged;
}

// The same for an input's symbol file: the start mark, lines of a name and
// a value, the end mark. What follows the end mark is not read.
long symbols_damage(std::FILE* symbols) {
    rewind_file(symbols);
    std::string line;
    long number = 0;
    bool ended = false;
    long damaged = 0;
    bool line_end = false;
    while (damaged == 0 && read_line(symbols, line)) {
        ++number;
        line_end = !std::feof(symbols);
        std::vector<std::string_view> fields = fields_of(line);
        // What follows the end mark is never read; empty lines say nothing.
        if (number == 1) {
            if (!is_mark(line, 'd')) damaged = number;
        } else if (ended || fields.empty()) {
        } else if (is_mark(line, 'o')) {
            ended = true;
        } else if (fields.size() < 2 || !parse_symbol_value(fields.back())) {
            damaged = number;
        }
    }
    rewind_file(symbols);
    if (damaged == 0 && !ended) damaged = number == 0 ? 1 : line_end ? number + 1 : number;
    return damaged;
}

// Every external that resolves looks its name up in the symbol files; the
// files are read once for that.
void index_first_fields(exe_input_files& input) {
    std::FILE* symbols = input.symbols.get();
    rewind_file(symbols);
    std::string line;
    while (read_line(symbols, line)) {
        std::vector<std::string_view> fields = fields_of(line);
        if (fields.size() < 2) continue;
        input.first_fields.emplace(std::string(fields[0]), std::string(fields[1]));
    }
    rewind_file(symbols);
}

}  // namespace

std::optional<symbol_value> parse_symbol_value(std::string_view field) {
    symbol_value result;
    if (field.empty()) return std::nullopt;
    char last = field.back();
    if (last == 'p' || last == 'P') {
        result.memory = memory_space::program;
        field.remove_suffix(1);
    } else if (last == 'd' || last == 'D') {
        result.memory = memory_space::data;
        field.remove_suffix(1);
    } else if (field.size() >= 2 && field[field.size() - 2] == 'b' && last >= '0' && last <= '7') {
        result.memory = memory_space::boot;
        result.boot_page = last - '0';
        field.remove_suffix(2);
    } else {
        return std::nullopt;
    }
    std::size_t used = 0;
    result.address = read_hex(field, &used);
    if (field.empty() || used != field.size()) return std::nullopt;
    return result;
}

image_block scan_image_block(std::FILE* image, memory_space memory, std::int64_t address) {
    image_block block;
    if (!image) return block;
    char letter = memory == memory_space::boot ? 'B' : memory == memory_space::data ? 'D' : 'P';
    rewind_file(image);
    std::string line;
    bool found = false;
    while (!found && read_line(image, line)) {
        if (line.size() < 3 || line[0] != '@' || line[1] != letter) continue;
        char type = line[2];
        std::string address_line;
        if (!read_line(image, address_line)) break;
        std::int64_t start = read_hex(address_line);
        if (start > address) continue;
        std::int64_t at = start;
        std::int64_t count = 0;
        bool reached = start == address;
        while (read_line(image, line)) {
            if (!line.empty() && line[0] == '#') break;
            if (!reached && at == address) reached = true;
            if (reached) ++count;
            ++at;
        }
        if (!reached) continue;
        found = true;
        block.length = count;
        block.rom = type == 'O' || type == 'o';
    }
    rewind_file(image);
    return block;
}

std::size_t collect_exe_inputs(link_context& ctx, const std::vector<std::string>& words, std::size_t skip_word) {
    // A new link: what an earlier link of the run opened and noted is gone.
    ctx.exe = exe_input_state{};
    std::size_t taken = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (i == skip_word) continue;
        if (word.find(".exe") == std::string::npos && word.find(".EXE") == std::string::npos) continue;
        std::error_code no_file;
        if (word == ctx.names.executable || std::filesystem::equivalent(word, ctx.names.executable, no_file)) {
            ctx.output_is_input = true;
            report(ctx, msg::input_is_output, {word, ctx.names.executable});
        }
        ctx.exe_inputs.push_back(word);
        ++taken;
    }
    return taken;
}

void open_exe_inputs(link_context& ctx) {
    // The objects are read again after every library pass; the inputs stay open.
    bool open_already = ctx.exe.inputs.size() == ctx.exe_inputs.size() &&
                        std::equal(ctx.exe_inputs.begin(), ctx.exe_inputs.end(), ctx.exe.inputs.begin(),
                                   [](const std::string& name, const exe_input_files& input) { return name == input.name; });
    if (open_already) return;
    ctx.exe.inputs.clear();
    for (const std::string& name : ctx.exe_inputs) {
        exe_input_files input;
        input.name = name;
        input.image.reset(std::fopen(name.c_str(), "r"));
        if (!input.image) report(ctx, msg::cannot_open_input_executable, {name});
        std::string base = base_before_first_dot(name);
        input.symbol_name = base + ".sym";
        input.symbols.reset(std::fopen(input.symbol_name.c_str(), "r"));
        if (!input.symbols) {
            input.symbol_name = base + ".SYM";
            input.symbols.reset(std::fopen(input.symbol_name.c_str(), "r"));
        }
        if (!input.symbols) report(ctx, msg::cannot_open_input_symbols, {input.symbol_name});
        ctx.note_input(name);
        ctx.note_input(input.symbol_name);
        if (long line = image_damage(input.image.get())) report_damaged(ctx, name, line);
        if (long line = symbols_damage(input.symbols.get())) report_damaged(ctx, input.symbol_name, line);
        index_first_fields(input);
        ctx.exe.inputs.push_back(std::move(input));
    }
}

namespace {

class symbol_importer {
public:
    symbol_importer(link_context& ctx, exe_input_files& input) : ctx_(ctx), input_(input) {}

    void run() {
        std::FILE* symbols = input_.symbols.get();
        rewind_file(symbols);
        std::string line;
        while (read_line(symbols, line)) {
            if (is_mark(line, 'o')) break;
            if (is_mark(line, 'd')) continue;
            if (line.starts_with("_m")) {
                module_line(line);
                continue;
            }
            // The processor and overlay lines before the first module are no symbols.
            if (!in_module_) continue;
            if (!skipping_) symbol_line(line);
        }
        rewind_file(symbols);
    }

private:
    void module_line(std::string_view line) {
        std::vector<std::string_view> fields = fields_of(line.substr(2));
        in_module_ = true;
        skipping_ = true;
        if (fields.size() < 2) return;
        std::optional<symbol_value> value = parse_symbol_value(fields[1]);
        if (!value) return;
        std::string name(fields[0]);
        std::vector<std::string>& imported = ctx_.exe.imported_modules;
        // A bootable module is listed once per boot page: its first listing counts.
        if (std::find(imported.begin(), imported.end(), name) != imported.end()) return;
        for (const module_lists& lists : ctx_.tables.modules)
            if (ctx_.tables.symbols[lists.symbol].name == name.substr(0, name_limit))
                report(ctx_, severity::fatal, msg::duplicate_module, {name});
        image_block block = scan_image_block(input_.image.get(), value->memory, value->address);
        make_symbol(ctx_, name,
                    symbol_fields{.kind = symbol_kind::module, .memory = value->memory, .address = value->address,
                                  .length = block.length, .rom = block.rom});
        index alc = make_alc(ctx_, alc_fields{.type = alc_type::module_code, .address = value->address,
                                              .length = block.length, .memory = value->memory, .rom = block.rom});
        ctx_.tables.allocations[alc].from_executable = true;
        imported.push_back(name);
        module_start_ = value->address;
        skipping_ = false;
    }

    void symbol_line(std::string_view line) {
        std::vector<std::string_view> fields = fields_of(line);
        if (fields.size() < 2) return;
        std::optional<symbol_value> value = parse_symbol_value(fields[1]);
        if (!value) return;
        std::string_view name = fields[0];
        if (value->address == module_start_) {
            make_symbol(ctx_, name, symbol_fields{.kind = symbol_kind::global_declaration});
            make_symbol(ctx_, name,
                        symbol_fields{.kind = symbol_kind::label, .memory = value->memory, .address = value->address,
                                      .length = 0});
            return;
        }
        image_block block = scan_image_block(input_.image.get(), value->memory, value->address);
        make_symbol(ctx_, name, symbol_fields{.kind = symbol_kind::global_declaration});
        make_symbol(ctx_, name,
                    symbol_fields{.kind = symbol_kind::variable, .memory = value->memory, .address = value->address,
                                  .length = block.length, .rom = block.rom});
        index alc = make_alc(ctx_, alc_fields{.type = alc_type::variables, .address = value->address,
                                              .length = block.length, .memory = value->memory, .rom = block.rom});
        ctx_.tables.allocations[alc].from_executable = true;
    }

    link_context& ctx_;
    exe_input_files& input_;
    bool in_module_ = false;
    bool skipping_ = true;
    std::int64_t module_start_ = -1;
};

bool is_referenced_module(const link_context& ctx, std::string_view name) {
    return std::any_of(ctx.exe.referenced.begin(), ctx.exe.referenced.end(),
                       [&](const referenced_import& entry) { return entry.module_name == name; });
}

bool is_referenced_name(const link_context& ctx, std::string_view name) {
    return std::any_of(ctx.exe.referenced.begin(), ctx.exe.referenced.end(),
                       [&](const referenced_import& entry) { return entry.name == name; });
}

// Rewrites a file through a temporary one; keep says which lines stay.
template <typename line_filter>
void rewrite_through_temp(link_context& ctx, const std::string& name, line_filter keep) {
    std::error_code missing;
    if (!std::filesystem::exists(name, missing)) return;
    vsx::file_handle source(std::fopen(name.c_str(), "r"));
    if (!source) report(ctx, msg::cannot_open_output_for_opcode, {name});
    std::unique_ptr<vsx::output_file> temp;
    try {
        temp = std::make_unique<vsx::output_file>(name);
    } catch (const vsx::output_error&) {
        report(ctx, msg::cannot_create_opcode_temp);
    }
    std::string line;
    while (read_line(source.get(), line)) {
        if (!keep(line)) continue;
        std::fwrite(line.data(), 1, line.size(), temp->stream());
        std::fputc('\n', temp->stream());
    }
    source.reset();
    commit_output(ctx, *temp);
}

}  // namespace

void import_exe_symbols(link_context& ctx) {
    open_exe_inputs(ctx);
    ctx.exe.imported_modules.clear();
    for (exe_input_files& input : ctx.exe.inputs) symbol_importer(ctx, input).run();
}

void note_referenced_import(link_context& ctx, index global) {
    if (global == none || global >= ctx.tables.symbols.size()) return;
    std::string name = ctx.tables.symbols[global].name.substr(0, import_name_limit);
    if (is_referenced_name(ctx, name)) return;
    for (std::size_t i = 0; i < ctx.exe.inputs.size(); ++i) {
        const auto& fields = ctx.exe.inputs[i].first_fields;
        auto hit = fields.find(name);
        if (hit == fields.end()) continue;
        std::optional<symbol_value> value = parse_symbol_value(hit->second);
        if (!value) continue;
        ctx.exe.referenced.push_back(
            referenced_import{name, i, module_name_of(ctx, global), value->memory, value->address});
        return;
    }
}

void prune_symbol_file(link_context& ctx) {
    bool pruned = false;
    rewrite_through_temp(ctx, ctx.names.symbol, [&](std::string_view line) {
        if (is_mark(line, 'd') || is_mark(line, 'o')) return true;
        if (line.starts_with("_m")) {
            std::vector<std::string_view> fields = fields_of(line.substr(2));
            pruned = !fields.empty() && is_referenced_module(ctx, fields[0]);
            return true;
        }
        if (!pruned) return true;
        std::vector<std::string_view> fields = fields_of(line);
        return !fields.empty() && is_referenced_name(ctx, fields[0]);
    });
}

void prune_map_xref(link_context& ctx) {
    constexpr std::string_view header = "xref for module:";
    bool pruned = false;
    int empty_lines = 0;
    rewrite_through_temp(ctx, ctx.names.map, [&](std::string_view line) {
        if (std::size_t at = line.find(header); at != std::string_view::npos) {
            std::vector<std::string_view> fields = fields_of(line.substr(at + header.size()));
            pruned = !fields.empty() && is_referenced_module(ctx, fields[0]);
            empty_lines = 0;
            return true;
        }
        if (!pruned) return true;
        std::vector<std::string_view> fields = fields_of(line);
        if (fields.empty()) {
            if (++empty_lines == 2) pruned = false;
            return true;
        }
        return is_referenced_name(ctx, fields[0]);
    });
}

void complete_imported_symbols(link_context& ctx) {
    if (ctx.settings.symbol_file && !ctx.exe.referenced.empty()) prune_symbol_file(ctx);
}

void complete_imported_map(link_context& ctx) {
    prune_map_xref(ctx);
    ctx.exe.referenced.clear();
    ctx.exe.imported_modules.clear();
    ctx.exe.inputs.clear();
}

}  // namespace klink
