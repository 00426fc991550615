/*
 * Reads the tokens up to the end of the input and acts on them statement by statement: definitions
 * go into the symbol tables, an .INCLUDE puts a file on the input stack, macro calls at the top
 * level are expanded into the .app, and other text is written through. The methods share one token
 * of lookahead, so a method that reads too far gives the token back before it returns. Errors are
 * reported where they are found, and the parser then looks for a ";" or "," from which it can go
 * on.
 */
#include "kmac/parser.hpp"

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>

#include "common/format.hpp"
#include "common/program_exit.hpp"
#include "kmac/expansion.hpp"
#include "kmac/report.hpp"
#include "kmac/scanner.hpp"

namespace kmac {
namespace {

// address_argument asks this to see whether an offset follows a name without a "+" between them.
bool starts_expression(token_kind kind) {
    return kind == token_kind::number || kind == token_kind::constant || kind == token_kind::left_paren ||
           kind == token_kind::minus || kind == token_kind::tilde;
}

// Giving nothing is how evaluate learns that an expression may be over: the token is then a
// closing parenthesis of its own or the stop token.
std::optional<vsx::binary_operator> binary_of(token_kind kind) {
    switch (kind) {
        case token_kind::star: return vsx::binary_operator::multiply;
        case token_kind::slash: return vsx::binary_operator::divide;
        case token_kind::percent: return vsx::binary_operator::remainder;
        case token_kind::plus: return vsx::binary_operator::add;
        case token_kind::minus: return vsx::binary_operator::subtract;
        case token_kind::shift_left: return vsx::binary_operator::shift_left;
        case token_kind::shift_right: return vsx::binary_operator::shift_right;
        case token_kind::ampersand: return vsx::binary_operator::bit_and;
        case token_kind::caret: return vsx::binary_operator::bit_xor;
        case token_kind::bar: return vsx::binary_operator::bit_or;
        default: return std::nullopt;
    }
}

// Punctuation that is a macro argument by itself.
bool is_punctuation_argument(token_kind kind) {
    // A ";" is in the list, so in M(;) it is passed as an argument and does not end the call.
    switch (kind) {
        case token_kind::semicolon:
        case token_kind::left_paren:
        case token_kind::right_paren:
        case token_kind::tilde:
        case token_kind::ampersand:
        case token_kind::bar:
        case token_kind::star:
        case token_kind::slash:
        case token_kind::equals:
        case token_kind::percent:
        case token_kind::caret:
        case token_kind::minus:
        case token_kind::plus:
        case token_kind::dot: return true;
        default: return false;
    }
}

// The base decides how the result is printed, so an expression whose last operand is decimal comes
// out in decimal whatever its earlier operands were.
struct expression_value {
    std::int32_t value;
    radix base;  // the radix of the last operand read
};

// Recursive descent over the scanner's tokens, with an operator stack for expressions. There is
// room for one token in pending_, and push_back overwrites it, so a second token must not be given
// back before the first has been read again.
class statement_parser {
public:
    explicit statement_parser(macro_context& context) : context_(context), scanner_(context) {}

    void parse_all() {
        for (;;) {
            // At the top level the scanner writes the tokens that are only
            // written back (names that are no macro or constant, single
            // punctuation characters) itself.
            token t = pending_ ? next() : scanner_.next(true);
            // A pushed-back token was read without the scanner writing it, so the default case
            // still has to put it into the .app.
            switch (t.kind) {
                case token_kind::end: return;
                case token_kind::kw_macro: macro_definition(); break;
                case token_kind::kw_const: constant_statement(); break;
                case token_kind::kw_include: include_statement(); break;
                case token_kind::macro_name:
                    // Without arguments the call was malformed and has already been reported, so
                    // nothing is expanded for it.
                    if (auto arguments = call_arguments(t, std::nullopt)) expand_macro(context_, t.macro, *arguments);
                    break;
                // Only the keyword is dropped; the tokens after it are read as ordinary input.
                case token_kind::kw_endmacro: report(context_, msg::endmacro_outside_definition); break;
                case token_kind::kw_local: report(context_, msg::local_outside_definition); break;
                default: write_printed(t); break;
            }
        }
    }

private:
    // printed_form(t) to the .app, without a copy of a token written as read.
    void write_printed(const token& t) {
        if (t.kind == token_kind::number || t.kind == token_kind::constant || t.kind == token_kind::placeholder)
            context_.app.write(printed_form(t));
        else
            context_.app.write(t.text);
    }

    token next() {
        if (pending_) {
            token t = std::move(*pending_);
            // Moving the token out leaves the optional engaged, so without the reset the next read
            // would take the emptied token again.
            pending_.reset();
            return t;
        }
        return scanner_.next();
    }

    // Hands a token read ahead back to the next read.
    void push_back(token t) { pending_ = std::move(t); }

    void error(msg id, const token& at) { report(context_, id, at.text.c_str()); }

    // Error recovery: drops tokens from `from` up to the next ";". False when
    // the input ended first; the end is then read again by the caller.
    bool skip_statement(token from) {
        // The token in hand is tested first. In ".INCLUDE ;" the ";" found in place of the file
        // name ends the skip at once, and the next statement is left untouched.
        for (token t = std::move(from);; t = next()) {
            if (t.kind == token_kind::semicolon) return true;
            if (t.kind == token_kind::end) {
                push_back(std::move(t));
                return false;
            }
        }
    }

    // A name that is already defined cannot be defined again.
    bool is_defined_name(const token& t) const {
        // The token kind already tells a defined name from a new one, so no table is searched
        // here.
        return t.kind == token_kind::macro_name || t.kind == token_kind::constant;
    }

    // Reads an expression that starts with `first`. `stop` receives the
    // token after it, or the token where it is malformed (then nothing is
    // given back). Operators are applied as soon as their operands are known.
    std::optional<expression_value> expression(token first, token& stop) {
        // Running out of memory inside an expression gets its own message and ends the run with
        // status -1, rather than reaching the general handler in run.
        try {
            return evaluate(std::move(first), stop);
        } catch (const std::bad_alloc&) {
            report(context_, msg::out_of_expression_memory);
            throw vsx::program_exit{-1};
        }
    }

    // Uses one stack for operators and one for values, with want_operand telling a leading "-"
    // from a subtraction. An operator waits on its stack until the next one shows that nothing
    // binds tighter to its right operand; the smaller binding number is the tighter one.
    std::optional<expression_value> evaluate(token first, token& stop) {
        enum class pending_kind { complement, negate, open, binary };
        struct pending_operator {
            pending_kind kind;
            vsx::binary_operator op;
            int binding;
        };
        std::vector<pending_operator> operators;
        std::vector<std::int32_t> values;
        int open_parens = 0;
        radix base = radix::decimal;

        // Called only while no operand is wanted, so the top operator has its operands on the
        // value stack. The right operand is popped, and the result replaces the left one in place.
        auto apply_top = [&] {
            pending_operator top = operators.back();
            operators.pop_back();
            if (top.kind == pending_kind::complement) {
                values.back() = vsx::complement(values.back());
            } else if (top.kind == pending_kind::negate) {
                values.back() = vsx::negate(values.back());
            } else {
                std::int32_t right = values.back();
                values.pop_back();
                vsx::wrapped_result result = vsx::apply_binary(top.op, values.back(), right);
                // A division by zero is reported, and evaluation goes on with the value
                // apply_binary returned.
                if (result.divided_by_zero) report(context_, msg::divide_by_zero);
                values.back() = result.value;
            }
        };

        bool want_operand = true;
        for (token t = std::move(first);; t = next()) {
            if (want_operand) {
                switch (t.kind) {
                    // Prefix operators are only stacked here, so the one nearest the operand is
                    // applied first: in - ~ 5 the complement gives -6 and the negation then 6.
                    case token_kind::tilde:
                        operators.push_back({pending_kind::complement, {}, complement_binding});
                        break;
                    case token_kind::minus: operators.push_back({pending_kind::negate, {}, negate_binding}); break;
                    case token_kind::left_paren:
                        // The binding of 0 is never compared, because the loop that applies
                        // waiting operators stops at the open kind first.
                        operators.push_back({pending_kind::open, {}, 0});
                        ++open_parens;
                        break;
                    case token_kind::number:
                    case token_kind::constant:
                        values.push_back(t.value);
                        base = t.base;
                        want_operand = false;
                        break;
                    default: stop = std::move(t); return std::nullopt;
                }
                continue;
            }
            if (auto op = binary_of(t.kind)) {
                int binding = binding_of(*op);
                // Applying on equal bindings too makes operators group from the left: in 10 - 4 -
                // 3 the second "-" first turns 10 - 4 into 6, and the end gives 3. An open
                // parenthesis shields the operators outside it until its group is closed.
                while (!operators.empty() && operators.back().kind != pending_kind::open &&
                       operators.back().binding <= binding)
                    apply_top();
                operators.push_back({pending_kind::binary, *op, binding});
                want_operand = true;
                continue;
            }
            // Without an open parenthesis of its own, the expression leaves a ")" to its caller.
            // In M(1 + 2) it becomes the stop token and closes the argument list.
            if (t.kind == token_kind::right_paren && open_parens > 0) {
                while (operators.back().kind != pending_kind::open) apply_top();
                // The value of the group stays on the stack as a finished operand, so want_operand
                // remains false and an operator may follow.
                operators.pop_back();
                --open_parens;
                continue;
            }
            stop = std::move(t);
            // An unclosed "(" makes the whole expression malformed; stop already holds the token
            // that stood where ")" was needed.
            if (open_parens > 0) return std::nullopt;
            while (!operators.empty()) apply_top();
            return expression_value{values.back(), base};
        }
    }

    // .MACRO name [ ( %0 {, %n} ) ] ; body .ENDMACRO ;
    void macro_definition() {
        token name = next();
        bool accepted = name.kind == token_kind::identifier;
        std::vector<std::int32_t> placeholders;
        // A name that is already taken is reported, but its head is still read, so that the body
        // can be consumed as a body and not as top-level text.
        if (accepted || is_defined_name(name)) {
            if (!accepted) error(msg::trying_to_redefine, name);
            if (!macro_head(placeholders)) return;
        } else {
            error(msg::expecting_identifier, name);
            if (!skip_statement(std::move(name))) return;
        }

        // Parameters must be numbered 0, 1, 2 and so on. For (%0, %2) the message asks for number
        // 1; only the first mismatch is reported, and the macro is still defined with as many
        // parameters as were listed.
        for (std::size_t i = 0; i < placeholders.size(); ++i) {
            if (placeholders[i] == static_cast<std::int32_t>(i)) continue;
            if (i == 0)
                report(context_, msg::expecting_first_place_holder);
            else
                report(context_, msg::expecting_place_holder_number, static_cast<long>(i));
            break;
        }

        macro_entry definition;
        if (accepted) definition.name = name.text;
        definition.parameter_count = placeholders.size();
        if (!accepted) {
            // The body is read and dropped.
            macro_body(definition);
            return;
        }
        // The entry goes into the table with an empty body, which macro_body fills in place. A
        // nested .MACRO ends the body, so no second macro is defined while this reference is in
        // use.
        std::size_t index = context_.symbols.define_macro(std::move(definition));
        macro_body(context_.symbols.macro(index));
    }

    // The placeholder list and the ";" of a macro head; false when the
    // input ended.
    bool macro_head(std::vector<std::int32_t>& placeholders) {
        token t = next();
        if (t.kind == token_kind::left_paren) {
            for (;;) {
                token item = next();
                // An empty "()" fails here, since a parenthesis must be followed by at least one
                // placeholder. After an error the head still counts as read if its ";" is found,
                // and the placeholders seen so far remain.
                if (item.kind != token_kind::placeholder) {
                    error(msg::expecting_place_holder, item);
                    return skip_statement(std::move(item));
                }
                placeholders.push_back(item.value);
                token separator = next();
                if (separator.kind == token_kind::comma) continue;
                if (separator.kind == token_kind::right_paren) break;
                error(msg::expecting_right_paren, separator);
                return skip_statement(std::move(separator));
            }
            t = next();
        }
        if (t.kind != token_kind::semicolon) {
            error(msg::expecting_semicolon, t);
            return skip_statement(std::move(t));
        }
        return true;
    }

    // Turns the body into replacement items up to .ENDMACRO. .CONST and .INCLUDE act while the
    // definition is being read and leave no item, so they take effect once and not with each call.
    void macro_body(macro_entry& definition) {
        for (;;) {
            token t = next();
            switch (t.kind) {
                case token_kind::kw_endmacro: {
                    token semicolon = next();
                    if (semicolon.kind != token_kind::semicolon) {
                        error(msg::expecting_semicolon, semicolon);
                        // The result is not needed: if the input ended, the end token was given
                        // back and the main loop reads it next.
                        skip_statement(std::move(semicolon));
                    }
                    return;
                }
                case token_kind::kw_local: local_names(definition); break;
                case token_kind::kw_const: constant_statement(); break;
                case token_kind::kw_include: include_statement(); break;
                case token_kind::macro_name:
                    // Passing the parameter count lets the nested call use this macro's
                    // placeholders, which stay as "@n" until expansion puts in the outer
                    // arguments. A malformed call leaves no item.
                    if (auto arguments = call_arguments(t, definition.parameter_count)) {
                        replacement_item call;
                        call.what = replacement_item::kind::call;
                        call.macro = t.macro;
                        call.arguments = std::move(*arguments);
                        definition.replacement.push_back(std::move(call));
                    }
                    break;
                case token_kind::kw_macro:
                case token_kind::end:
                case token_kind::shift_left:
                case token_kind::shift_right:
                    // The definition ends here; the token is read again outside it.
                    error(msg::expecting_endmacro, t);
                    push_back(std::move(t));
                    return;
                case token_kind::placeholder:
                    // As an unsigned number a negative value becomes very large, so one comparison
                    // covers both ends of the range.
                    if (static_cast<std::uint32_t>(t.value) < definition.parameter_count) {
                        replacement_item item;
                        item.what = replacement_item::kind::placeholder;
                        item.number = static_cast<std::uint32_t>(t.value);
                        definition.replacement.push_back(std::move(item));
                    } else {
                        error(msg::place_holder_out_of_range, t);
                    }
                    break;
                default: {
                    replacement_item item;
                    // Each token becomes an item of its own, which lets expansion compare a whole
                    // item with the local names.
                    item.text = printed_form(t);
                    definition.replacement.push_back(std::move(item));
                    break;
                }
            }
        }
    }

    // .LOCAL name {, name} ;
    void local_names(macro_entry& definition) {
        for (;;) {
            token name = next();
            if (name.kind != token_kind::identifier) {
                error(msg::expecting_identifier, name);
                skip_statement(std::move(name));
                return;
            }
            // A name declared twice is kept once, without a message.
            bool known = false;
            for (const std::string& local : definition.locals) known = known || local == name.text;
            // Local names are matched when the macro is expanded, so a declaration also covers
            // uses that stand before it in the body.
            if (!known) definition.locals.push_back(name.text);
            token separator = next();
            if (separator.kind == token_kind::comma) continue;
            if (separator.kind != token_kind::semicolon) {
                error(msg::expecting_semicolon, separator);
                skip_statement(std::move(separator));
            }
            return;
        }
    }

    // Skips a malformed constant definition up to the "," of the next one
    // (true) or the end of the statement (false).
    bool next_definition(token from) {
        // A "," is enough to go on here, unlike in skip_statement: in ".CONST 5 = 1, B = 2;" the 5
        // is reported and B is still defined.
        for (token t = std::move(from);; t = next()) {
            if (t.kind == token_kind::comma) return true;
            if (t.kind == token_kind::semicolon) return false;
            if (t.kind == token_kind::end) {
                push_back(std::move(t));
                return false;
            }
        }
    }

    // .CONST name = expression {, name = expression} ;
    void constant_statement() {
        // The marker is written before the first definition is read, and each accepted one is
        // appended to it: "A = 2 + 3, B = 1" gives "#const A = 5, B = 1, " with the separator
        // after the last one too.
        context_.app.write("#const ");
        for (;;) {
            token name = next();
            bool fresh = name.kind == token_kind::identifier;
            if (!fresh) {
                if (!is_defined_name(name)) {
                    error(msg::expecting_identifier, name);
                    if (next_definition(std::move(name))) continue;
                    return;
                }
                // There is no skip after this message. The rest of the definition is read as usual
                // to stay in step, and its value is dropped because the name is not fresh.
                error(msg::trying_to_redefine, name);
            }
            token equals = next();
            if (equals.kind != token_kind::equals) {
                error(msg::expecting_equals, equals);
                if (next_definition(std::move(equals))) continue;
                return;
            }
            token stop;
            std::optional<expression_value> value = expression(next(), stop);
            if (!value) {
                error(msg::expecting_identifier, stop);
                if (next_definition(std::move(stop))) continue;
                return;
            }
            if (fresh) {
                // The constant is defined before the next name is read, so a later definition in
                // the same statement can use it, as in "A = 1, B = A + 1".
                context_.symbols.define_constant(name.text, {value->value, value->base});
                context_.app.write(name.text + " = " + printed_number(value->value, value->base) + ", ");
            }
            if (stop.kind == token_kind::comma) continue;
            if (stop.kind != token_kind::semicolon) {
                error(msg::expecting_semicolon, stop);
                skip_statement(std::move(stop));
            }
            return;
        }
    }

    // .INCLUDE <name> ;
    void include_statement() {
        token name = next();
        if (name.kind != token_kind::string) {
            error(msg::expecting_filename, name);
            skip_statement(std::move(name));
            return;
        }
        // The ";" must be read before the file is pushed, since tokens read after that come from
        // the included text.
        token semicolon = next();
        if (semicolon.kind != token_kind::semicolon) {
            error(msg::expecting_semicolon, semicolon);
            skip_statement(std::move(semicolon));
            return;
        }
        std::string file_name = string_contents(name);
        std::optional<vsx::whole_file> text;
        bool opened = false;
        // A failed write shows before kmac waits on an included file.
        context_.app.settle();
        if (context_.inputs.full()) {
            // Past the deepest level the file is opened but not read.
            opened = vsx::can_open(file_name);
        } else {
            text = vsx::read_whole_file(file_name);
            opened = text.has_value();
        }
        if (!opened) {
            report(context_, msg::cannot_open_include, file_name.c_str());
            return;
        }
        std::error_code no_file;
        // This is tested for any file that could be opened, even past the deepest level. The
        // exception ends parsing, and run_phases then discards the .app and returns 1.
        if (std::filesystem::equivalent(file_name, context_.output_name, no_file)) {
            report(context_, msg::output_is_input, context_.output_name.c_str(), file_name.c_str());
            throw output_refused{};
        }
        // No text at this point means that the nesting limit was reached: the file is neither
        // listed nor pushed, and reading goes on after the statement.
        if (!text) return;
        if (std::find(context_.included.begin(), context_.included.end(), file_name) == context_.included.end())
            context_.included.push_back(file_name);
        context_.inputs.push_include(std::move(file_name), std::move(*text), context_.app);
    }

    // The argument texts of a call up to its ";", one per parameter; nothing
    // when the call is malformed or short of arguments. Inside a definition
    // (`parameters` given) placeholders are forwarded as "@n".
    std::optional<std::vector<std::string>> call_arguments(const token& name, std::optional<std::size_t> parameters) {
        const std::size_t wanted = context_.symbols.macro(name.macro).parameter_count;
        std::vector<std::string> arguments;
        token t = next();
        // The parentheses may be left out, but for a macro with parameters the count below then
        // refuses the call.
        if (t.kind == token_kind::left_paren) {
            for (;;) {
                std::optional<std::string> argument = call_argument(parameters);
                if (!argument) return std::nullopt;
                // Surplus arguments are parsed and reported but do not cancel the call: a macro
                // with two parameters called with three gets the first two. Missing ones do cancel
                // it.
                if (arguments.size() < wanted)
                    arguments.push_back(std::move(*argument));
                else
                    report(context_, msg::too_many_arguments);
                token separator = next();
                if (separator.kind == token_kind::comma) continue;
                if (separator.kind == token_kind::right_paren) break;
                error(msg::expecting_right_paren, separator);
                skip_statement(std::move(separator));
                return std::nullopt;
            }
            t = next();
        }
        if (t.kind != token_kind::semicolon) {
            error(msg::expecting_semicolon, t);
            skip_statement(std::move(t));
            return std::nullopt;
        }
        if (arguments.size() < wanted) {
            report(context_, msg::not_enough_arguments);
            return std::nullopt;
        }
        return arguments;
    }

    // Drops the rest of the statement, so the caller must return at once and read no separator.
    // The nullopt_t result converts to the caller's empty optional.
    std::nullopt_t bad_argument(std::optional<std::size_t> parameters, token at) {
        error(parameters ? msg::expecting_macro_argument : msg::expecting_integer, at);
        skip_statement(std::move(at));
        return std::nullopt;
    }

    std::optional<std::string> expression_argument(token first, std::optional<std::size_t> parameters) {
        token stop;
        std::optional<expression_value> value = expression(std::move(first), stop);
        if (!value) return bad_argument(parameters, std::move(stop));
        // The stop token is the "," or ")" that call_arguments reads next as the separator.
        push_back(std::move(stop));
        // The argument is passed on as its value, not its source text: M(2 + 3) hands over "5".
        return printed_number(value->value, value->base);
    }

    std::optional<std::string> call_argument(std::optional<std::size_t> parameters) {
        token t = next();
        switch (t.kind) {
            // A name is a complete argument, so no arithmetic may follow it: in M(x + 1) the "+"
            // is reported where a "," or ")" was due.
            case token_kind::identifier: return t.text;
            case token_kind::number:
            case token_kind::constant: return expression_argument(std::move(t), parameters);
            case token_kind::placeholder:
                // Outside a definition there is no parameter to forward, so the placeholder is
                // refused as a bad argument.
                if (!parameters) break;
                if (static_cast<std::uint32_t>(t.value) < *parameters)
                    return "@" + printed_number(t.value, radix::decimal);
                error(msg::place_holder_out_of_range, t);
                // The empty text holds the argument's place, so the later ones keep their
                // positions and the call is still recorded.
                return std::string();
            case token_kind::percent:
            case token_kind::caret: return address_argument(std::move(t), parameters);
            case token_kind::left_paren:
            case token_kind::minus:
            case token_kind::tilde: {
                // Alone, or the start of an expression.
                token following = next();
                // M(-, 5) passes the sign itself, while M(-5) goes on to evaluate an expression.
                bool alone = following.kind == token_kind::comma || following.kind == token_kind::right_paren;
                push_back(std::move(following));
                if (alone) return t.text;
                return expression_argument(std::move(t), parameters);
            }
            default:
                if (is_punctuation_argument(t.kind)) return t.text;
                break;
        }
        return bad_argument(parameters, std::move(t));
    }

    // "%" or "^", alone or with a name and an optional offset.
    std::optional<std::string> address_argument(token sign, std::optional<std::size_t> parameters) {
        token name = next();
        if (name.kind != token_kind::identifier) {
            push_back(std::move(name));
            return sign.text;
        }
        std::int32_t offset = 0;
        token after = next();
        // The offset may follow a "+" or stand directly after the name. A "-" is not consumed here
        // but left to the expression as a negation, so "%buf - 4" has offset -4 and becomes
        // "%buf+-4".
        bool plus = after.kind == token_kind::plus;
        if (plus) after = next();
        if (plus || starts_expression(after.kind)) {
            token stop;
            std::optional<expression_value> value = expression(std::move(after), stop);
            if (!value) return bad_argument(parameters, std::move(stop));
            offset = value->value;
            push_back(std::move(stop));
        } else {
            push_back(std::move(after));
        }
        // An offset of zero is left out, so "%buf + 0" and "%buf" give the same text.
        if (offset == 0) return sign.text + name.text;
        return sign.text + name.text + vsx::format_text("+%d", static_cast<int>(offset));
    }

    macro_context& context_;
    scanner scanner_;
    std::optional<token> pending_;
};

}  // namespace

// The parser and its lookahead last for this one call; what it found out remains in the context.
void parse_input(macro_context& context) { statement_parser(context).parse_all(); }

}  // namespace kmac
