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

[[noreturn]] void refuse(const char* format, const std::string& name) {
    print_to(stderr, format, name.c_str());
    throw program_exit{2};
}

// The whole file, read in chunks so that an endless or binary file (a
// device, a file of zeros) is refused after at most the limit.
std::string read_bounded(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) refuse("Can't open @-file \"%s\"\n", name);
    std::string text;
    std::string chunk(65536, '\0');
    for (;;) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        std::size_t got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        if (chunk.find('\0') < got) refuse("Can't read @-file \"%s\": it holds a NUL byte\n", name);
        if (text.size() + got > max_command_file_size) refuse("Can't read @-file \"%s\": larger than 64 MiB\n", name);
        text.append(chunk.data(), got);
    }
    return text;
}

std::vector<std::string> read_command_file(const std::string& name) {
    std::string text = read_bounded(name);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        // A text-mode reader drops the carriage return of a CR LF line end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() <= piece_length) {
            lines.push_back(line);
            continue;
        }
        for (std::size_t piece = 0; piece < line.size(); piece += piece_length)
            lines.push_back(line.substr(piece, piece_length));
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
