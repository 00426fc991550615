/*
 * Parses one module from the scanner's tokens: optional page and segment declarations, the module
 * header, then statements until the module or the input ends. It works on a current token and at
 * most one token of lookahead, which peek fills and take_ahead makes current. A construct that
 * fails is skipped by recover up to its ";", while a good one goes through finish_statement, which
 * emits, closes the statement and only then reads on. Symbols, the location and the segment names
 * are shared through the context.
 */
#include "kcore/module_parser.hpp"

#include "kcore/report.hpp"
#include "kcore/messages.hpp"

namespace kcore {

module_parser::module_parser(assembler_context& ctx, scanner& source) : ctx_(ctx), source_(source) {
    slot_texts_.reserve(16);
}

void module_parser::take_ahead() {
    // Swapped, so the old current token becomes the buffer that the next peek fills.
    std::swap(cur_, ahead_);
    have_ahead_ = false;
}

// The reference is to ahead_, whose content changes once the token is taken; callers copy the
// class out or compare it before they advance.
const token& module_parser::peek() {
    if (!have_ahead_) {
        source_.next(ahead_);
        have_ahead_ = true;
    }
    return ahead_;
}

void module_parser::report_token(msg id) { report(ctx_, id, cur_.text); }

void module_parser::report_name(msg id, symbol_id sym) { report(ctx_, id, ctx_.symbols[sym].name); }

// Error recovery: everything up to and including the next ";" is dropped.
// A statement cut off by the end of the input keeps its report, so the
// missing ".ENDMOD" is not reported on top of it.
void module_parser::recover() {
    while (!is(tok_end) && !is(';')) advance();
    if (!is(';')) return;
    end_statement(ctx_);
    advance();
}

// At the ";" of a statement; an instruction is emitted before the parser
// looks past it, so its reports name the line of the ";".
void module_parser::finish_statement(const std::optional<instruction_state>& instruction) {
    // An instruction without its ";" is reported and dropped, not emitted.
    if (!is(';')) {
        error(msg::expecting_semicolon);
        recover();
        return;
    }
    if (instruction) emit_instruction(ctx_, *instruction, cur_.text);
    end_statement(ctx_);
    advance();
}

void module_parser::parse_module() {
    advance();
    prelude();
    while (!module_ended_) {
        if (is(tok_end)) {
            // The input ended before ".ENDMOD;".
            error(msg::illegal_lhs);
            return;
        }
        statement();
    }
    // Whatever follows the end of the module gets a single report and is then read to the end of
    // the input.
    if (!is(tok_end)) {
        error(msg::expecting_module);
        while (!is(tok_end)) advance();
    }
}

// [".PAGE;"] [segment declarations] ".MODULE ...;"
void module_parser::prelude() {
    // Counts both kinds of segment declaration together: a third one, whichever its kind, leaves
    // the loop and is reported as a missing module header.
    int declarations = 0;
    bool page_allowed = true;
    while (is('.')) {
        // Copied before the advances below: the first moves onto the keyword, the second past it.
        int next = peek().cls;
        if (next == kw_page && page_allowed) {
            advance();
            advance();
            page_allowed = false;
            statements_required_ = true;
            ctx_.segmented = true;
            finish_statement();
            continue;
        }
        if ((next == kw_dmseg || next == kw_pmseg) && declarations < 2) {
            advance();
            advance();
            page_allowed = false;
            statements_required_ = true;
            ++declarations;
            if (segment_declaration(next == kw_pmseg))
                finish_statement();
            else
                recover();
            continue;
        }
        if (next == kw_module) {
            advance();
            advance();
            header();
            return;
        }
        advance();
        break;
    }
    // Anything before the header is not part of a module.
    error(msg::expecting_module);
    // Skips to the next ".MODULE" and parses it as the header, so stray text before it costs one
    // report and not the whole module.
    while (!is(tok_end)) {
        if (is('.') && peek().cls == kw_module) {
            advance();
            advance();
            end_statement(ctx_);
            header();
            return;
        }
        advance();
    }
}

// A segment name after "SEG=", ".DMSEG" or ".PMSEG".
bool module_parser::segment_name(std::string& name) {
    if (!is(tok_symbol)) {
        error(msg::expecting_identifier);
        return false;
    }
    symbol& s = ctx_.symbols[cur_.sym];
    // The first use of a new name makes it a segment. A name of another kind is reported but still
    // taken, and the caller sees success.
    if (s.kind == symbol_kind::fresh)
        s.kind = symbol_kind::segment;
    else if (s.kind != symbol_kind::segment)
        report_name(msg::expecting_segment_name, cur_.sym);
    name = s.name;
    advance();
    return true;
}

bool module_parser::segment_declaration(bool program_memory) {
    return segment_name(program_memory ? ctx_.pm_segment : ctx_.dm_segment);
}

// "=" behind a qualifier keyword, the current token.
bool module_parser::qualifier_equals() {
    advance();
    if (!is('=')) {
        error(msg::expecting_equals);
        return false;
    }
    advance();
    return true;
}

bool module_parser::module_qualifiers(module_header& h, std::string& segment) {
    while (is('/')) {
        advance();
        switch (cur_.cls) {
        case kw_rom:
        case kw_ram:
            // When both are given, the later of /ROM and /RAM wins.
            h.rom = is(kw_rom);
            advance();
            break;
        case kw_static:
            // The same check stands under /ABS, so the clash is reported in either order; both
            // settings stay in the header.
            if (h.abs_address) report(ctx_, msg::absolute_overrides_static);
            h.is_static = true;
            advance();
            break;
        case kw_abs:
        case kw_boot: {
            const bool boot = is(kw_boot);
            if (!qualifier_equals()) return false;
            std::int32_t value = 0;
            if (!expression(value, msg::expecting_constant)) return false;
            if (boot) {
                // Each /BOOT adds one bit, so pages 0 and 3 together add 1 | 8 = 9. A page outside
                // 0 to 7 is reported and adds nothing, but the qualifiers after it are still read.
                if (value >= 0 && value <= 7)
                    h.boot_pages = static_cast<std::uint8_t>(h.boot_pages | (1u << value));
                else
                    report(ctx_, msg::boot_page_range);
            } else {
                if (h.is_static) report(ctx_, msg::absolute_overrides_static);
                h.abs_address = value;
            }
            break;
        }
        case kw_seg:
            if (!qualifier_equals() || !segment_name(segment)) return false;
            break;
        default:
            error(msg::expecting_module_qualifier);
            return false;
        }
    }
    return true;
}

void module_parser::header() {
    module_header h;
    std::string segment;
    if (!module_qualifiers(h, segment)) {
        recover();
        return;
    }
    const std::optional<symbol_id> name = name_operand(msg::expecting_identifier);
    if (!name) {
        recover();
        return;
    }
    // Checked ahead of finish_statement's own test, so that a header without its ";" neither turns
    // the symbol into a module nor reaches the writer.
    if (!is(';')) {
        error(msg::expecting_semicolon);
        recover();
        return;
    }
    symbol& module = ctx_.symbols[*name];
    module.kind = symbol_kind::module;
    module.value = h.abs_address.value_or(0);
    h.name = module.name;
    h.segment = segment;
    // In a segmented module, as ".PAGE" makes it, the object's segment is the ".PMSEG" name;
    // otherwise it is the one from /SEG=.
    h.object_segment = ctx_.segmented ? ctx_.pm_segment : segment;
    ctx_.writer.module_headers(h);
    finish_statement();
}

void module_parser::statement() {
    bool first = !had_statement_;
    had_statement_ = true;
    if (is('.')) {
        if (first && statements_required_ && peek().cls == kw_endmod) {
            // A segmented module needs a statement; the module still ends here.
            advance();
            error(msg::illegal_lhs);
            module_ended_ = true;
            recover();
            return;
        }
        advance();
        // When directive leaves this empty, finish_statement emits nothing and only closes the
        // statement.
        std::optional<instruction_state> instruction;
        if (directive(instruction))
            finish_statement(instruction);
        else
            recover();
        return;
    }
    if (is(tok_symbol)) {
        // Kept before advance replaces the current token with the one that should be ":".
        symbol_id sym = cur_.sym;
        advance();
        if (!is(':')) {
            error(msg::expecting_colon);
            recover();
            return;
        }
        // A label takes no ";" and counts as a statement of its own, so several labels may stand
        // before one instruction and share its location.
        define_label(sym);
        advance();
        return;
    }
    if (const std::optional<instruction_state> instruction = instruction_statement())
        finish_statement(instruction);
    else
        recover();
}

void module_parser::define_label(symbol_id sym) {
    symbol& s = ctx_.symbols[sym];
    switch (s.kind) {
    case symbol_kind::fresh:
    case symbol_kind::code_reference:
    case symbol_kind::external:
    case symbol_kind::do_end: {
        // Read before the kind is overwritten; only a label that was awaited as a loop's end
        // enters its address in do_addresses, and a refused address is reported.
        bool was_do_end = s.kind == symbol_kind::do_end;
        s.kind = symbol_kind::label;
        s.value = ctx_.location;
        ctx_.writer.label(s.name, ctx_.location);
        if (was_do_end && !ctx_.do_addresses.insert(ctx_.location)) report_name(msg::multiple_dos, sym);
        break;
    }
    default:
        // The symbol keeps its earlier kind and value, and no label is written.
        report_name(msg::redeclare_label, sym);
        break;
    }
}

}  // namespace kcore
