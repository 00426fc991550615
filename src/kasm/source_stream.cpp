#include "kasm/source_stream.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kasm {
namespace {

constexpr std::size_t piece_size = std::size_t{1} << 18;
constexpr std::size_t min_piece_size = 4096;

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

void source_decoder::decode(std::string_view piece, std::string& out) {
    // Most pieces hold neither a carriage return nor a question mark.
    if (held_.empty() && std::memchr(piece.data(), '\r', piece.size()) == nullptr &&
        std::memchr(piece.data(), '?', piece.size()) == nullptr) {
        out.append(piece);
        return;
    }
    std::string plain = std::move(held_);
    held_.clear();
    plain.reserve(plain.size() + piece.size());
    for (char c : piece)
        if (c != '\r') plain.push_back(c);
    // In a run of question marks the last two start the trigraph.
    std::size_t i = 0;
    for (; i < plain.size(); ++i) {
        if (plain[i] != '?') {
            out.push_back(plain[i]);
            continue;
        }
        if (i + 2 >= plain.size()) {
            // Undecided until the next piece, unless what follows is no "?".
            if (i + 1 < plain.size() && plain[i + 1] != '?') {
                out.push_back(plain[i]);
                continue;
            }
            break;
        }
        if (plain[i + 1] == '?') {
            if (char replaced = trigraph(plain[i + 2])) {
                out.push_back(replaced);
                i += 2;
                continue;
            }
        }
        out.push_back(plain[i]);
    }
    held_.assign(plain, i, std::string::npos);
}

void source_decoder::finish(std::string& out) {
    out += held_;
    held_.clear();
}

source_stream::source_stream(int fd, std::size_t piece) : fd_(fd), piece_(piece) {}

source_stream::source_stream(source_stream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), piece_(other.piece_), decoder_(std::move(other.decoder_)) {}

source_stream& source_stream::operator=(source_stream&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        piece_ = other.piece_;
        decoder_ = std::move(other.decoder_);
    }
    return *this;
}

source_stream::~source_stream() {
    if (fd_ >= 0) ::close(fd_);
}

bool source_stream::open(const std::string& path, std::string& text, std::optional<source_stream>& stream) {
    stream.reset();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A small file is read in one piece of its size (and one more byte, so
    // that the first read takes it whole), not in pieces of the full size.
    std::size_t piece = piece_size;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
        static_cast<std::size_t>(info.st_size) < piece_size)
        piece = std::max(static_cast<std::size_t>(info.st_size) + 1, min_piece_size);
    source_stream opened(fd, piece);
    // Room for a piece and the start of a line left over from the last one.
    text.reserve(text.size() + piece + min_piece_size);
    try {
        if (opened.read_more(text)) stream.emplace(std::move(opened));
    } catch (const source_read_failed&) {
        return false;
    }
    return true;
}

bool source_stream::read_more(std::string& text) {
    // The piece is read straight into the text, and decoded there when it
    // needs it (most pieces hold neither a carriage return nor a "?").
    const std::size_t start = text.size();
    text.resize(start + piece_);
    ssize_t got = -1;
    while ((got = ::read(fd_, text.data() + start, piece_)) < 0 && errno == EINTR) {
    }
    text.resize(start + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got < 0) throw source_read_failed{};
    if (got == 0) {
        decoder_.finish(text);
        return false;
    }
    if (decoder_.holds_nothing() && std::memchr(text.data() + start, '\r', text.size() - start) == nullptr &&
        std::memchr(text.data() + start, '?', text.size() - start) == nullptr)
        return true;
    const std::string raw = text.substr(start);
    text.resize(start);
    decoder_.decode(raw, text);
    return true;
}

}  // namespace kasm
