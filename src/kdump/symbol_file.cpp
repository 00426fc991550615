#include "kdump/symbol_file.hpp"

#include "common/text_input.hpp"
#include "kdump/report.hpp"

namespace kdump {
namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

int hex_digit(char c, bool lower_case) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!lower_case && c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (lower_case && c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "NAME ADDRESS SUFFIX": the address is upper-case hexadecimal, or 4
// lower-case digits on overlay lines, so the suffix letters stand apart.
bool parse_symbol(std::string_view line, symbol_line& symbol) {
    std::size_t blank = line.rfind(' ');
    if (blank == std::string_view::npos || blank == 0) return false;
    symbol.name = std::string(line.substr(0, blank));
    symbol.overlay = starts_with(line, "_f_") || starts_with(line, "_OVLAY_REG_");
    symbol.module = !symbol.overlay && starts_with(line, "_m");
    std::string_view rest = line.substr(blank + 1);
    std::size_t digits = 0;
    std::uint32_t address = 0;
    if (symbol.overlay) {
        for (; digits < 4 && digits < rest.size(); ++digits) {
            int d = hex_digit(rest[digits], true);
            if (d < 0) return false;
            address = address << 4 | static_cast<std::uint32_t>(d);
        }
        if (digits != 4) return false;
    } else {
        // "-1" addresses of -oldext lines are written as FFFF or FFFFFF.
        while (digits < rest.size() && hex_digit(rest[digits], false) >= 0 && digits < 8) {
            address = address << 4 | static_cast<std::uint32_t>(hex_digit(rest[digits], false));
            ++digits;
        }
        if (digits < 4) return false;
    }
    symbol.address = address;
    std::string_view suffix = rest.substr(digits);
    if (suffix == "p" || suffix == "d") {
        symbol.memory = suffix[0];
        return true;
    }
    if (suffix.size() == 2 && suffix[0] == 'b' && suffix[1] >= '0' && suffix[1] <= '7') {
        symbol.memory = 'b';
        symbol.boot_page = suffix[1] - '0';
        return true;
    }
    return false;
}

}  // namespace

symbol_file parse_symbols(std::string_view text, const std::string& path) {
    symbol_file symbols;
    vsx::line_reader lines(text);
    std::size_t number = 0;
    auto next = [&](std::string_view& line) {
        if (!lines.next(line)) return false;
        number = lines.number();
        return true;
    };
    std::string_view line;
    if (!next(line) || line != std::string_view("\x1B\x1B" "d", 3)) fail(message::unknown_kind, {path});
    bool ended = false;
    while (next(line)) {
        if (line == std::string_view("\x1B\x1Bo", 3)) {
            ended = true;
            break;
        }
        if (starts_with(line, "_processor_") && symbols.processor.empty() && symbols.symbols.empty()) {
            std::string_view rest = line.substr(11);
            std::size_t first = rest.find_first_not_of(' ');
            std::size_t blank = rest.find(' ', first == std::string_view::npos ? rest.size() : first);
            symbols.processor = std::string(rest.substr(first == std::string_view::npos ? rest.size() : first,
                                                        blank == std::string_view::npos ? std::string_view::npos : blank - first));
            if (symbols.processor.empty()) fail(message::bad_symbol_line, {path, std::to_string(number), shown(line)});
            continue;
        }
        symbol_line symbol;
        symbol.line = number;
        if (!parse_symbol(line, symbol)) fail(message::bad_symbol_line, {path, std::to_string(number), shown(line)});
        symbols.symbols.push_back(std::move(symbol));
    }
    if (!ended) fail(message::no_symbol_end, {path, std::to_string(number)});
    if (next(line)) fail(message::after_end, {path, std::to_string(number)});
    return symbols;
}

symbol_file read_symbols(const std::string& path) {
    vsx::file_text file = vsx::read_file_text(path);
    if (!file.failure.empty()) fail(message::cannot_read, {path, file.failure});
    return parse_symbols(file.text, path);
}

section dump_symbols(const symbol_file& symbols, const std::string& path) {
    section s{"symbol_file", path + ": symbol file, processor " + symbols.processor, {{"file", path}, {"processor", symbols.processor}}, {}, {}};
    for (const symbol_line& symbol : symbols.symbols) {
        std::string memory = symbol.memory == 'p' ? "pm" : symbol.memory == 'd' ? "dm" : "boot page " + std::to_string(symbol.boot_page);
        const char* kind = symbol.module ? "module" : symbol.overlay ? "overlay" : "symbol";
        int digits = symbol.address > 0xFFFF ? 6 : 4;
        std::string label = std::to_string(symbol.line);
        entry e{kind,
                {{"line", static_cast<std::int64_t>(symbol.line)}, {"name", symbol.name},
                 {"address", static_cast<std::int64_t>(symbol.address)}, {"memory", memory}},
                std::string(label.size() < 5 ? 5 - label.size() : 0, ' ') + label + "  " + kind + " " + symbol.name + " " +
                    hex(symbol.address, digits) + " " + memory};
        s.entries.push_back(std::move(e));
    }
    return s;
}

address_names::address_names(const symbol_file& symbols) {
    for (const symbol_line& symbol : symbols.symbols) {
        if (symbol.overlay) continue;
        if (symbol.memory == 'd') {
            if (!symbol.module) data_.emplace(symbol.address, symbol.name);
            continue;
        }
        std::pair<int, std::uint32_t> key{symbol.memory == 'b' ? symbol.boot_page : -1, symbol.address};
        if (symbol.module)
            modules_.emplace(key, symbol.name.substr(2));
        else
            labels_.emplace(key, symbol.name);
    }
}

std::optional<std::string> address_names::at(std::uint32_t address, int boot_page) const {
    std::pair<int, std::uint32_t> key{boot_page, address};
    if (auto found = labels_.find(key); found != labels_.end()) return found->second;
    if (auto found = modules_.find(key); found != modules_.end()) return found->second;
    return std::nullopt;
}

std::optional<std::string> address_names::data_at(std::uint32_t address) const {
    if (auto found = data_.find(address); found != data_.end()) return found->second;
    return std::nullopt;
}

}  // namespace kdump
