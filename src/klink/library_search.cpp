#include "klink/library_search.hpp"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "klink/library_format.hpp"
#include "klink/link_context.hpp"
#include "klink/object_reader.hpp"
#include "klink/record_check.hpp"
#include "klink/report.hpp"
#include "klink/resolution.hpp"
#include "klink/text_input.hpp"

namespace klink {
namespace {

// Names leave the unresolved list one by one while a library is searched;
// the list keeps its order and is compacted once, when the search of the
// pass is over, so that taking a name stays cheap.
class unresolved_names {
public:
    explicit unresolved_names(link_context& ctx)
        : ctx_(ctx), taken_(ctx.unresolved.size(), false), left_(ctx.unresolved.size()) {}
    unresolved_names(const unresolved_names&) = delete;
    unresolved_names& operator=(const unresolved_names&) = delete;
    ~unresolved_names() { compact(); }

    bool empty() const { return left_ == 0; }

    bool contains(const std::string& name) const { return ctx_.unresolved_by_name.count(name) != 0; }

    // Takes a name out of the list; gives its boot pages, nothing when the
    // name is not listed.
    std::optional<std::uint8_t> take(const std::string& name) {
        auto found = ctx_.unresolved_by_name.find(name);
        if (found == ctx_.unresolved_by_name.end()) return std::nullopt;
        index at = found->second;
        ctx_.unresolved_by_name.erase(found);
        taken_[at] = true;
        --left_;
        return ctx_.unresolved[at].boot_pages;
    }

    template <typename visit>
    void for_each(visit&& each) const {
        for (std::size_t i = 0; i < taken_.size(); ++i)
            if (!taken_[i]) each(ctx_.unresolved[i]);
    }

    void compact() {
        if (left_ == taken_.size()) return;
        std::vector<unresolved_entry> kept;
        kept.reserve(left_);
        for (std::size_t i = 0; i < taken_.size(); ++i)
            if (!taken_[i]) kept.push_back(std::move(ctx_.unresolved[i]));
        ctx_.unresolved = std::move(kept);
        ctx_.unresolved_by_name.clear();
        for (std::size_t i = 0; i < ctx_.unresolved.size(); ++i) ctx_.unresolved_by_name.emplace(ctx_.unresolved[i].name, i);
        taken_.assign(ctx_.unresolved.size(), false);
        left_ = taken_.size();
    }

private:
    link_context& ctx_;
    std::vector<bool> taken_;
    std::size_t left_;
};

// Longest line piece copied from a library, and the piece of a code file.
constexpr std::size_t copy_line_limit = 2047;
constexpr std::size_t short_line_limit = 49;
// How much of an object directory's file is looked at for its globals.
constexpr std::size_t object_text_limit = 32767;

// A file of the temporary module, opened to add a member: never through a
// symbolic link, and readable by the link's user alone.
std::FILE* open_for_appending(const std::string& name) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "ab");
    if (!file) ::close(fd);
    return file;
}

bool starts_with(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

void remove_trailing_separator(std::string& dir) {
    if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
}

std::vector<std::string> split_search_path(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find(';', begin);
        if (end == std::string::npos) end = path.size();
        if (end > begin) parts.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

bool has_object_extension(const std::string& name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot != 4) return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return extension == "OBJ";
}

// The object files of a directory in name order; nothing when the
// directory cannot be listed.
std::optional<std::vector<std::string>> list_object_files(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path where = dir.empty() ? fs::path("/") : fs::path(dir);
    if (!fs::is_directory(where, error)) return std::nullopt;
    fs::directory_iterator it(where, error);
    if (error) return std::nullopt;
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        std::string name = it->path().filename().string();
        if (has_object_extension(name) && !it->is_directory(error)) names.push_back(std::move(name));
    }
    if (error) return std::nullopt;
    std::sort(names.begin(), names.end());
    return names;
}

// A library's index with the offsets it names and the size of the file.
struct library_index {
    std::vector<index_entry> entries;
    std::set<std::int64_t> offsets;
    long size = 0;
};

// One of the three files of a member, and the longest pieces it is read in.
struct part {
    const char* extension;
    std::size_t line_limit;
    std::size_t last_limit;
};

class library_search {
public:
    explicit library_search(link_context& ctx) : ctx_(ctx) {}

    void run() {
        const link_settings& s = ctx_.settings;
        search_libraries_once();
        if (s.object_directories && ctx_.unresolved_pending) search_object_directories();
        if (s.libraries && ctx_.math_library && ctx_.math_library->handle && ctx_.unresolved_pending) {
            report(ctx_, msg::searching_library, {ctx_.math_library->path});
            search_library(*ctx_.math_library);
        }
        search_libraries_once();
        if (s.object_directories && ctx_.unresolved_pending) search_object_directories();
    }

private:
    void search_libraries_once() {
        if (!ctx_.settings.libraries) return;
        for (library_file& library : ctx_.user_libraries)
            if (ctx_.unresolved_pending) search_library(library);
        if (ctx_.settings.standard_library && ctx_.standard_library && ctx_.unresolved_pending)
            search_library(*ctx_.standard_library);
    }

    // The whole link is read and resolved again with what a pass added.
    void read_link_again() {
        read_objects(ctx_);
        resolve_globals(ctx_);
    }

    // The index of a library, read and checked once: every offset must lie
    // inside the file.
    const library_index& index_of(library_file& library) {
        auto known = indexes_.find(&library);
        if (known != indexes_.end()) return known->second;
        std::FILE* file = library.handle.get();
        library_index index;
        index.entries = read_library_index(file);
        std::fseek(file, 0, SEEK_END);
        index.size = std::ftell(file);
        std::rewind(file);
        for (const index_entry& entry : index.entries) {
            if (entry.offset < 0 || entry.offset >= index.size)
                report_damaged(ctx_, library.path, line_at(file, entry.position));
            index.offsets.insert(entry.offset);
        }
        return indexes_.emplace(&library, std::move(index)).first->second;
    }

    bool search_library(library_file& library) {
        bool found_any = false;
        std::unordered_map<std::int64_t, unsigned>& extracted = extracted_[&library];
        std::FILE* file = library.handle.get();
        if (!file) return false;
        const library_index& index = index_of(library);
        while (ctx_.unresolved_pending) {
            unsigned call = ++calls_;
            bool found = false;
            {
                unresolved_names names(ctx_);
                for (const index_entry& entry : index.entries) {
                    if (names.empty()) break;
                    auto earlier = extracted.find(entry.offset);
                    // A member an earlier pass copied is in the link already: a name
                    // it was listed for and still lacks cannot come from it.
                    bool in_link = earlier != extracted.end() && earlier->second != call;
                    if (!in_link && names.contains(entry.name)) {
                        temp_pages_ |= *names.take(entry.name);
                        if (earlier == extracted.end()) {
                            extract_member(library, index, entry.offset);
                            extracted.emplace(entry.offset, call);
                        }
                        found = true;
                    }
                }
            }
            if (!found) break;
            found_any = true;
            enter_temp_module();
            read_link_again();
        }
        return found_any;
    }

    void enter_temp_module() {
        if (temp_position_ == none) {
            temp_position_ = ctx_.file_table.size();
            ctx_.file_table.push_back(file_entry{ctx_.temp_base, 0});
        }
        ctx_.file_table[temp_position_].boot_pages |= temp_pages_;
        temp_pages_ = 0;
    }

    // A member is the text of its object, initialisation and code files,
    // each a whole module up to its end, and ends before the next member
    // starts; a member that does not is damaged, and so is its library.
    void extract_member(library_file& library, const library_index& index, std::int64_t offset) {
        std::FILE* file = library.handle.get();
        std::rewind(file);
        if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
            report_damaged(ctx_, library.path, line_at(file, static_cast<long>(offset)));
        auto next = index.offsets.upper_bound(offset);
        long limit = next == index.offsets.end() ? index.size : static_cast<long>(*next);
        for (const auto& [extension, line_limit, last_limit] :
             {part{".obj", copy_line_limit, copy_line_limit}, part{".int", copy_line_limit, short_line_limit},
              part{".cde", short_line_limit, short_line_limit}}) {
            long damaged_at = copy_part(file, extension, line_limit, last_limit, limit);
            if (damaged_at >= 0) report_damaged(ctx_, library.path, line_at(file, damaged_at));
        }
        std::rewind(file);
    }

    // Copies lines up to the module end record and the line after it; gives
    // the position of the line where the member breaks its form (-1: none).
    long copy_part(std::FILE* library, const char* extension, std::size_t line_limit, std::size_t last_limit,
                   long limit) {
        std::string name = ctx_.temp_base + extension;
        vsx::file_handle out(open_for_appending(name));
        if (!out) report_text(ctx_, severity::fatal, "unable to open temporary file %s\n", {name});
        std::string piece;
        auto write = [&] {
            if (std::fwrite(piece.data(), 1, piece.size(), out.get()) != piece.size())
                report_text(ctx_, severity::fatal, "unable to write to temporary file\n");
        };
        long damaged_at = -1;
        long line_start = std::ftell(library);
        bool first = true;
        bool ended = false;
        while (read_piece(library, line_limit, piece)) {
            if (first && !starts_with(piece, "$m.i")) break;
            first = false;
            write();
            if (starts_with(piece, "$m.o,l")) {
                line_start = std::ftell(library);
                ended = read_piece(library, last_limit, piece) && is_end_line(up_to_control(piece));
                if (ended) write();
                break;
            }
            line_start = std::ftell(library);
        }
        // A member that runs into the next one is damaged where that one starts.
        if (!ended) damaged_at = line_start;
        else if (std::ftell(library) > limit) damaged_at = limit;
        if (std::fflush(out.get()) != 0 || std::fclose(out.release()) != 0)
            report_text(ctx_, severity::fatal, "unable to write to temporary file\n");
        return damaged_at;
    }

    void search_object_directories() {
        while (true) {
            if (ctx_.link_error) throw link_abort{};
            if (ctx_.unresolved.empty()) return;
            bool used_any = false;
            {
                unresolved_names names(ctx_);
                for (std::string dir : split_search_path(ctx_.lib_search_path)) {
                    remove_trailing_separator(dir);
                    if (search_directory(dir, names)) used_any = true;
                }
            }
            read_link_again();
            if (!used_any || !ctx_.unresolved_pending) return;
        }
    }

    bool search_directory(const std::string& dir, unresolved_names& names) {
        report(ctx_, msg::trying_library, {dir});
        std::optional<std::vector<std::string>> files = list_object_files(dir);
        if (!files) {
            names.for_each([&](const unresolved_entry& entry) {
                report(ctx_, msg::unresolved_reference, {entry.name});
                std::fputs("\n", ctx_.out);
            });
            report(ctx_, msg::cannot_open_library, {dir});
        }
        report(ctx_, msg::searching_library, {dir});
        bool used_any = false;
        for (const std::string& file : *files) {
            if (names.empty()) break;
            std::string path = dir + "/" + file;
            // A file in the link already would only bring its module twice.
            if (directory_files_.count(path)) continue;
            std::uint8_t pages = 0;
            bool used = false;
            for (const std::string& name : declared_globals(read_start(path))) {
                if (names.empty()) break;
                if (std::optional<std::uint8_t> found = names.take(name)) {
                    pages |= *found;
                    used = true;
                }
            }
            if (!used) continue;
            if (ctx_.file_table.size() >= max_files) report(ctx_, msg::too_many_library_files, {static_cast<int>(max_files)});
            ctx_.file_table.push_back(file_entry{path, pages});
            directory_files_.insert(path);
            report(ctx_, msg::using_library, {path});
            used_any = true;
        }
        return used_any;
    }

    std::string read_start(const std::string& path) {
        vsx::file_handle file(std::fopen(path.c_str(), "rb"));
        if (!file) report(ctx_, msg::cannot_open_library_object, {path});
        std::string text(object_text_limit, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), file.get()));
        if (std::ferror(file.get())) report(ctx_, msg::cannot_open_library_object, {path});
        return text;
    }

    link_context& ctx_;
    unsigned calls_ = 0;
    std::unordered_map<const library_file*, library_index> indexes_;
    // Per library: the member offsets copied so far, with the call that copied them.
    std::unordered_map<const library_file*, std::unordered_map<std::int64_t, unsigned>> extracted_;
    index temp_position_ = none;
    std::uint8_t temp_pages_ = 0;
    std::unordered_set<std::string> directory_files_;
};

}  // namespace

void search_libraries(link_context& ctx) {
    if (!ctx.unresolved_pending) return;
    library_search(ctx).run();
}

}  // namespace klink
