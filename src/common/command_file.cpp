#include "common/command_file.hpp"

#include <cstdio>
#include <fstream>

#include "common/format.hpp"
#include "common/program_exit.hpp"

namespace vsx {
namespace {

// Command-file lines are read in pieces of at most this many characters; a
// longer line becomes several arguments.
constexpr std::size_t piece_length = 1023;

std::vector<std::string> read_command_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        print_to(stderr, "Can't open @-file \"%s\"\n", name.c_str());
        throw program_exit{2};
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // A text-mode reader drops the carriage return of a CR LF line end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() <= piece_length) {
            lines.push_back(line);
            continue;
        }
        for (std::size_t at = 0; at < line.size(); at += piece_length)
            lines.push_back(line.substr(at, piece_length));
    }
    return lines;
}

}  // namespace

void expand_command_files(std::vector<std::string>& args) {
    std::vector<std::string> expanded;
    expanded.reserve(args.size());
    for (const std::string& arg : args) {
        if (arg.empty() || arg[0] != '@') {
            expanded.push_back(arg);
            continue;
        }
        for (std::string& line : read_command_file(arg.substr(1))) expanded.push_back(std::move(line));
    }
    args = std::move(expanded);
}

std::vector<std::string> argument_vector(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return args;
}

}  // namespace vsx
