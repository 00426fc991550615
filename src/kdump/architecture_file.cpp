/*
 * Parses the text of an architecture file into an architecture_file, one record per line. The
 * first line gives the system name, later lines give the processor and the memory segments, and a
 * lone "$" ends the file. Each line gets its own cursor, which read_segment moves from left to
 * right through the fixed columns of a segment record. A malformed record stops the parse through
 * fail, with the path, the line number and the record. The processor record has to come before the
 * segments, because its name decides whether they carry a placement letter.
 */
#include "kdump/architecture_file.hpp"

#include "common/text_input.hpp"
#include "kdump/report.hpp"

namespace kdump {
namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// A cursor over one line. at_ starts on the "$", and address and letter step past what they
// accept. It borrows both the line and the path, so neither may go away before it.
class record {
public:
    record(std::string_view line, const std::string& path, std::size_t number)
        : line_(line), path_(path), number_(number) {}

    [[noreturn]] void bad(std::string_view what) const {
        fail(message::bad_architecture, {path_, std::to_string(number_), shown(line_), what});
    }
    // An address of 4 or 6 upper-case hexadecimal digits, then a blank.
    std::uint32_t address(std::string_view what) {
        std::size_t digits = 0;
        std::uint32_t value = 0;
        // Stopping at six digits keeps value within 24 bits. A seventh digit then stands where the
        // blank must be and is refused, as are five digits.
        while (at_ + digits < line_.size() && is_hex(line_[at_ + digits]) && digits < 6) {
            const char c = line_[at_ + digits];
            value = value << 4 | static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
            ++digits;
        }
        if ((digits != 4 && digits != 6) || at_ + digits >= line_.size() || line_[at_ + digits] != ' ') bad(what);
        at_ += digits + 1;
        return value;
    }
    char letter(std::string_view allowed, std::string_view what) {
        if (at_ >= line_.size() || allowed.find(line_[at_]) == std::string_view::npos) bad(what);
        return line_[at_++];
    }
    bool next_is(std::string_view allowed) const {
        return at_ < line_.size() && allowed.find(line_[at_]) != std::string_view::npos;
    }
    std::string_view rest() const { return line_.substr(at_); }
    // Makes no bounds check: the caller must know that the characters are there, since rest throws
    // once at_ is past the end.
    void skip(std::size_t count) { at_ += count; }

private:
    std::string_view line_;
    const std::string& path_;
    std::size_t number_;
    std::size_t at_ = 0;
};

// For "$0000 01FF pamvectors t" without a placement letter this gives start 0, end 0x1FF, memory
// 'p', rom false, content 'm' and the name "vectors".
architecture_segment read_segment(record& r, std::size_t number, bool placement) {
    architecture_segment s;
    s.line = number;
    r.skip(1);
    s.start = r.address("the start address is not 4 or 6 hex digits and a blank");
    s.end = r.address("the end address is not 4 or 6 hex digits and a blank");
    if (s.end < s.start) r.bad("the end address is below the start address");
    s.memory = r.letter("pdb", "the memory letter is not p, d or b");
    s.rom = r.letter("ao", "the type letter is not a or o") == 'o';
    s.content = r.letter("mdxp", "the content letter is not m, d, x or p");
    // The letter is checked and dropped. Without this step it would become the first character of
    // the name.
    if (placement) r.letter("ie", "the placement letter is not i or e");
    std::string_view rest = r.rest();
    // Splitting at the last blank lets a segment name contain blanks itself; what follows must be
    // exactly one host letter.
    const std::size_t blank = rest.rfind(' ');
    if (blank == 0 || blank == std::string_view::npos) r.bad("no segment name");
    const std::string_view host = rest.substr(blank + 1);
    if (host != "t" && host != "e") r.bad("the host letter is not t or e");
    s.name = std::string(rest.substr(0, blank));
    return s;
}

}  // namespace

architecture_file parse_architecture(std::string_view text, const std::string& path) {
    architecture_file arch;
    vsx::line_reader lines(text);
    std::size_t number = 0;
    bool ended = false;
    std::string_view line;
    std::string_view last;
    while (lines.next(line)) {
        number = lines.number();
        last = line;
        record r(line, path, number);
        if (ended) r.bad("text after the end record");
        if (line.empty() || line[0] != '$') r.bad(number == 1 ? "not an architecture file" : "a record starts with \"$\"");
        if (line == "$") {
            ended = true;
            continue;
        }
        if (number == 1) {
            if (line.size() < 3 || line.back() != ' ') r.bad("the system record is \"$\", the name and a blank");
            arch.system = std::string(line.substr(1, line.size() - 2));
            continue;
        }
        // A segment record is known by its first word: only hex digits between "$" and a blank at
        // index 7 or less. A wrong digit count such as five still comes here, so that address can
        // report it.
        if (line.size() > 1 && is_hex(line[1]) && line.find(' ') != std::string_view::npos &&
            line.find(' ') <= 7 && line.substr(1, line.find(' ') - 1).find_first_not_of("0123456789ABCDEF") == std::string_view::npos) {
            const bool placement = arch.processor.size() > 2 && arch.processor.substr(arch.processor.size() - 2) == "MV";
            architecture_segment s = read_segment(r, number, placement);
            // Port records are left out only after a full parse, so a malformed one is still
            // reported.
            if (s.content != 'p') arch.segments.push_back(std::move(s));
            continue;
        }
        // The memory-map mode and the processor.
        if (line.substr(0, 4) == "$VSX") arch.processor = std::string(line.substr(1, line.find(' ') - 1));
    }
    // For a text without lines, number is still 0 and last is empty here.
    if (!ended)
        fail(message::bad_architecture, {path, std::to_string(number), shown(last), "the file ends without the \"$\" end record"});
    return arch;
}

architecture_file read_architecture(const std::string& path) {
    vsx::file_text file = vsx::read_file_text(path);
    if (!file.failure.empty()) fail(message::cannot_read, {path, file.failure});
    return parse_architecture(file.text, path);
}

}  // namespace kdump
