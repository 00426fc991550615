#include "kbuild/parser.hpp"

#include <optional>
#include <vector>

#include "common/wrapping_arithmetic.hpp"
#include "kbuild/build_context.hpp"
#include "kbuild/report.hpp"
#include "kbuild/scanner.hpp"
#include "kbuild/statements.hpp"

namespace kbuild {
namespace {

// Thrown after a syntax error has been reported; the statement loop skips
// to the next ";" and goes on.
struct statement_failed {};

class parser {
public:
    parser(std::string_view input, build_context& context) : scanner_(input, context), context_(context) {
        advance();
    }

    void description();

private:
    void advance() { current_ = scanner_.next(); }
    bool at_end() const { return current_.kind == token_kind::end; }

    [[noreturn]] void fail(msg id) {
        report(context_, id, current_.text);
        error_at_end_ = at_end();
        throw statement_failed{};
    }
    void expect(char c, msg id) {
        if (!current_.is(c)) fail(id);
        advance();
    }
    void skip_statement() {
        while (!at_end() && !current_.is(';')) advance();
        if (!at_end()) advance();
    }

    void header();
    void end_statement();
    void statement();
    void constants();
    void port();
    void segment();
    bool port_qualifier(qualifiers& given, msg on_error);
    bool segment_qualifier(qualifiers& given);
    void processor();
    void address(qualifiers& given, msg on_error);
    declared_name name();
    std::uint32_t expression(msg on_error, bool* single_number = nullptr);

    token current_;
    scanner scanner_;
    build_context& context_;
    bool error_at_end_ = false;  // no further message once one was given at the end
};

void parser::description() {
    try {
        header();
        end_statement();
    } catch (statement_failed&) {
        skip_statement();
    }
    for (;;) {
        if (at_end()) {
            if (!error_at_end_) {
                report(context_, msg::expecting_dot, current_.text);
                error_at_end_ = true;
            }
            break;
        }
        try {
            if (!current_.is('.')) fail(msg::expecting_dot);
            advance();
            if (current_.is("ENDSYS")) {
                int endsys_line = context_.shown_line();
                advance();
                if (current_.is(';'))
                    advance();
                else
                    report_at(context_, endsys_line, msg::missing_endsys_semicolon);
                break;  // what follows the description is not read
            }
            statement();
            end_statement();
        } catch (statement_failed&) {
            skip_statement();
        }
    }
    end_description(context_);
}

void parser::header() {
    if (!current_.is('.')) fail(msg::expecting_system);
    advance();
    if (!current_.is("SYSTEM")) fail(msg::expecting_system);
    advance();
    declare_system(context_, name());
}

// A missing ";" right before the next statement's "." costs only the message.
void parser::end_statement() {
    if (current_.is(';')) {
        advance();
        return;
    }
    report(context_, msg::expecting_semicolon, current_.text);
    error_at_end_ = at_end();
    if (!current_.is('.')) skip_statement();
}

void parser::statement() {
    if (current_.kind == token_kind::keyword) {
        std::string_view word = current_.word;
        if (word == "CONST") return constants();
        if (word == "PORT") return port();
        if (word == "SEG") return segment();
        if (word == "MMAP" || word == "MMAP0" || word == "MMAP1") {
            advance();
            return select_mode(context_, word);
        }
        if (find_processor(word)) return processor();
    }
    fail(msg::expecting_directive);
}

// A name where the grammar declares one; a keyword standing there is the
// name written with its letters.
declared_name parser::name() {
    declared_name result;
    if (current_.kind == token_kind::name)
        result.symbol = current_.symbol;
    else if (current_.kind == token_kind::keyword)
        result.symbol = context_.symbols.find_or_add(context_.table_name(current_.text));
    else
        fail(msg::expecting_identifier);
    advance();
    const symbol& named = context_.symbols[result.symbol];
    result.valid = named.kind == kind_new;
    if (!result.valid) report(context_, msg::redeclare, named.name);
    return result;
}

void parser::constants() {
    advance();
    for (;;) {
        declared_name constant = name();
        expect('=', msg::expecting_equals);
        std::uint32_t value = expression(msg::expecting_identifier);
        define_constant(context_, constant, value);
        if (!current_.is(',')) return;
        advance();
    }
}

void parser::port() {
    advance();
    if (!current_.is('/')) fail(msg::expecting_slash);
    qualifiers given;
    while (current_.is('/')) {
        advance();
        if (!port_qualifier(given, msg::expecting_abs)) fail(msg::expecting_abs);
    }
    declared_name port_name = name();
    declare_port(context_, port_name, given);
}

void parser::segment() {
    advance();
    if (!current_.is('/')) fail(msg::expecting_slash);
    qualifiers given;
    while (current_.is('/')) {
        advance();
        if (!segment_qualifier(given)) fail(msg::expecting_modifier);
    }
    declared_name segment_name = name();
    std::uint32_t length = 1;
    if (current_.is('[')) {
        advance();
        length = expression(msg::expecting_bracket);
        expect(']', msg::expecting_bracket);
    }
    declare_segment(context_, segment_name, given, length);
}

// The qualifiers a port shares with a segment; false when the token is none
// of them. on_error is the message for a value that cannot be read.
bool parser::port_qualifier(qualifiers& given, msg on_error) {
    if (current_.kind != token_kind::keyword) return false;
    std::string_view word = current_.word;
    if (word == "PM" || word == "DM") {
        advance();
        set_space(context_, given, word == "PM" ? memory_space::pm : memory_space::dm);
    } else if (word == "EMU" || word == "TARGET") {
        advance();
        given.attributes.emulator = word == "EMU";
    } else if (word == "BOOT") {
        advance();
        expect('=', msg::expecting_equals);
        std::uint32_t page = expression(on_error);
        if (given.attributes.space == memory_space::none) {
            given.boot_page = page;
            given.address_given = true;
        }
        set_space(context_, given, memory_space::boot);
    } else if (word == "ABS") {
        advance();
        expect('=', msg::expecting_equals);
        address(given, on_error);
    } else {
        return false;
    }
    return true;
}

bool parser::segment_qualifier(qualifiers& given) {
    if (port_qualifier(given, msg::expecting_modifier)) return true;
    if (current_.kind != token_kind::keyword) return false;
    std::string_view word = current_.word;
    if (word == "RAM" || word == "ROM") {
        advance();
        set_type(context_, given, word == "RAM" ? memory_type::ram : memory_type::rom);
    } else if (word == "DATA" || word == "CODE") {
        advance();
        (word == "DATA" ? given.attributes.data : given.attributes.code) = true;
    } else if (word == "INTERNAL") {
        advance();
        set_internal(context_, given);
    } else {
        return false;
    }
    return true;
}

// An address, or "page:offset" on a wide-address processor; elsewhere the
// page form gives no address.
void parser::address(qualifiers& given, msg on_error) {
    bool single_number = false;
    std::uint32_t value = expression(on_error, &single_number);
    if (single_number && current_.is(':')) {
        advance();
        std::uint32_t offset = expression(on_error);
        if (!context_.processor.wide) return;
        value = (value << 14) | offset;
    }
    given.address = value;
    given.address_given = true;
}

void parser::processor() {
    select_processor(context_, *find_processor(current_.word));
    advance();
    if (!current_.is('/')) return;
    advance();
    if (!current_.is("PAGESIZE")) fail(msg::expecting_abs);
    advance();
    expect('=', msg::expecting_equals);
    if (current_.kind != token_kind::number) fail(msg::expecting_abs);
    set_page_size(context_, static_cast<std::int32_t>(current_.value));
    advance();
}

std::optional<vsx::binary_operator> binary_operator_of(const token& t) {
    switch (t.kind) {
        case token_kind::shift_left: return vsx::binary_operator::shift_left;
        case token_kind::shift_right: return vsx::binary_operator::shift_right;
        case token_kind::character: break;
        default: return std::nullopt;
    }
    switch (t.character) {
        case '*': return vsx::binary_operator::multiply;
        case '\\': return vsx::binary_operator::divide;
        case '%': return vsx::binary_operator::remainder;
        case '+': return vsx::binary_operator::add;
        case '-': return vsx::binary_operator::subtract;
        case '&': return vsx::binary_operator::bit_and;
        case '^': return vsx::binary_operator::bit_xor;
        case '|': return vsx::binary_operator::bit_or;
        default: return std::nullopt;
    }
}

// Operator precedence with explicit stacks, so that no nesting depth of the
// input can exhaust the program's own stack.
std::uint32_t parser::expression(msg on_error, bool* single_number) {
    enum class pending_kind { binary, negate, invert, parenthesis };
    struct pending {
        pending_kind kind;
        vsx::binary_operator op = vsx::binary_operator::add;
    };
    std::vector<std::int32_t> values;
    std::vector<pending> operators;
    std::size_t open = 0;
    std::size_t tokens = 0;
    bool first_is_number = current_.kind == token_kind::number;

    auto reduce = [&] {
        pending top = operators.back();
        operators.pop_back();
        std::int32_t right = values.back();
        if (top.kind == pending_kind::negate) {
            values.back() = vsx::negate(right);
            return;
        }
        if (top.kind == pending_kind::invert) {
            values.back() = vsx::complement(right);
            return;
        }
        values.pop_back();
        vsx::wrapped_result result = vsx::apply_binary(top.op, values.back(), right);
        if (result.divided_by_zero) report(context_, msg::divide_by_zero);
        values.back() = result.value;
    };

    bool want_operand = true;
    for (;;) {
        if (want_operand) {
            if (current_.kind == token_kind::number) {
                values.push_back(static_cast<std::int32_t>(current_.value));
                want_operand = false;
            } else if (current_.is('-')) {
                operators.push_back({pending_kind::negate});
            } else if (current_.is('~')) {
                operators.push_back({pending_kind::invert});
            } else if (current_.is('(')) {
                operators.push_back({pending_kind::parenthesis});
                ++open;
            } else {
                fail(on_error);
            }
        } else if (auto op = binary_operator_of(current_)) {
            while (!operators.empty() && operators.back().kind != pending_kind::parenthesis &&
                   (operators.back().kind != pending_kind::binary ||
                    vsx::precedence(operators.back().op) >= vsx::precedence(*op)))
                reduce();
            operators.push_back({pending_kind::binary, *op});
            want_operand = true;
        } else if (current_.is(')') && open > 0) {
            while (operators.back().kind != pending_kind::parenthesis) reduce();
            operators.pop_back();
            --open;
        } else {
            if (open > 0) fail(on_error);
            break;
        }
        advance();
        ++tokens;
    }
    while (!operators.empty()) reduce();
    if (single_number) *single_number = first_is_number && tokens == 1;
    return static_cast<std::uint32_t>(values.back());
}

}  // namespace

void parse_description(std::string_view input, build_context& context) {
    parser reader(input, context);
    reader.description();
}

}  // namespace kbuild
