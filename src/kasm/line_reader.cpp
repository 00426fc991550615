#include "kasm/line_reader.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "kasm/includes.hpp"
#include "kasm/report.hpp"
#include "common/program_exit.hpp"

namespace kasm {

std::string decode_source(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    source_decoder decoder;
    decoder.decode(raw, out);
    decoder.finish(out);
    return out;
}

std::optional<std::string> load_file(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string raw;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        raw.reserve(static_cast<std::size_t>(info.st_size));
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
    // Most sources hold no carriage return and no "??": no decoded copy.
    if (raw.find('\r') == std::string::npos && raw.find("??") == std::string::npos) return raw;
    return decode_source(raw);
}

void fill_line(preprocessor_context& ctx, file_level& at) {
    if (!at.stream) return;
    std::size_t searched = at.pos;
    while (std::memchr(at.data.data() + searched, '\n', at.data.size() - searched) == nullptr) {
        // What is left is the start of the line, which moves to the front.
        at.data.erase(0, at.pos);
        at.pos = 0;
        searched = at.data.size();
        bool more = false;
        try {
            more = at.stream->read_more(at.data);
        } catch (const source_read_failed&) {
            ctx.refused = true;
            report(ctx, msg::failed_to_open, at.path);
            throw vsx::program_exit{1};
        }
        if (!more) {
            at.stream.reset();
            return;
        }
    }
}

std::optional<std::string> read_logical_line(preprocessor_context& ctx) {
    std::string line;
    if (!read_logical_line(ctx, line)) return std::nullopt;
    return line;
}

bool read_logical_line(preprocessor_context& ctx, std::string& line) {
    line.clear();
    int joined = 0;
    auto finish = [&]() {
        ctx.output.append(static_cast<std::size_t>(joined), '\n');
        return true;
    };
    for (;;) {
        file_level& at = ctx.level();
        fill_line(ctx, at);
        bool got_chars = false;
        bool line_end = false;
        bool truncated = false;
        if (at.pos < at.data.size()) {
            // The physical line is taken in one piece, up to the length at
            // which it is cut.
            std::string_view rest = std::string_view(at.data).substr(at.pos);
            std::size_t length = rest.find('\n');
            line_end = length != std::string_view::npos;
            if (!line_end) length = rest.size();
            at.pos += line_end ? length + 1 : length;
            got_chars = length > 0;
            const std::size_t room = max_line_length - line.size();
            line.append(rest.substr(0, length < room ? length : room));
            if (length >= room) {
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
        if (ctx.levels.size() == 1) return false;
        end_include(ctx);
    }
}

}  // namespace kasm
