#include "kcore/report.hpp"
#include "kcore/messages.hpp"
#include "kcore/module_parser.hpp"

namespace kcore {

// An offset written directly behind a name: "table+2", "table-1", "table(3)".
std::optional<std::int32_t> module_parser::offset() {
    std::int32_t value = 0;
    if (is('+'))
        advance();
    else if (!is('-') && !is('(') && !is(tok_constant))
        return value;
    if (!expression(value, msg::expecting_constant)) return std::nullopt;
    return value;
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
bool module_parser::target_operand(target& t) {
    if (is(tok_constant)) return expression(t.value, msg::illegal_address_operand);
    t.name = name_operand(msg::illegal_address_operand);
    if (!t.name) return false;
    const std::optional<std::int32_t> off = offset();
    if (!off) return false;
    t.value = *off;
    return true;
}

namespace {

// The operand the word refers to: the name and its offset.
value_operand reference_to(symbol_id sym, std::int32_t offset) {
    value_operand operand;
    operand.reference = operand_reference{sym, offset, false, false, false};
    return operand;
}

// A constant operand; an address out of range was reported and stands as 0.
value_operand constant_operand(std::int32_t value) {
    value_operand operand;
    operand.value = value;
    return operand;
}

}  // namespace

// A JUMP or CALL target: a constant address, or a name with an optional
// offset that the word refers to. After a report of the name's kind the
// operand is left empty.
bool module_parser::code_target(value_operand& out) {
    target t;
    if (!target_operand(t)) return false;
    if (!t.name) {
        out = constant_operand(address_in_range(t.value) ? t.value : 0);
        return true;
    }
    const symbol_id sym = *t.name;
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
    out = reference_to(sym, t.value);
    return true;
}

// The end of a DO loop. A known address is checked against the other
// loops' ends at once; a name not yet defined is checked when it is.
bool module_parser::do_target(value_operand& out) {
    auto constant_end = [&](std::int32_t value) {
        if (!address_in_range(value)) return value_operand{};
        if (!ctx_.do_addresses.insert(value)) report(ctx_, msg::multiple_dos, std::to_string(value));
        if (ctx_.opts.style == vsx::diagnostics_style::gnu)
            ctx_.do_sites.try_emplace(value, assembler_context::site{ctx_.position.file_name, ctx_.position.reported_line()});
        return constant_operand(value);
    };
    target t;
    if (!target_operand(t)) return false;
    if (!t.name) {
        out = constant_end(t.value);
        return true;
    }
    const symbol_id sym = *t.name;
    symbol& s = ctx_.symbols[sym];
    switch (s.kind) {
    case symbol_kind::label:
        out = constant_end(
            static_cast<std::int32_t>(static_cast<std::uint32_t>(s.value) + static_cast<std::uint32_t>(t.value)));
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
    out = reference_to(sym, t.value);
    return true;
}

bool module_parser::symbol_operand(bool fourteen_bit, value_operand& out) {
    const int form = cur_.cls;
    advance();
    const std::optional<symbol_id> name = name_operand(msg::illegal_operand);
    if (!name) return false;
    const symbol_id sym = *name;
    std::int32_t off = 0;
    if (form != kw_page) {
        const std::optional<std::int32_t> written = offset();
        if (!written) return false;
        off = *written;
    }
    const symbol& s = ctx_.symbols[sym];
    out = reference_to(sym, off);
    operand_reference& reference = *out.reference;
    switch (form) {
    case '%':
        switch (s.kind) {
        case symbol_kind::variable: {
            std::int64_t length = static_cast<std::int64_t>(s.size) + off;
            if (length < 0 || (fourteen_bit && length >= 16384)) report(ctx_, msg::illegal_length);
            out = constant_operand(static_cast<std::int32_t>(length));
            return true;
        }
        case symbol_kind::port:
            out = constant_operand(0);
            return true;
        case symbol_kind::external:
            reference.length = true;
            break;
        default:
            report(ctx_, msg::illegal_length_usage);
            out = value_operand{};
            return true;
        }
        break;
    case '~':
        reference.b_reference = true;
        break;
    case kw_page:
        if (!ctx_.segmented) {
            report(ctx_, msg::segment_not_segmented);
            out = value_operand{};
            return true;
        }
        reference.page = true;
        break;
    default:
        break;
    }
    return true;
}

}  // namespace kcore
