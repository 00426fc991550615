/*
 * Turns one tree of sections into output, either as indented text made from titles and entry texts
 * or as JSON made from kinds and fields. Both writers go depth first, a section's entries before
 * its nested sections. The JSON helpers append to a single string handed down by reference, while
 * the text writer returns a string for each section and joins them. The small number helpers serve
 * the code that fills the tree.
 */
#include "kdump/document.hpp"

#include "common/text_input.hpp"

namespace kdump {
namespace {

void json_string(std::string& out, const std::string& text) {
    static constexpr char digits[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (u < 0x20 || u >= 0x7F) {
            // Bytes of the files are not known to be UTF-8: each stands for
            // the character of its code.
            out += "\\u00";
            out += digits[u >> 4];
            out += digits[u & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Puts a comma before each field, so the caller must already have written a member of the object;
// "kind" is that member for sections and entries.
void json_fields(std::string& out, const std::vector<field>& fields) {
    for (const field& f : fields) {
        out += ',';
        json_string(out, f.key);
        out += ':';
        if (const auto* text = std::get_if<std::string>(&f.value))
            json_string(out, *text);
        else if (const auto* number = std::get_if<std::int64_t>(&f.value))
            out += std::to_string(*number);
        else
            out += std::get<bool>(f.value) ? "true" : "false";
    }
}

void json_section(std::string& out, const section& s) {
    out += "{\"kind\":";
    json_string(out, s.kind);
    json_fields(out, s.fields);
    if (!s.entries.empty()) {
        out += ",\"entries\":[";
        for (std::size_t i = 0; i < s.entries.size(); ++i) {
            if (i) out += ',';
            out += "{\"kind\":";
            json_string(out, s.entries[i].kind);
            json_fields(out, s.entries[i].fields);
            out += '}';
        }
        out += ']';
    }
    if (!s.sections.empty()) {
        out += ",\"sections\":[";
        for (std::size_t i = 0; i < s.sections.size(); ++i) {
            if (i) out += ',';
            json_section(out, s.sections[i]);
        }
        out += ']';
    }
    out += '}';
}

}  // namespace

// The depth must not be negative, since it is cast to an unsigned length. At depth 1 the title is
// indented by two spaces and its entries by four.
std::string text_dump(const section& s, int depth) {
    std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    std::string out = indent + vsx::printable_text(s.title) + "\n";
    for (const entry& e : s.entries) out += indent + "  " + vsx::printable_text(e.text) + "\n";
    for (const section& child : s.sections) out += text_dump(child, depth + 1);
    return out;
}

std::string json_dump(const section& s) {
    std::string out;
    json_section(out, s);
    return out + "\n";
}

std::string count_of(std::int64_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// Fills the digits from the right and drops what does not fit: hex(0x12345, 4) gives "2345",
// hex(0x1F, 4) gives "001F".
std::string hex(std::uint64_t value, int digits) {
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = hex_digits[value & 0xF];
    return text;
}

}  // namespace kdump
