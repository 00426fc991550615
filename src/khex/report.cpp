#include "khex/report.hpp"

namespace khex {

void fail(message id, std::initializer_list<std::string_view> args) {
    fault f{id, {}};
    for (std::string_view arg : args) f.args.emplace_back(arg);
    throw f;
}

std::string message_line(message id, const std::vector<std::string>& args) {
    std::string_view text = message_entry(id).text;
    std::string line;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            if (next < args.size()) line += args[next++];
            ++i;
        } else {
            line += text[i];
        }
    }
    return line;
}

void report(std::FILE* out, message id, const std::vector<std::string>& args) {
    static constexpr const char* prefixes[] = {"", "khex: warning: ", "khex: error: "};
    std::string line = prefixes[static_cast<int>(message_entry(id).level)] + message_line(id, args) + "\n";
    std::fwrite(line.data(), 1, line.size(), out);
}

}  // namespace khex
