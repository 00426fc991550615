/*
 * Decodes one of a module's text files into a section whose entries carry both named fields and a
 * printable line. The lines are taken in order: a header first, then records of the kind that
 * belongs to the part, then a two-line end record, after which only failure marks may follow. Each
 * record is read from left to right through a cursor that checks every field, and the first fault
 * ends the decoding through fail. Code records also share a small state, because an instruction's
 * address is not written in the record but counted.
 */
#include "kdump/object_records.hpp"

#include <vector>

#include "common/text_input.hpp"
#include "kdump/disassembler.hpp"
#include "kdump/report.hpp"

namespace kdump {
namespace {

// A text shorter than the prefix simply compares unequal, because substr cuts the length to what
// is there.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool ends_with(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && std::string_view(text).substr(text.size() - suffix.size()) == suffix;
}

// Lower-case digits are not accepted, so a record that uses them is reported as bad.
bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

const char* part_name(object_part part) {
    switch (part) {
        case object_part::object: return "object";
        case object_part::code: return "code";
        case object_part::initialisation: return "initialisation";
    }
    return "";
}

// A cursor over one record, with the checks every field needs; a fault
// names the file, the line and the record.
class record_reader {
public:
    // The reader keeps a view of the line and a reference to the path, so both must outlive it.
    record_reader(std::string_view line, const std::string& path, std::size_t number, const char* kind)
        : line_(line), path_(path), number_(number), kind_(kind) {}

    // Every check ends here. It does not return, which lets callers go on without testing a
    // result.
    [[noreturn]] void bad(std::string_view what) const {
        fail(message::bad_record, {path_, std::to_string(number_), kind_, shown(line_), what});
    }
    bool done() const { return at_ >= line_.size(); }
    // The cursor moves only on a match, so callers can try one field after another at the same
    // place.
    bool take(std::string_view text) {
        if (!starts_with(line_.substr(at_), text)) return false;
        at_ += text.size();
        return true;
    }
    void expect(std::string_view text, std::string_view what) {
        if (!take(text)) bad(what);
    }
    char next_char(std::string_view what) {
        if (done()) bad(what);
        return line_[at_++];
    }
    // Upper-case hexadecimal digits, exactly `digits` of them.
    std::uint32_t hex_number(std::size_t digits, std::string_view what) {
        // The length is checked before any digit is read, so a record cut short is a fault and not
        // a read past its end.
        if (at_ + digits > line_.size()) bad(what);
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            char c = line_[at_ + i];
            if (!is_hex(c)) bad(what);
            // Each digit shifts the value by four bits: "1A" gives 1, then 16 + 10 = 26. Up to
            // eight digits fit the result.
            value = value << 4 | static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
        }
        at_ += digits;
        return value;
    }
    // Hex digits up to the next blank: 4 or 6 of them.
    std::pair<std::uint32_t, std::size_t> hex_word(std::string_view what) {
        // Returns the number of digits too, so that an address can be shown in the width it was
        // written in.
        std::size_t end = line_.find(' ', at_);
        std::size_t digits = (end == std::string_view::npos ? line_.size() : end) - at_;
        if (digits != 4 && digits != 6) bad(what);
        return {hex_number(digits, what), digits};
    }
    // A name: the characters up to the next blank (or the end).
    std::string name(std::string_view what) {
        std::size_t end = line_.find(' ', at_);
        if (end == std::string_view::npos) end = line_.size();
        if (end == at_) bad(what);
        std::string text(line_.substr(at_, end - at_));
        // The cursor stops on the blank, not after it; the caller must consume it, usually with
        // expect(" ").
        at_ = end;
        return text;
    }
    void skip_blanks() {
        while (at_ < line_.size() && line_[at_] == ' ') ++at_;
    }
    std::string_view rest() const { return line_.substr(at_); }

private:
    std::string_view line_;
    const std::string& path_;
    std::size_t number_;
    const char* kind_;
    std::size_t at_ = 0;
};

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    vsx::line_reader reader(text);
    for (std::string_view line; reader.next(line);) lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : " ") + n;
    return text;
}

// Bit n stands for page n, so 0x05 gives "0,2" and a mask of 0 gives an empty text.
std::string pages_text(std::uint32_t mask) {
    std::string text;
    for (int page = 0; page < 8; ++page)
        if (mask >> page & 1) text += (text.empty() ? "" : ",") + std::to_string(page);
    return text;
}

// Reads fields that each start with a comma and a letter, in any order except that the module name
// must come last. For example "$m.i,d,nfoo ,rAbar " gives segment foo and module bar in RAM, shown
// as "module bar ram segment=foo".
entry decode_header(record_reader& r, object_part part) {
    entry e{"header", {}, ""};
    r.expect("$m.i,d", "expected \"$m.i,d\"");
    std::string name, segment, abs, pages;
    bool is_static = false, rom = false;
    while (!r.done()) {
        r.expect(",", "expected a field");
        char field = r.next_char("expected a field letter");
        // The static mark is accepted only in the object file's header; in the other two it falls
        // through to the unknown field fault.
        if (field == 't' && part == object_part::object) {
            is_static = true;
        } else if (field == 'a') {
            abs = hex(r.hex_number(4, "the ABS address is not 4 hex digits"), 4);
            r.expect(" ", "expected a blank after the ABS address");
        } else if (field == 'b') {
            pages = pages_text(r.hex_number(2, "the boot pages are not 2 hex digits"));
            r.expect(" ", "expected a blank after the boot pages");
        } else if (field == 'n') {
            segment = r.name("no segment name");
            r.expect(" ", "expected a blank after the segment name");
        } else if (field == 'r') {
            char c = r.next_char("no RAM or ROM letter");
            // The ROM letter is a capital O here, while a variables record uses a small one.
            if (c != 'A' && c != 'O') r.bad("the RAM or ROM letter is not A or O");
            rom = c == 'O';
            name = r.name("no module name");
            r.expect(" ", "expected a blank after the module name");
            if (!r.done()) r.bad("text after the module name");
        } else {
            r.bad("unknown field");
        }
    }
    if (name.empty()) r.bad("no \",r\" field naming the module");
    // The module must stay the first field, since decode_object_part takes the module name from
    // that position.
    e.fields = {{"module", name}, {"rom", rom}};
    e.text = "module " + name + (rom ? " rom" : " ram");
    if (is_static) e.fields.push_back({"static", true}), e.text += " static";
    // The address is kept as text, so an address of 0 is still shown; only a missing field leaves
    // it empty. A boot page mask of 0, however, gives an empty text and is left out.
    if (!abs.empty()) e.fields.push_back({"abs", abs}), e.text += " abs=" + abs;
    if (!pages.empty()) e.fields.push_back({"boot_pages", pages}), e.text += " boot=" + pages;
    if (!segment.empty()) e.fields.push_back({"segment", segment}), e.text += " segment=" + segment;
    return e;
}

// Names may be parted by several blanks and may end in blanks. A record without names gives an
// empty list, which the caller turns into a fault.
std::vector<std::string> name_list(record_reader& r) {
    std::vector<std::string> names;
    r.skip_blanks();
    while (!r.done()) {
        names.push_back(r.name("no name"));
        r.skip_blanks();
    }
    return names;
}

entry name_entry(const char* kind, std::vector<std::string> names) {
    std::string text = std::string(kind) + " " + joined(names);
    std::string all = joined(names);
    return entry{kind, {{"names", all}}, text};
}

// Unlike the header, the optional fields must come in one fixed order: circular, segment, address,
// static, then the RAM or ROM letter. So "$d.v,d,nseg ,rAx ,s0010 y " is shown as "variables dm
// segment=seg ram: x[0010] y".
entry decode_variables(record_reader& r) {
    r.expect("$d.v,", "expected \"$d.v,\"");
    char memory = r.next_char("no memory letter");
    if (memory != 'd' && memory != 'p') r.bad("the memory letter is not d or p");
    r.expect(",", "expected \",\" after the memory letter");
    std::string text = memory == 'p' ? "variables pm" : "variables dm";
    std::vector<field> fields{{"memory", std::string(memory == 'p' ? "pm" : "dm")}};
    if (r.take("c,")) text += " circ", fields.push_back({"circular", true});
    // The segment field may have a further comma in front; both spellings lead to the same result.
    if (r.take(",n") || r.take("n")) {
        std::string segment = r.name("no segment name");
        r.expect(" ,", "expected \" ,\" after the segment name");
        text += " segment=" + segment;
        fields.push_back({"segment", segment});
    }
    if (r.take("a")) {
        auto [address, digits] = r.hex_word("the ABS address is not 4 or 6 hex digits");
        r.expect(" ,", "expected \" ,\" after the ABS address");
        text += " abs=" + hex(address, static_cast<int>(digits));
        fields.push_back({"abs", hex(address, static_cast<int>(digits))});
    }
    if (r.take("t,")) text += " static", fields.push_back({"static", true});
    r.expect("r", "expected \"r\" and the RAM or ROM letter");
    char c = r.next_char("no RAM or ROM letter");
    if (c != 'A' && c != 'o') r.bad("the RAM or ROM letter is not A or o");
    text += c == 'o' ? " rom:" : " ram:";
    fields.push_back({"rom", c == 'o'});
    std::string names;
    while (!r.done()) {
        std::string name = r.name("no variable name");
        r.expect(" ", "expected a blank after the variable name");
        std::string shown_name = name;
        // The size belongs to the name just read. It is optional, so a name without one is
        // followed directly by the next name.
        if (r.take(",s")) {
            std::uint32_t size = r.hex_number(4, "the size is not 4 hex digits");
            r.expect(" ", "expected a blank after the size");
            shown_name += "[" + hex(size, 4) + "]";
        }
        text += " " + shown_name;
        names += (names.empty() ? "" : " ") + shown_name;
    }
    fields.push_back({"variables", names});
    return entry{"variables", fields, text};
}

// Carried from one code line to the next by decode_object_part. The address counts words from the
// start of the module's file.
struct code_state {
    std::uint32_t address = 0;
    bool blank_line_due = false;
};

// The symbol a code record fills in, written the way the source writes it
// in the field the word has there.
struct code_reference {
    std::string name;
    std::int32_t offset = 0;  // the record's 16 bits, as two's complement
    bool page = false;
    bool length = false;
    bool b_reference = false;

    std::string operand(operand_kind kind) const {
        // A page reference takes no offset, so it returns before the offset is looked at.
        if (page) return (b_reference ? "~PAGE " : "PAGE ") + name;
        // Only one mark is written: length wins over a b reference, and the mark for an address as
        // a value is used only when neither applies and the operand is an immediate.
        std::string text = length ? "%" : b_reference ? "~" : kind == operand_kind::immediate ? "^" : "";
        text += name;
        if (offset > 0) text += "+" + std::to_string(offset);
        // The minus sign comes with the number: 0xFFFE is -2 and gives "name-2".
        if (offset < 0) text += std::to_string(offset);
        return text;
    }
};

// Collects the symbol reference twice while reading: as a plain text for a trailing comment, and
// as a code_reference that can be written into the operand. Which one is shown depends on whether
// the disassembler asks for the name.
entry decode_instruction(record_reader& r, code_state& state) {
    r.expect("$c", "expected \"$c\"");
    std::uint32_t word = r.hex_number(6, "the word is not 6 hex digits");
    std::vector<field> fields{{"address", static_cast<std::int64_t>(state.address)},
                              {"word", hex(word, 6)}};
    std::string reference;
    code_reference symbol;
    bool length = false;
    while (!r.done()) {
        r.expect(" ", "expected a blank between fields");
        // A blank may end the record, so reaching the end after one is not a fault.
        if (r.done()) break;
        if (r.take(".u")) {
            std::string name = r.name("no name after \".u\"");
            reference = name;
            symbol.name = name;
            fields.push_back({"symbol", name});
        } else if (r.take(",f")) {
            // The position is checked and then dropped; no field records it, as only one value is
            // accepted.
            if (r.hex_number(2, "the field position is not 2 digits") != 4) r.bad("the field position is not 04");
        } else if (r.take(",s")) {
            // The digits must be present and valid, but their value is not shown.
            r.hex_number(4, "the page offset is not 4 hex digits");
            fields.push_back({"page", true});
            reference = "PAGE " + reference;
            symbol.page = true;
        } else if (r.take(",o")) {
            std::uint32_t offset = r.hex_number(4, "the offset is not 4 hex digits");
            fields.push_back({"offset", hex(offset, 4)});
            reference += "+0x" + hex(offset, 4);
            // The 16 bits are read as signed for the operand, so FFFF means one word before the
            // symbol, while the field and the comment text keep the digits as written.
            symbol.offset = static_cast<std::int16_t>(static_cast<std::uint16_t>(offset));
        } else if (r.take(",l")) {
            length = true;
            fields.push_back({"length", true});
            symbol.length = true;
        } else if (r.take(",b")) {
            fields.push_back({"b_reference", true});
            reference = "~" + reference;
            symbol.b_reference = true;
        } else {
            r.bad("unknown field");
        }
    }
    // Added after the loop so that the length mark stands in front of everything else, wherever
    // its field came in the record.
    if (length) reference = "%" + reference;
    // The name goes into the operand field it fills; a word with no such
    // field keeps the reference as a comment.
    bool named = false;
    operand_namer namer;
    if (!symbol.name.empty())
        namer = [&](operand_kind kind, std::uint32_t) -> std::optional<std::string> {
            named = true;
            return symbol.operand(kind);
        };
    std::optional<disassembly> decoded = disassemble(word, namer);
    // A word the disassembler cannot decode still gets a statement, but no layout field.
    std::string statement = decoded ? decoded->text : statement_text(word);
    fields.push_back({"statement", statement});
    if (decoded) fields.push_back({"layout", std::string(decoded->layout)});
    std::string text = hex(state.address, 4) + "  " + hex(word, 6) + "  " + statement;
    if (!reference.empty() && !named) text += "    ; " + reference;
    // The address wraps at 24 bits: after 0xFFFFFF comes 0.
    state.address = (state.address + 1) & 0xFFFFFF;
    // One blank line may follow a word that holds a length reference; the flag lets the caller
    // skip it.
    state.blank_line_due = length;
    return entry{"instruction", fields, text};
}

// Reads a variable name, an optional start index and then a list of items up to the end of the
// record. For example "$ibuf ,s0004 000001 ,pfoo ,o000002 " is shown as "init buf[0004]: 000001
// ^foo+0x000002".
entry decode_initialisation(record_reader& r) {
    bool wide = r.take("$b");
    if (!wide) r.expect("$i", "expected \"$i\" or \"$b\"");
    std::string name = r.name("no variable name");
    r.expect(" ", "expected a blank after the variable name");
    std::string text = std::string(wide ? "init24 " : "init ") + name;
    std::vector<field> fields{{"variable", name}, {"init24", wide}};
    // The meaning of ",s" depends on its place: here it is the start index, after a \",p\" name it
    // marks a page, and after a value it marks a character.
    if (r.take(",s")) {
        std::uint32_t index = r.hex_number(4, "the start index is not 4 hex digits");
        r.expect(" ", "expected a blank after the start index");
        text += "[" + hex(index, 4) + "]";
        fields.push_back({"start", static_cast<std::int64_t>(index)});
    }
    text += ":";
    std::string items;
    auto add = [&](const std::string& item) { items += (items.empty() ? "" : " ") + item; };
    while (!r.done()) {
        if (r.take(",p")) {
            std::string ref = r.name("no name after \",p\"");
            r.expect(" ", "expected a blank after the name");
            if (r.take(",s")) {
                add("PAGE " + ref);
                // Items that cannot take an offset skip the check at the end of the loop. After
                // this mark no blank is expected, so the next item follows at once.
                continue;
            }
            add("^" + ref);
        } else if (r.take(",l")) {
            add("%" + r.name("no name after \",l\""));
            r.expect(" ", "expected a blank after the name");
        } else if (r.take(",b")) {
            add("~" + r.name("no name after \",b\""));
            r.expect(" ", "expected a blank after the name");
        } else if (r.take(",f")) {
            add("<" + r.name("no file name after \",f\"") + ">");
            r.expect(" ", "expected a blank after the file name");
            continue;
        } else {
            std::uint32_t value = r.hex_number(6, "the value is not 6 hex digits");
            r.expect(" ", "expected a blank after the value");
            if (r.take(",s")) {
                add("'" + hex(value, 6) + "'");  // one character of a string
                continue;
            }
            add(hex(value, 6));
            continue;
        }
        if (r.take(",o")) {
            // Appended without a blank, so the offset joins the name just added instead of
            // becoming an item of its own.
            items += "+0x" + hex(r.hex_number(6, "the offset is not 6 hex digits"), 6);
            r.expect(" ", "expected a blank after the offset");
        }
    }
    fields.push_back({"items", items});
    return entry{"initialisation", fields, text + (items.empty() ? "" : " ") + items};
}

}  // namespace

// The ending of the path decides if it is a known one, all in small or all in capital letters.
// Otherwise the first record that belongs to one kind of file decides, and a text without such a
// record counts as an object file.
object_part guess_part(std::string_view text, const std::string& path) {
    if (ends_with(path, ".cde") || ends_with(path, ".CDE")) return object_part::code;
    if (ends_with(path, ".int") || ends_with(path, ".INT")) return object_part::initialisation;
    if (ends_with(path, ".obj") || ends_with(path, ".OBJ")) return object_part::object;
    std::vector<std::string_view> lines = split_lines(text);
    // The first line is passed over, since the header does not tell the three kinds apart.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (starts_with(lines[i], "$c")) return object_part::code;
        if (starts_with(lines[i], "$i") || starts_with(lines[i], "$b")) return object_part::initialisation;
        if (starts_with(lines[i], "$d.")) return object_part::object;
    }
    return object_part::object;
}

// Decodes the whole text or fails; a partly decoded section is not returned. The part chosen by
// the caller decides which records are allowed, so a record of another part is a fault.
section decode_object_part(std::string_view text, const std::string& path, object_part part) {
    std::vector<std::string_view> lines = split_lines(text);
    if (lines.empty() || !starts_with(lines[0], "$m.i")) fail(message::no_header, {path});
    section s{std::string(part_name(part)) + "_file", "", {}, {}, {}};
    code_state code;
    bool ended = false;
    std::string module;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        std::size_t number = i + 1;
        auto numbered = [&](entry e) {
            e.fields.insert(e.fields.begin(), field{"line", static_cast<std::int64_t>(number)});
            std::string label = std::to_string(number);
            e.text = std::string(label.size() < 5 ? 5 - label.size() : 0, ' ') + label + "  " + e.text;
            s.entries.push_back(std::move(e));
        };
        // A module with errors carries "$z" after its end records.
        if (starts_with(line, "$z")) {
            // Handled ahead of the check for text after the end, which would otherwise refuse this
            // mark.
            numbered(entry{"failed", {}, "failed: the module had errors"});
            continue;
        }
        if (ended) fail(message::after_end, {path, std::to_string(number)});
        if (i == 0) {
            record_reader r(line, path, number, "header");
            entry e = decode_header(r, part);
            // Must be read before numbered() runs, because that puts the line number in the first
            // place.
            module = std::get<std::string>(e.fields[0].value);
            numbered(std::move(e));
            continue;
        }
        if (code.blank_line_due) {
            // Cleared whether or not the line is blank, so the allowance covers just the next
            // line. A line that is not blank goes on to be decoded as usual.
            code.blank_line_due = false;
            if (line == " " || line.empty()) continue;
        }
        if (starts_with(line, "$m.o,l")) {
            record_reader r(line, path, number, "end");
            r.expect("$m.o,l", "");
            std::uint32_t length = r.hex_number(4, "the length is not 4 hex digits");
            if (r.rest() != " ") r.bad("expected one blank after the length");
            // The end takes two lines, and the second must be exactly a dollar sign and a blank.
            // It is checked here and stepped over below, so it gets no entry.
            if (i + 1 >= lines.size() || lines[i + 1] != "$ ") fail(message::no_end_record, {path, std::to_string(number)});
            numbered(entry{"end", {{"length", static_cast<std::int64_t>(length)}}, "end, " + count_of(length, "word")});
            s.fields.push_back({"length", static_cast<std::int64_t>(length)});
            ++i;
            ended = true;
            continue;
        }
        if (part == object_part::object) {
            if (starts_with(line, "$d.l")) {
                record_reader rr(line, path, number, "label");
                rr.expect("$d.l", "");
                std::string name = rr.name("no label name");
                rr.expect(" ,o", "expected \" ,o\" after the name");
                std::uint32_t address = rr.hex_number(4, "the address is not 4 hex digits");
                // Exactly one blank must be left, which rules out both a record cut short and
                // further text.
                if (rr.rest() != " ") rr.bad("expected one blank after the address");
                numbered(entry{"label", {{"name", name}, {"address", static_cast<std::int64_t>(address)}},
                               "label " + name + " " + hex(address, 4)});
            } else if (starts_with(line, "$d.v")) {
                record_reader rr(line, path, number, "variables");
                numbered(decode_variables(rr));
            } else if (starts_with(line, "$d.p") || starts_with(line, "$d.g") || starts_with(line, "$d.e") ||
                       starts_with(line, "$d.x")) {
                static constexpr std::pair<char, const char*> kinds[] = {
                    {'p', "ports"}, {'g', "globals"}, {'e', "entries"}, {'x', "external"}};
                const char* kind = "";
                for (auto [letter, name] : kinds)
                    if (line[3] == letter) kind = name;
                record_reader rr(line, path, number, kind);
                // The four characters are already known to match; this only moves the cursor past
                // them.
                rr.expect(std::string_view(line.data(), 4), "");
                std::vector<std::string> names = name_list(rr);
                // An external record names exactly one symbol, while the other three kinds take
                // one or more.
                if (names.empty() || (line[3] == 'x' && names.size() != 1)) rr.bad("expected names");
                numbered(name_entry(kind, names));
            } else {
                fail(message::unknown_record, {path, std::to_string(number), shown(line)});
            }
        } else if (part == object_part::code) {
            if (!starts_with(line, "$c")) fail(message::unknown_record, {path, std::to_string(number), shown(line)});
            record_reader rr(line, path, number, "instruction");
            // The same state goes to each instruction in turn, which is how the addresses count
            // up.
            numbered(decode_instruction(rr, code));
        } else {
            if (!starts_with(line, "$i") && !starts_with(line, "$b"))
                fail(message::unknown_record, {path, std::to_string(number), shown(line)});
            record_reader rr(line, path, number, "initialisation");
            numbered(decode_initialisation(rr));
        }
    }
    // Without an end record the file counts as cut off, even if each line in it was decoded.
    if (!ended) fail(message::no_end_record, {path, std::to_string(lines.size())});
    s.title = path + ": " + part_name(part) + " file of module " + module;
    // Put in front of the length, which the end record has already added.
    s.fields.insert(s.fields.begin(), {{"file", path}, {"module", module}});
    return s;
}

}  // namespace kdump
