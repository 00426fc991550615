/*
 * Parses the directive statements of a module and turns them into symbol-table changes, listing
 * settings and object-file records. directive() is entered with the keyword as the current token
 * and picks a handler, which consumes its tokens from left to right. The handlers share the
 * current token cur_ and the assembler context with its symbols, options and writer. A list record
 * is opened in the writer, filled entry by entry and closed again on the error paths too. A syntax
 * error ends a handler with false, while a conflict over a name is only reported and the list goes
 * on.
 */
#include "kcore/field_range.hpp"
#include "kcore/report.hpp"
#include "kcore/listing.hpp"
#include "kcore/messages.hpp"
#include "kcore/module_parser.hpp"

namespace kcore {

// The statement after its ".": false after a reported error. SETDATA is an
// instruction and is emitted at its ";".
bool module_parser::directive(std::optional<instruction_state>& instruction) {
    switch (cur_.cls) {
    case kw_var:
        return var_directive();
    case kw_port:
        return port_directive();
    case kw_global:
    case kw_entry:
        return name_list_directive(cur_.cls);
    case kw_external:
        return external_directive();
    case kw_init:
    case kw_init24:
        return init_directive(is(kw_init24));
    case kw_newpage:
        if (ctx_.lister) ctx_.lister->new_page();
        advance();
        return true;
    case kw_pagelength:
    case kw_pagewidth:
    case kw_leftmargin:
    case kw_indent:
        return listing_control();
    case kw_setdata: {
        advance();
        std::int32_t value = 0;
        if (!expression(value, msg::expecting_constant)) return false;
        // The warning has to come before the mask below, which drops the high bits: 0x1234567
        // becomes 0x234567, and -1 becomes 0xFFFFFF.
        warn_if_cut(value, word_field_bits);
        instruction = instruction_state{};
        instruction->encoded.word = static_cast<std::uint32_t>(value) & 0xFFFFFFu;
        return true;
    }
    case kw_endmod:
        advance();
        module_ended_ = true;
        return true;
    default:
        error(msg::illegal_lhs);
        return false;
    }
}

bool module_parser::listing_control() {
    // Saved because advance() replaces cur_ with the number, whose value then goes to the setting
    // this keyword selects.
    int which = cur_.cls;
    advance();
    if (!is(tok_constant)) {
        error(msg::expecting_constant);
        return false;
    }
    listing_settings& settings = ctx_.listing_controls;
    if (which == kw_pagelength) settings.page_length = cur_.value;
    if (which == kw_pagewidth) settings.page_width = cur_.value;
    if (which == kw_leftmargin) settings.left_margin = cur_.value;
    if (which == kw_indent) settings.indent = cur_.value;
    advance();
    return true;
}

// p becomes the smallest power of two not below size, at most 65536 after 16 doublings. The base
// must be a multiple of p: size 5 gives p = 8, so address 16 passes and 20 is reported. Unless the
// 5601 or 5611 class is chosen, a size that is itself a power of two needs twice that alignment:
// size 8 at address 8 passes the first test and fails the second, while address 16 passes both.
void module_parser::circular_base_check(std::int32_t address, std::int32_t size) {
    std::int64_t p = 1;
    for (int doublings = 0; p < size && doublings < 16; ++doublings) p *= 2;
    if (address % p != 0) report(ctx_, msg::circular_base);
    if (!ctx_.opts.class_5601 && !ctx_.opts.class_5611 && size == p && address % (2 * p) != 0)
        report(ctx_, msg::circular_base_5630);
}

bool module_parser::var_directive() {
    advance();
    variables_header h;
    bool has_segment = false;
    // Qualifiers may come in any order, and a repeated one overrides the earlier choice. Each case
    // must leave cur_ just past its qualifier, since the loop looks for the next slash there.
    while (is('/')) {
        advance();
        switch (cur_.cls) {
        case kw_rom:
        case kw_ram:
            // is() looks at the current token, so the choice is stored before advance() moves on.
            h.rom = is(kw_rom);
            advance();
            break;
        case kw_pm:
        case kw_dm:
            h.program_memory = is(kw_pm);
            advance();
            break;
        case kw_circ:
            h.circular = true;
            advance();
            break;
        case kw_static:
            h.is_static = true;
            advance();
            break;
        case kw_abs: {
            if (!qualifier_equals()) return false;
            std::int32_t value = 0;
            if (!expression(value, msg::expecting_constant)) return false;
            h.abs_address = value;
            break;
        }
        case kw_seg:
            if (!qualifier_equals() || !segment_name(h.segment)) return false;
            has_segment = true;
            break;
        default:
            error(msg::expecting_var_qualifier);
            return false;
        }
    }
    // The default segment depends on the memory space, so it can only be picked after the whole
    // qualifier list is read. An explicit segment qualifier wins over it.
    const std::string& default_segment = h.program_memory ? ctx_.pm_segment : ctx_.dm_segment;
    if (has_segment) {
        h.form = segment_form::qualifier;
    } else if (!default_segment.empty()) {
        h.form = segment_form::default_segment;
        h.segment = default_segment;
    }
    h.wide_address = ctx_.segmented;
    // From here on each way out has to call variables_end(), or the record stays open. Errors in
    // the qualifiers return earlier, before anything is written.
    ctx_.writer.variables_begin(h);

    while (true) {
        if (!is(tok_symbol)) {
            error(msg::expecting_identifier);
            ctx_.writer.variables_end();
            return false;
        }
        symbol_id sym = cur_.sym;
        advance();
        // A name without brackets takes one location: in "a, b[10]" the sizes are 1 and 10.
        std::int32_t size = 1;
        if (is('[')) {
            advance();
            if (!expression(size, msg::expecting_constant)) {
                ctx_.writer.variables_end();
                return false;
            }
            if (!is(']')) {
                error(msg::expecting_bracket);
                ctx_.writer.variables_end();
                return false;
            }
            advance();
        }
        // A size its field cannot hold is refused, never written cut.
        const bool size_fits = expression_exact_ && fits_field(size, size_field_bits);
        if (!size_fits) report(ctx_, msg::buffer_size_too_large);
        symbol& s = ctx_.symbols[sym];
        // After the report the symbol is made fresh again, so the declaration below still takes
        // effect and the same name does not draw a second message for redeclaration.
        if (s.kind == symbol_kind::external) {
            report(ctx_, msg::external_conflicts_var);
            s.kind = symbol_kind::fresh;
        }
        if (s.kind != symbol_kind::fresh) {
            report_name(msg::redeclare_buffer, sym);
        } else {
            if (h.circular && h.abs_address) circular_base_check(*h.abs_address, size);
            // The symbol becomes a variable even when its size was refused and no entry is
            // written, so a second declaration of the name is still caught.
            s.kind = symbol_kind::variable;
            s.size = size;
            if (size_fits) ctx_.writer.variable_entry(s.name, size);
        }
        if (!is(',')) break;
        advance();
    }
    ctx_.writer.variables_end();
    return true;
}

bool module_parser::port_directive() {
    advance();
    ctx_.writer.ports_begin();
    while (true) {
        if (!is(tok_symbol)) {
            error(msg::expecting_identifier);
            ctx_.writer.ports_end();
            return false;
        }
        symbol& s = ctx_.symbols[cur_.sym];
        // Only a fresh name can become a port. Unlike in var_directive(), an external one is
        // reported as a redeclaration and keeps its kind.
        if (s.kind == symbol_kind::fresh) {
            s.kind = symbol_kind::port;
            ctx_.writer.port_entry(s.name);
        } else {
            report_name(msg::redeclare_port, cur_.sym);
        }
        advance();
        if (!is(',')) break;
        advance();
    }
    ctx_.writer.ports_end();
    return true;
}

// ".GLOBAL" and ".ENTRY" write their names unchecked.
bool module_parser::name_list_directive(int kind) {
    advance();
    bool global = kind == kw_global;
    global ? ctx_.writer.globals_begin() : ctx_.writer.entries_begin();
    // Errors leave through break rather than return, so that the matching end call below closes
    // the record on both paths.
    bool ok = true;
    while (true) {
        if (!is(tok_symbol)) {
            error(msg::expecting_identifier);
            ok = false;
            break;
        }
        const std::string_view name = ctx_.symbols[cur_.sym].name;
        global ? ctx_.writer.global_entry(name) : ctx_.writer.entry_entry(name);
        advance();
        if (!is(',')) break;
        advance();
    }
    global ? ctx_.writer.globals_end() : ctx_.writer.entries_end();
    return ok;
}

bool module_parser::external_directive() {
    advance();
    while (true) {
        if (!is(tok_symbol)) {
            error(msg::expecting_identifier);
            return false;
        }
        symbol& s = ctx_.symbols[cur_.sym];
        // A name that so far was fresh or only a code reference becomes external. One that is
        // already external or a label is accepted silently and keeps its kind. The remaining kinds
        // are reported, also without a change, and the list continues.
        switch (s.kind) {
        case symbol_kind::fresh:
        case symbol_kind::code_reference:
            s.kind = symbol_kind::external;
            break;
        case symbol_kind::variable:
            report(ctx_, msg::illegal_external);
            break;
        case symbol_kind::do_end:
            report(ctx_, msg::external_do_label);
            break;
        case symbol_kind::external:
        case symbol_kind::label:
            break;
        default:
            report_name(msg::redeclare_external, cur_.sym);
            break;
        }
        advance();
        if (!is(',')) break;
        advance();
    }
    return true;
}

// --warn-truncation: a constant its field holds only cut.
void module_parser::warn_if_cut(std::int32_t value, unsigned bits) {
    // Both tests are needed: the 32-bit value may fit its field although the expression that gave
    // it was not exact.
    if (ctx_.opts.warn_truncation && (!expression_exact_ || !fits_field(value, bits)))
        report(ctx_, msg::constant_truncated);
}

bool module_parser::init_directive(bool wide) {
    advance();
    const std::optional<symbol_id> name = name_operand(msg::expecting_identifier);
    if (!name) return false;
    const symbol_id sym = *name;
    std::int32_t index = 0;
    if (is('[')) {
        advance();
        if (!expression(index, msg::expecting_constant)) return false;
        if (!is(']')) {
            error(msg::expecting_bracket);
            return false;
        }
        advance();
        // A bad index is replaced by 0 after its report, so that the record can still be opened
        // and the values after the colon are checked as well.
        if (index < 0) {
            report(ctx_, msg::illegal_offset);
            index = 0;
        } else if (!expression_exact_ || !fits_field(index, size_field_bits)) {
            report(ctx_, msg::init_index_too_large);
            index = 0;
        }
    }
    ctx_.writer.init_begin(wide ? init_kind::init24 : init_kind::init, ctx_.symbols[sym].name, index);
    // ok ends up as the result of the last value read. A comma calls for another value, so a
    // trailing comma is an error, and init_end() runs whatever the outcome.
    bool ok = is(':');
    if (!ok) {
        error(msg::expecting_colon);
    } else {
        advance();
        while ((ok = init_value()) && is(',')) advance();
    }
    ctx_.writer.init_end();
    return ok;
}

bool module_parser::init_value() {
    object_writer& w = ctx_.writer;
    // Kept because advance() changes cur_, while the choice of reference kind and the second
    // switch still need the token that began the value.
    const int form = cur_.cls;
    switch (form) {
    case tok_string:
        w.init_string(cur_.text);
        advance();
        return true;
    case tok_file_name:
        w.init_file(cur_.file);
        advance();
        return true;
    case kw_page:
        advance();
        if (!is(tok_symbol)) {
            error(msg::illegal_init_value);
            return false;
        }
        // Only a report: the page reference is still written and parsing goes on.
        if (!ctx_.segmented) report(ctx_, msg::segment_not_segmented);
        w.init_page(ctx_.symbols[cur_.sym].name);
        advance();
        return true;
    case '%':
    case '^':
    case '~': {
        // "^" and "~" before anything but a name start an expression.
        if (form != '%' && peek().cls != tok_symbol) break;
        advance();
        const std::optional<symbol_id> name = name_operand(msg::illegal_init_value);
        if (!name) return false;
        const symbol_id sym = *name;
        // An empty result means the offset could not be read, which is different from an offset of
        // 0.
        const std::optional<std::int32_t> off = offset();
        if (!off) return false;
        const init_reference_kind kind = form == '^'   ? init_reference_kind::pointer
                                         : form == '%' ? init_reference_kind::length
                                                       : init_reference_kind::b_reference;
        w.init_reference(kind, ctx_.symbols[sym].name, *off);
        return true;
    }
    default:
        break;
    }
    // Reached by tokens that the first switch did not finish. "^" and "~" appear in both: before a
    // name they make a reference above, otherwise they begin a constant expression here. "%" has
    // no such second meaning.
    switch (form) {
    case tok_constant:
    case '(':
    case '-':
    case '~':
    case '^': {
        std::int32_t value = 0;
        if (!expression(value, msg::illegal_init_value)) return false;
        warn_if_cut(value, word_field_bits);
        w.init_constant(value);
        return true;
    }
    default:
        error(msg::illegal_init_value);
        return false;
    }
}

}  // namespace kcore
