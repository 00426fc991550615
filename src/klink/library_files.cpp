/*
 * Locates the libraries of a link, opens them and keeps their handles in the context until they
 * are closed again. Paths come from the install path first and from environment variables when
 * there is none. User library names have to be added before the opening step, because adding them
 * also turns on the setting that creates the temporary module base. The directory list is built
 * before the standard and user libraries are tried, and closing removes the temporary files.
 */
#include "klink/library_files.hpp"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "common/format.hpp"
#include "common/install_path.hpp"
#include "common/name_rules.hpp"
#include "klink/link_context.hpp"
#include "klink/output_files.hpp"
#include "klink/report.hpp"

namespace klink {
namespace {

constexpr std::size_t max_user_libraries = 100;
// The library search appends to files with these same extensions; one left out here would be
// neither registered for removal nor removed at the end.
constexpr const char* temp_extensions[] = {".obj", ".int", ".cde"};
const char* const lib_dir = "/56xx/lib/";

// A variable that is set but empty still counts as found, so the fallbacks after it are not tried.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

bool ends_with_separator(const std::string& text) {
    return !text.empty() && (text.back() == '/' || text.back() == '\\');
}

bool file_exists(const std::string& name) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(name, ignored);
}

vsx::file_handle open_for_reading(const std::string& path) { return vsx::file_handle(std::fopen(path.c_str(), "rb")); }

std::vector<std::string> split_directories(const std::string& list) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : list) {
        // Empty parts vanish: "a;;b," gives "a" and "b".
        if (c == ';' || c == ',') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

void open_math_library(link_context& ctx) {
    std::optional<std::string> dir = vsx::install_path();
    if (!dir) {
        report(ctx, msg::math_path_not_in_registry, {"TVN_DSP"});
        dir = environment("TVN_DSP");
        if (!dir) {
            report(ctx, msg::math_path_not_found, {"TVN_DSP"});
            return;
        }
    }
    std::string path = *dir + lib_dir + "libm.a";
    vsx::file_handle handle = open_for_reading(path);
    if (!handle) stop_program(ctx, vsx::format_text("Can't find or open math library %s\n", path.c_str()));
    ctx.math_library = library_file{"libm.a", path, std::move(handle)};
    ctx.note_input(path);
}

void add_run_time_header(link_context& ctx) {
    std::string header;
    // A header in the current directory wins over the installed one. The file table entry leaves
    // out ".obj".
    if (file_exists("run_hdr.obj")) {
        header = "run_hdr";
    } else if (std::optional<std::string> dir = vsx::install_path()) {
        header = *dir + lib_dir + "run_hdr";
    } else {
        report(ctx, msg::header_path_not_in_registry, {"run_hdr.obj", "TVNRTH"});
        if (std::optional<std::string> rth = environment("TVNRTH")) {
            // TVNRTH names the directory itself, so lib_dir is not added as it is for the install
            // path.
            header = *rth;
            if (!ends_with_separator(header)) header += '/';
            header += "run_hdr";
        } else {
            report(ctx, msg::header_path_not_found, {"TVNRTH"});
            header = "run_hdr";
        }
    }
    if (ctx.file_table.size() >= max_files) report(ctx, msg::too_many_files, {static_cast<int>(max_files)});
    ctx.file_table.push_back(file_entry{header, 0});
}

// Where the standard library, and user libraries not found under their own
// names, are looked for.
void find_library_directories(link_context& ctx, bool with_messages) {
    std::string list;
    if (std::optional<std::string> dir = vsx::install_path()) {
        list = *dir + lib_dir;
    } else {
        if (with_messages) report(ctx, msg::standard_path_not_in_registry, {"TVNL"});
        // TVNL may hold a whole list of directories and is used as it stands, while TVN_DSP names
        // an install root and gets lib_dir appended.
        if (std::optional<std::string> tvnl = environment("TVNL")) {
            list = *tvnl;
        } else {
            if (with_messages) report(ctx, msg::standard_path_not_in_variable, {"TVNL", "TVN_DSP"});
            if (std::optional<std::string> dsp = environment("TVN_DSP")) {
                list = *dsp + lib_dir;
            } else if (with_messages) {
                report(ctx, msg::standard_path_not_found, {"TVN_DSP"});
            }
        }
    }
    ctx.library_directory_list = list;
    ctx.library_directories = split_directories(list);
}

std::string standard_library_name(const link_settings& s) {
    // The first letter follows pm_stack, the second either and rom, where either wins over rom:
    // pm_stack with rom gives "libpo.a", and with none of the three set the name is "libda.a".
    std::string name = "lib";
    name += s.pm_stack ? 'p' : 'd';
    name += s.either ? 'e' : s.rom ? 'o' : 'a';
    return name + ".a";
}

void open_standard_library(link_context& ctx) {
    std::string name = standard_library_name(ctx.settings);
    // Directories are tried in list order and the first file that opens ends the search, so an
    // earlier directory hides the same library in a later one.
    for (const std::string& dir : ctx.library_directories) {
        std::string candidate = dir;
        if (!ends_with_separator(candidate)) candidate += '/';
        candidate += name;
        vsx::print_to(ctx.out, "library file is %s\n", candidate.c_str());
        if (vsx::file_handle handle = open_for_reading(candidate)) {
            ctx.standard_library = library_file{name, candidate, std::move(handle)};
            ctx.note_input(candidate);
            return;
        }
    }
    report(ctx, msg::library_not_found, {name, ctx.library_directory_list});
}

void open_user_library(link_context& ctx, library_file& library) {
    // The name is tried as given before any directory is put in front. When no try succeeds the
    // handle stays null, and the library search passes over such a library.
    if ((library.handle = open_for_reading(library.name))) {
        library.path = library.name;
        ctx.note_input(library.path);
        return;
    }
    for (const std::string& dir : ctx.library_directories) {
        std::string candidate = dir + "/" + library.name;
        if ((library.handle = open_for_reading(candidate))) {
            library.path = candidate;
            ctx.note_input(library.path);
            return;
        }
    }
    report(ctx, msg::library_not_found, {library.name, ctx.library_directory_list});
}

// The members' module lives in a directory of the link's own, so no one
// else can plant or read a file there; its files are registered for removal
// should a signal end the program.
void make_temp_base(link_context& ctx) {
    try {
        ctx.temp_dir = std::make_unique<vsx::private_temp_dir>();
    } catch (const std::exception&) {
        report(ctx, msg::no_temporary_name);
    }
    ctx.temp_base = ctx.temp_dir->file(temp_module_name);
    for (const char* extension : temp_extensions) ctx.temp_files.emplace_back(ctx.temp_base + extension);
}

}  // namespace

void set_library_search_path(link_context& ctx) {
    std::string path;
    if (std::optional<std::string> dir = vsx::install_path()) {
        path = *dir + lib_dir;
    } else {
        report(ctx, msg::library_path_not_in_registry, {"TVNL"});
        if (std::optional<std::string> tvnl = environment("TVNL")) {
            path = *tvnl;
        } else {
            report(ctx, msg::library_path_not_in_variable, {"TVNL", "TVN_DSP"});
            if (std::optional<std::string> dsp = environment("TVN_DSP"))
                path = *dsp + lib_dir;
            else
                report(ctx, msg::library_path_not_found, {"TVN_DSP"});
        }
    }
    std::size_t last = path.find_last_not_of(" \t");
    // The path gets a closing ";" unless its last character other than blank or tab already is
    // one: "/a" becomes "/a;". A path that is empty or blank stays as it is.
    if (last != std::string::npos && path[last] != ';') path += ';';
    ctx.lib_search_path = path;
}

void add_user_libraries(link_context& ctx, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // Tested before the insertion, so 100 names fit and the next one is reported.
        if (ctx.user_libraries.size() >= max_user_libraries)
            report(ctx, msg::too_many_libraries, {static_cast<int>(max_user_libraries), name});
        library_file library;
        library.name = vsx::has_extension(name) ? name : name + ".a";
        ctx.user_libraries.push_back(std::move(library));
        ctx.settings.libraries = true;
    }
}

void open_library_files(link_context& ctx) {
    if (ctx.settings.math_library) open_math_library(ctx);
    if (ctx.settings.c_run_time) add_run_time_header(ctx);
    if (ctx.settings.standard_library) {
        find_library_directories(ctx, true);
        open_standard_library(ctx);
    } else if (!ctx.user_libraries.empty()) {
        // User libraries are first tried under their own names and need the directories just as a
        // fallback, so failed lookups are not reported here.
        find_library_directories(ctx, false);
    }
    for (library_file& library : ctx.user_libraries) open_user_library(ctx, library);
    if (ctx.settings.libraries) make_temp_base(ctx);
}

void close_library_files(link_context& ctx) {
    ctx.standard_library.reset();
    ctx.math_library.reset();
    // Only the handles of user libraries are released; their entries stay in the list.
    for (library_file& library : ctx.user_libraries) library.handle.reset();
    // Either no temporary base was made or an earlier call has cleared it, so a second call ends
    // here.
    if (ctx.temp_base.empty()) return;
    // The files go first and their registration is cleared after that, so a signal in between
    // still finds them listed; the directory is given up last.
    for (const char* extension : temp_extensions) remove_file(ctx.temp_base + extension);
    ctx.temp_files.clear();
    ctx.temp_dir.reset();
    ctx.temp_base.clear();
}

}  // namespace klink
