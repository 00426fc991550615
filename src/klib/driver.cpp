#include "klib/driver.hpp"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "common/banner.hpp"
#include "common/output_file.hpp"
#include "common/text_input.hpp"

#include "klib/library_file.hpp"
#include "klib/report.hpp"

namespace klib {
namespace {

enum class action { create, replace, remove, list, extract };

struct command {
    action what;
    std::string library;
    std::vector<std::string> names;
};

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

command parse_command(const std::vector<std::string>& args) {
    static const std::unordered_map<std::string, action> actions{
        {"-c", action::create}, {"-r", action::replace}, {"-d", action::remove},
        {"-t", action::list},   {"-x", action::extract}};
    if (args.size() < 2) fail(message::usage);
    auto found = actions.find(args[1]);
    if (found == actions.end()) {
        if (args[1] == "-h" || args[1] == "--help") fail(message::usage);
        fail(message::unknown_option, {args[1]});
    }
    if (args.size() < 3) fail(message::usage);
    command cmd{found->second, args[2], {args.begin() + 3, args.end()}};
    bool needs_names = cmd.what == action::create || cmd.what == action::replace || cmd.what == action::remove;
    if (needs_names && cmd.names.empty()) fail(message::no_modules, {args[1]});
    if (cmd.what == action::list && !cmd.names.empty()) fail(message::unknown_option, {cmd.names.front()});
    return cmd;
}

library read_library(const std::string& path, bool missing_is_empty) {
    vsx::file_text file = vsx::read_file_text(path);
    if (missing_is_empty && file.error_number == ENOENT) return {};
    if (!file.failure.empty()) fail(message::cannot_read, {path, file.failure});
    return parse_library(file.text, path);
}

// Two members of one name (ignoring case) would make -d and -x ambiguous.
void check_unique(const std::vector<member>& members, const std::string& where) {
    for (std::size_t i = 0; i < members.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (same_name(members[i].name, members[j].name)) fail(message::duplicate_member, {where, members[i].name});
}

void warn_duplicate_globals(const std::vector<member>& members, std::FILE* err) {
    std::unordered_map<std::string, const member*> first;
    for (const member& m : members)
        for (const std::string& name : m.globals) {
            auto [at, inserted] = first.emplace(name, &m);
            if (!inserted && at->second != &m) report(err, message::duplicate_global, {name, at->second->name, m.name});
        }
}

std::vector<member>::iterator find_member(std::vector<member>& members, std::string_view name) {
    for (auto it = members.begin(); it != members.end(); ++it)
        if (same_name(it->name, name)) return it;
    return members.end();
}

void write_library(const std::string& path, const std::vector<member>& members, std::FILE* err) {
    warn_duplicate_globals(members, err);
    vsx::output_file out(path);
    out.write(library_text(members));
    out.commit();
}

void create(const command& cmd, std::FILE* err) {
    std::vector<member> members;
    for (const std::string& base : cmd.names) members.push_back(read_module(base));
    check_unique(members, cmd.library);
    write_library(cmd.library, members, err);
}

void replace(const command& cmd, std::FILE* err) {
    library lib = read_library(cmd.library, true);
    std::vector<member> added;
    for (const std::string& base : cmd.names) added.push_back(read_module(base));
    check_unique(added, cmd.library);
    for (member& m : added) {
        auto at = find_member(lib.members, m.name);
        if (at != lib.members.end())
            *at = std::move(m);
        else
            lib.members.push_back(std::move(m));
    }
    write_library(cmd.library, lib.members, err);
}

void remove(const command& cmd, std::FILE* err) {
    library lib = read_library(cmd.library, false);
    for (const std::string& name : cmd.names) {
        auto at = find_member(lib.members, name);
        if (at == lib.members.end()) fail(message::no_such_member, {cmd.library, name});
        lib.members.erase(at);
    }
    write_library(cmd.library, lib.members, err);
}

void list(const command& cmd, std::FILE* out) {
    library lib = read_library(cmd.library, false);
    for (const member& m : lib.members) {
        std::string line = m.name + ":";
        for (const std::string& name : m.globals) line += " " + name;
        line += "\n";
        std::fwrite(line.data(), 1, line.size(), out);
    }
}

void extract(const command& cmd) {
    library lib = read_library(cmd.library, false);
    std::vector<const member*> wanted;
    if (cmd.names.empty()) {
        for (const member& m : lib.members) wanted.push_back(&m);
    } else {
        for (const std::string& name : cmd.names) {
            auto at = find_member(lib.members, name);
            if (at == lib.members.end()) fail(message::no_such_member, {cmd.library, name});
            wanted.push_back(&*at);
        }
    }
    for (std::size_t i = 0; i < wanted.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (file_base(*wanted[i]) == file_base(*wanted[j]) && wanted[i] != wanted[j])
                fail(message::same_file_names, {cmd.library, wanted[j]->name, wanted[i]->name});
    // Every file is written before any is renamed into place.
    std::vector<std::unique_ptr<vsx::output_file>> files;
    for (const member* m : wanted)
        for (std::size_t i = 0; i < 3; ++i) {
            files.push_back(std::make_unique<vsx::output_file>(file_base(*m) + part_extensions[i]));
            files.back()->write(m->parts[i]);
        }
    for (auto& file : files) file->commit();
}

}  // namespace

int run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (vsx::answer_version(args, out, vsx::tool_version("VSX-5630 Family Librarian", "1.0"))) return 0;
    try {
        command cmd = parse_command(args);
        switch (cmd.what) {
            case action::create: create(cmd, err); break;
            case action::replace: replace(cmd, err); break;
            case action::remove: remove(cmd, err); break;
            case action::list: list(cmd, out); break;
            case action::extract: extract(cmd); break;
        }
    } catch (const vsx::output_error& e) {
        report(err, message::cannot_write, {e.path, std::strerror(e.error_number)});
        return 1;
    } catch (const fault& f) {
        report(err, f.id, f.args);
        return f.id == message::usage && args.size() >= 2 && (args[1] == "-h" || args[1] == "--help") ? 0 : 1;
    }
    if (std::fflush(out) != 0) return 1;
    return 0;
}

}  // namespace klib
