#include "kcore/report.hpp"
#include "kcore/messages.hpp"
#include "kcore/module_parser.hpp"

namespace kcore {

// An offset written directly behind a name: "table+2", "table-1", "table(3)".
bool module_parser::offset(std::int32_t& value) {
    value = 0;
    if (is('+')) {
        advance();
        return expression(value, msg::expecting_constant);
    }
    if (is('-') || is('(') || is(tok_constant)) return expression(value, msg::expecting_constant);
    return true;
}

bool module_parser::address_in_range(std::int32_t value) {
    if (value >= 0 && value <= 16383) return true;
    report(ctx_, msg::illegal_address);
    return false;
}

// A name at the current token; message id when there is none.
std::optional<symbol_id> module_parser::name_operand(msg id) {
    if (!is(tok_symbol)) {
        error(id);
        return std::nullopt;
    }
    const symbol_id sym = cur_.sym;
    advance();
    return sym;
}

// The operand of a JUMP, CALL or DO: a constant expression (name left
// empty), or a name and the value of its optional offset.
bool module_parser::target_operand(std::optional<symbol_id>& name, std::int32_t& value) {
    value = 0;
    if (is(tok_constant)) return expression(value, msg::illegal_address_operand);
    name = name_operand(msg::illegal_address_operand);
    return name && offset(value);
}

// A JUMP or CALL target: a constant address, or a name with an optional
// offset that the word refers to.
bool module_parser::code_target() {
    std::optional<symbol_id> name;
    std::int32_t value = 0;
    if (!target_operand(name, value)) return false;
    if (!name) {
        if (address_in_range(value)) ins_.pending_address = value;
        return true;
    }
    const symbol_id sym = *name;
    symbol& s = ctx_.symbols[sym];
    switch (s.kind) {
    case symbol_kind::fresh:
        s.kind = symbol_kind::code_reference;
        break;
    case symbol_kind::code_reference:
    case symbol_kind::label:
    case symbol_kind::external:
    case symbol_kind::do_end:
        break;
    default:
        report_name(msg::redeclare_label, sym);
        return true;
    }
    ins_.reference = sym;
    ins_.offset = value;
    return true;
}

// The end of a DO loop. A known address is checked against the other
// loops' ends at once; a name not yet defined is checked when it is.
bool module_parser::do_target() {
    auto constant_end = [&](std::int32_t value) {
        if (!address_in_range(value)) return;
        if (!ctx_.do_addresses.insert(value)) report(ctx_, msg::multiple_dos, std::to_string(value));
        ins_.pending_address = value;
    };
    std::optional<symbol_id> name;
    std::int32_t value = 0;
    if (!target_operand(name, value)) return false;
    if (!name) {
        constant_end(value);
        return true;
    }
    const symbol_id sym = *name;
    symbol& s = ctx_.symbols[sym];
    switch (s.kind) {
    case symbol_kind::label:
        constant_end(static_cast<std::int32_t>(static_cast<std::uint32_t>(s.value) + static_cast<std::uint32_t>(value)));
        return true;
    case symbol_kind::fresh:
    case symbol_kind::code_reference:
        s.kind = symbol_kind::do_end;
        break;
    case symbol_kind::do_end:
        report_name(msg::multiple_dos, sym);
        return true;
    case symbol_kind::external:
        report(ctx_, msg::external_do_label);
        return true;
    default:
        report_name(msg::redeclare_label, sym);
        return true;
    }
    ins_.reference = sym;
    ins_.offset = value;
    return true;
}

bool module_parser::symbol_operand(std::int32_t& value, bool& is_constant, bool fourteen_bit) {
    const int form = cur_.cls;
    value = 0;
    is_constant = false;
    advance();
    const std::optional<symbol_id> name = name_operand(msg::illegal_operand);
    if (!name) return false;
    const symbol_id sym = *name;
    std::int32_t off = 0;
    if (form != kw_page && !offset(off)) return false;
    const symbol& s = ctx_.symbols[sym];
    switch (form) {
    case '%':
        switch (s.kind) {
        case symbol_kind::variable: {
            std::int64_t length = static_cast<std::int64_t>(s.size) + off;
            if (length < 0 || (fourteen_bit && length >= 16384)) report(ctx_, msg::illegal_length);
            value = static_cast<std::int32_t>(length);
            is_constant = true;
            return true;
        }
        case symbol_kind::port:
            is_constant = true;
            return true;
        case symbol_kind::external:
            ins_.length = true;
            break;
        default:
            report(ctx_, msg::illegal_length_usage);
            return true;
        }
        break;
    case '~':
        ins_.b_reference = true;
        break;
    case kw_page:
        if (!ctx_.segmented) {
            report(ctx_, msg::segment_not_segmented);
            return true;
        }
        ins_.page = true;
        break;
    default:
        break;
    }
    ins_.reference = sym;
    ins_.offset = off;
    return true;
}

}  // namespace kcore
