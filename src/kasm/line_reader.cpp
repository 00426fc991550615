#include "kasm/line_reader.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "kasm/includes.hpp"
#include "kasm/report.hpp"

namespace kasm {
namespace {

char trigraph(char c) {
    switch (c) {
    case '=': return '#';
    case '(': return '[';
    case '/': return '\\';
    case ')': return ']';
    case '\'': return '^';
    case '<': return '{';
    case '!': return '|';
    case '>': return '}';
    case '-': return '~';
    default: return 0;
    }
}

}  // namespace

std::string decode_source(std::string_view raw) {
    std::string plain;
    plain.reserve(raw.size());
    for (char c : raw)
        if (c != '\r') plain.push_back(c);
    std::string out;
    out.reserve(plain.size());
    // In a run of question marks the last two start the trigraph.
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == '?' && i + 2 < plain.size() && plain[i + 1] == '?') {
            if (char replaced = trigraph(plain[i + 2])) {
                out.push_back(replaced);
                i += 2;
                continue;
            }
        }
        out.push_back(plain[i]);
    }
    return out;
}

std::optional<std::string> load_file(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string raw;
    std::vector<char> chunk(1 << 16);
    for (;;) {
        ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        raw.append(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    return decode_source(raw);
}

std::optional<std::string> read_logical_line(preprocessor_context& ctx) {
    std::string line;
    int joined = 0;
    auto finish = [&]() {
        ctx.output.append(static_cast<std::size_t>(joined), '\n');
        return line;
    };
    for (;;) {
        file_level& at = ctx.level();
        bool got_chars = false;
        bool line_end = false;
        bool truncated = false;
        while (at.pos < at.data.size()) {
            char c = at.data[at.pos++];
            if (c == '\n') {
                line_end = true;
                break;
            }
            got_chars = true;
            if (truncated) continue;
            line.push_back(c);
            if (line.size() == max_line_length) {
                report(ctx, msg::line_too_long);
                truncated = true;
            }
        }
        if (line_end) {
            ++at.line_count;
            if (truncated) return finish();
            if (line == "\f") {
                line.clear();
                continue;
            }
            if (!line.empty() && line[0] != '\f' && line.back() == '\\') {
                line.pop_back();
                ++joined;
                continue;
            }
            return finish();
        }
        // End of the file: a last line without a line end gets one added to
        // its text and is not counted.
        if (got_chars) {
            line.push_back('\n');
            return finish();
        }
        if (!line.empty() || joined > 0) return finish();
        if (ctx.levels.size() == 1) return std::nullopt;
        end_include(ctx);
    }
}

}  // namespace kasm
