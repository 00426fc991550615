#include "klink/output_guard.hpp"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <sys/stat.h>
#include <vector>

#include "common/name_rules.hpp"
#include "klink/link_context.hpp"
#include "klink/heap_warming.hpp"
#include "klink/object_texts.hpp"
#include "klink/options.hpp"
#include "klink/record_check.hpp"
#include "klink/report.hpp"

namespace klink {
namespace {

struct file_identity {
    dev_t device = 0;
    ino_t inode = 0;
};

std::optional<file_identity> identity_of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return file_identity{info.st_dev, info.st_ino};
}

std::string canonical_of(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::weakly_canonical(path, ignored).string();
}

// The canonical name of an input that exists names an existing file; an
// output whose canonical name names nothing is no input. (An empty name,
// which a failure gives, and any doubt leave the names to be compared.)
bool may_name_existing_file(const std::string& canonical) {
    struct stat info {};
    if (canonical.empty() || ::stat(canonical.c_str(), &info) == 0) return true;
    return errno != ENOENT && errno != ENOTDIR;
}

std::vector<std::string> outputs_of(const link_context& ctx) {
    const link_settings& s = ctx.settings;
    std::vector<std::string> outputs;
    if (s.write_executable) outputs.push_back(ctx.names.executable);
    if (s.symbol_file) {
        outputs.push_back(ctx.names.symbol);
        outputs.push_back(ctx.names.secondary_symbol);
    }
    if (s.map) outputs.push_back(ctx.names.map);
    if (s.edit_architecture) outputs.push_back(s.edit_architecture_name);
    if (s.relocation_file)
        for (const char* extension : {".obj", ".cde", ".int"}) outputs.push_back(s.relocation_base + extension);
    for (const overlay_record& o : ctx.overlay_set.list) {
        outputs.push_back(o.image_name);
        if (s.symbol_file) {
            outputs.push_back(o.symbol_name);
            outputs.push_back(o.file_list_name);
        }
    }
    if (!ctx.overlay_set.list.empty()) {
        outputs.push_back("ovltbl.int");
        outputs.push_back("splitcmd.txt");
    }
    return outputs;
}

// The kind of a module's file by the extension add_module_files gave it.
std::optional<record_file> record_file_of(const std::string& name) {
    if (name.ends_with(".obj")) return record_file::object;
    if (name.ends_with(".cde")) return record_file::code;
    if (name.ends_with(".int")) return record_file::init;
    return std::nullopt;
}

void add_module_files(std::vector<std::string>& inputs, std::vector<std::size_t>& module_files,
                      const std::string& name) {
    std::string base = vsx::strip_known_extension(name);
    for (const char* extension : {".obj", ".cde", ".int"}) {
        module_files.push_back(inputs.size());
        inputs.push_back(base + extension);
    }
}

// The names of the inputs; module_files receives the places of the modules' files among them.
std::vector<std::string> inputs_of(const link_context& ctx, std::vector<std::size_t>& module_files) {
    std::vector<std::string> inputs{ctx.names.architecture};
    for (const file_entry& entry : ctx.file_table)
        if (entry.name != ctx.temp_base) add_module_files(inputs, module_files, entry.name);
    for (const overlay_record& o : ctx.overlay_set.list)
        for (const std::string& file : o.files) add_module_files(inputs, module_files, file);
    for (const library_file& library : ctx.user_libraries)
        if (!library.path.empty()) inputs.push_back(library.path);
    if (ctx.standard_library) inputs.push_back(ctx.standard_library->path);
    if (ctx.math_library) inputs.push_back(ctx.math_library->path);
    for (const std::string& exe : ctx.exe_inputs) {
        inputs.push_back(exe);
        std::string base = base_before_first_dot(exe);
        inputs.push_back(base + ".sym");
        inputs.push_back(base + ".SYM");
    }
    return inputs;
}

}  // namespace

void check_outputs_against_inputs(link_context& ctx) {
    // Each name is looked at once: an input's identity (and, when an output
    // does not exist yet, its canonical name) is kept for every output.
    std::vector<std::size_t> module_files;
    std::vector<std::string> inputs = inputs_of(ctx, module_files);
    std::vector<std::optional<file_identity>> input_ids;
    std::vector<bool> plain;  // no symbolic link at the end of the name
    input_ids.reserve(inputs.size());
    // Many modules' files are read here at once, and what the open file
    // says of itself is the identity of its name (a link followed).
    std::vector<std::optional<file_identity>> read_ids(inputs.size());
    if (module_files.size() >= read_ahead_worth_it) {
        std::vector<std::string> names;
        names.reserve(module_files.size());
        for (std::size_t i : module_files) names.push_back(inputs[i]);
        // The readers check the records' numbers as they go, which the
        // reading of the records need not do again.
        auto check = [&names](std::size_t k, std::string_view text) {
            std::optional<record_file> kind = record_file_of(names[k]);
            return kind && text_numbers_are_hex(*kind, text);
        };
        std::vector<std::optional<text_read_ahead>> texts = read_texts_ahead(names, check);
        // The tables made of these texts are brought in while they are kept.
        std::size_t read = 0;
        for (const std::optional<text_read_ahead>& text : texts)
            if (text) read += text->text.size();
        warm_heap_for(ctx, read);
        ctx.object_texts.reserve(ctx.object_texts.size() + names.size());
        for (std::size_t k = 0; k < module_files.size(); ++k) {
            if (!texts[k]) continue;
            read_ids[module_files[k]] = file_identity{texts[k]->device, texts[k]->inode};
            ctx.object_texts.emplace(names[k], link_context::kept_text{std::move(texts[k]->text), texts[k]->checked});
        }
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string& input = inputs[i];
        if (read_ids[i]) {
            plain.push_back(false);  // its canonical name, should it be wanted, is worked out whole
            input_ids.push_back(read_ids[i]);
            continue;
        }
        struct stat info {};
        const bool seen = ::lstat(input.c_str(), &info) == 0;
        plain.push_back(seen && !S_ISLNK(info.st_mode));
        input_ids.push_back(plain.back() ? std::optional<file_identity>(file_identity{info.st_dev, info.st_ino})
                                         : identity_of(input));
    }
    // The canonical name of an existing file that is no link is its
    // directory's canonical name and its own; the directories are few.
    std::unordered_map<std::string, std::string> directory_canonical;
    auto input_canonical_of = [&](std::size_t i) {
        const std::string& input = inputs[i];
        const std::filesystem::path path(input);
        const std::filesystem::path name = path.filename();
        if (!plain[i] || name.empty() || name == "." || name == "..") return canonical_of(input);
        const std::string directory = path.parent_path().string();
        auto found = directory_canonical.find(directory);
        if (found == directory_canonical.end())
            found = directory_canonical.emplace(directory, canonical_of(directory.empty() ? "." : directory)).first;
        return (std::filesystem::path(found->second) / name).string();
    };
    std::vector<std::optional<std::string>> input_canonical(inputs.size());
    for (const std::string& output : outputs_of(ctx)) {
        const std::optional<file_identity> out = identity_of(output);
        std::optional<std::string> output_canonical;
        if (!out && !may_name_existing_file(output_canonical.emplace(canonical_of(output)))) continue;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const std::string& input = inputs[i];
            if (!input_ids[i]) continue;
            bool same = false;
            if (out) {
                same = out->device == input_ids[i]->device && out->inode == input_ids[i]->inode;
            } else {
                if (!output_canonical) output_canonical = canonical_of(output);
                if (!input_canonical[i]) input_canonical[i] = input_canonical_of(i);
                same = *output_canonical == *input_canonical[i];
            }
            if (!same) continue;
            // Nothing is written, and what the failed link would delete is
            // the user's.
            ctx.output_is_input = true;
            if (ctx.map_file) ctx.map_file->discard();
            ctx.map_file.reset();
            report(ctx, msg::input_is_output, {input, output});
        }
    }
}

}  // namespace klink
