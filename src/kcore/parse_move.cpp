// Statements made of parts: assignments to a register (computations, moves,
// loads and reads), memory and I/O writes, and their multifunction
// combinations joined by ",".

#include "kcore/instruction_parser.hpp"
#include "kcore/messages.hpp"

namespace kcore {

namespace {

bool is_index_token(const token& t) { return t.cls == kw_lower_index || t.cls == kw_upper_index; }

bool is_computation(const multifunction_part& part) {
    return !std::holds_alternative<memory_transfer>(part) && !std::holds_alternative<register_move>(part);
}

}  // namespace

// part ["," part]...: a statement that stands alone, or the parts of one
// multifunction word.
instruction_parser::parsed instruction_parser::parts_statement() {
    std::optional<piece> first = part(false);
    if (!first) return std::nullopt;
    if (auto* alone = std::get_if<decoded_instruction>(&*first)) return *alone;
    multifunction statement;
    // The parts' storage of the last multifunction statement, kept by the
    // module parser.
    statement.parts = std::move(p_.spare_parts_);
    statement.parts.clear();
    statement.parts.push_back(std::get<multifunction_part>(*first));
    while (is(',')) {
        // No combination has more than three parts.
        if (statement.parts.size() == 3) return fail(msg::illegal_multifunction);
        advance();
        ++part_;
        note(operand_slot::statement);
        bool computation_seen = false;
        std::size_t reads = 0;
        memory_space read_space = memory_space::dm;
        for (const multifunction_part& p : statement.parts) {
            if (is_computation(p)) computation_seen = true;
            if (const auto* t = std::get_if<memory_transfer>(&p); t && !t->write) {
                ++reads;
                read_space = t->space;
            }
        }
        after_transfer_ = !computation_seen;
        missing_read_.reset();
        if (part_ == 2 && computation_seen && reads == 1)
            missing_read_ = read_space == memory_space::dm ? memory_space::pm : memory_space::dm;
        std::optional<piece> next = part(false);
        if (!next) return std::nullopt;
        const auto* p = std::get_if<multifunction_part>(&*next);
        if (!p) return fail(msg::illegal_multifunction);
        statement.parts.push_back(*p);
    }
    return statement;
}

// One part, by its first token: a destination register, or DM, PM or IO of
// a write. conditional: the part follows "IF cond" and must compute.
std::optional<instruction_parser::piece> instruction_parser::part(bool conditional) {
    switch (cur().cls) {
    case kw_dm:
    case kw_pm:
    case kw_io:
        if (conditional) return fail(msg::illegal_lhs);
        return write_part();
    case kw_sr:
        advance();
        if (!expect('=', msg::expecting_equals)) return std::nullopt;
        return shift_rhs();
    default: break;
    }
    const std::optional<dsp_register> destination = register_of(cur());
    if (!destination) return fail(msg::illegal_lhs);
    if (conditional) {
        switch (*destination) {
        case dsp_register::ar:
        case dsp_register::af:
        case dsp_register::none:
        case dsp_register::mr:
        case dsp_register::mf:
        case dsp_register::se:
        case dsp_register::sb: break;
        default: return fail(msg::illegal_lhs);
        }
    }
    note(operand_slot::destination);
    note(operand_slot::data_register);
    advance();
    if (!expect('=', msg::expecting_equals)) return std::nullopt;
    switch (*destination) {
    case dsp_register::ar: return alu_rhs(*destination, !conditional);
    case dsp_register::af:
    case dsp_register::none: return alu_rhs(*destination, false);
    case dsp_register::mr:
    case dsp_register::mf: return mac_rhs(*destination);
    case dsp_register::se:
        if (is(kw_exp)) return exp_rhs(false);
        if (conditional || (after_transfer_ && !is(kw_dm) && !is(kw_pm))) return fail(msg::expecting_exp);
        break;
    case dsp_register::sb:
        if (is(kw_expadj)) return exp_rhs(true);
        if (conditional || (after_transfer_ && !is(kw_dm) && !is(kw_pm))) return fail(msg::expecting_expadj);
        break;
    default: break;
    }
    return register_rhs(*destination);
}

// The right-hand side of "register =" other than a computation: a move, a
// load, a direct, indexed or I/O read.
std::optional<instruction_parser::piece> instruction_parser::register_rhs(dsp_register destination) {
    if (missing_read_) {
        const bool dm = *missing_read_ == memory_space::dm;
        if (!is(dm ? kw_dm : kw_pm)) return fail(dm ? msg::expecting_dm : msg::expecting_pm);
    }
    const bool fourteen_bit = !is_data_register(destination);
    switch (cur().cls) {
    case kw_dm:
    case kw_pm: {
        const memory_space space = is(kw_dm) ? memory_space::dm : memory_space::pm;
        dm_operand operand;
        if (!memory_operand(space, operand)) return std::nullopt;
        if (operand.indexed)
            return multifunction_part{memory_transfer{space, false, destination, operand.index, operand.modify}};
        return decoded_instruction{direct_memory{false, destination, operand.address}};
    }
    case kw_io: {
        advance();
        io_access read{false, destination, {}};
        if (!io_address(read.address)) return std::nullopt;
        return decoded_instruction{read};
    }
    case '~':
        if (!fourteen_bit) return fail(msg::illegal_rhs);
        break;
    default: break;
    }
    if (const std::optional<dsp_register> source = register_of(cur())) {
        note(operand_slot::source);
        advance();
        return multifunction_part{register_move{destination, *source}};
    }
    note(operand_slot::value);
    load_immediate load{destination, {}};
    if (!data_operand(fourteen_bit, load.data)) return std::nullopt;
    return decoded_instruction{load};
}

// Immediate data: an expression, or one of the symbol forms.
bool instruction_parser::data_operand(bool fourteen_bit, value_operand& out) {
    if (is('^') || is('%') || is('~') || is(kw_page)) return p_.symbol_operand(fourteen_bit, out);
    return p_.expression(out.value, msg::illegal_rhs);
}

// A direct data address: a constant expression, or a name with an offset
// that the word refers to, whatever the name's kind.
bool instruction_parser::direct_address(value_operand& out) {
    note(operand_slot::value);
    if (is(tok_symbol)) {
        const symbol_id sym = cur().sym;
        advance();
        const std::optional<std::int32_t> off = p_.offset();
        if (!off) return false;
        out.reference = operand_reference{sym, *off, false, false, false};
        return true;
    }
    return p_.expression(out.value, msg::illegal_address_operand);
}

// "(" I "," M ")" or, for DM, "(" address ")", after DM or PM.
bool instruction_parser::memory_operand(memory_space space, dm_operand& out) {
    note(operand_slot::statement);
    advance();
    if (!expect('(', msg::expecting_open_paren)) return false;
    const std::optional<dsp_register> index = register_of(cur());
    if (space == memory_space::pm || is_index_token(cur())) {
        if (!index) {
            fail(space == memory_space::pm ? msg::expecting_i4_i7 : msg::expecting_index_register);
            return false;
        }
        out.indexed = true;
        out.index = *index;
        note(operand_slot::index);
        advance();
        if (!expect(',', msg::expecting_comma)) return false;
        const bool upper = space == memory_space::pm || cur().cls == kw_upper_index;
        const std::optional<dsp_register> modify = register_operand(
            operand_slot::modify, upper || register_group(*index) == 2 ? msg::expecting_m4_m7 : msg::expecting_m0_m3);
        if (!modify) return false;
        out.modify = *modify;
    } else {
        if (index) {
            fail(msg::expecting_index_register);
            return false;
        }
        if (!direct_address(out.address)) return false;
    }
    return expect(')', msg::expecting_paren);
}

// "(" address ")" after IO: a constant with an offset; a name is no port
// address (the encoder says so).
bool instruction_parser::io_address(value_operand& out) {
    if (!expect('(', msg::expecting_open_paren)) return false;
    if (!direct_address(out)) return false;
    return expect(')', msg::expecting_paren);
}

// DM(I, M) = dreg or data, DM(address) = reg, PM(I, M) = dreg, IO(address) = dreg.
std::optional<instruction_parser::piece> instruction_parser::write_part() {
    if (is(kw_io)) {
        advance();
        io_access write{true, dsp_register::ax0, {}};
        if (!io_address(write.address)) return std::nullopt;
        if (!expect('=', msg::expecting_equals)) return std::nullopt;
        const std::optional<dsp_register> data = register_operand(operand_slot::data_register, msg::expecting_dreg);
        if (!data) return std::nullopt;
        write.data = *data;
        return decoded_instruction{write};
    }
    const memory_space space = is(kw_dm) ? memory_space::dm : memory_space::pm;
    dm_operand operand;
    if (!memory_operand(space, operand)) return std::nullopt;
    if (!expect('=', msg::expecting_equals)) return std::nullopt;
    const std::optional<dsp_register> data = register_of(cur());
    if (data) {
        note(operand_slot::data_register);
        advance();
        if (operand.indexed)
            return multifunction_part{memory_transfer{space, true, *data, operand.index, operand.modify}};
        return decoded_instruction{direct_memory{true, *data, operand.address}};
    }
    if (!operand.indexed || space == memory_space::pm) return fail(msg::illegal_rhs);
    note(operand_slot::value);
    store_immediate store{operand.index, operand.modify, {}};
    if (!data_operand(false, store.data)) return std::nullopt;
    return decoded_instruction{store};
}

}  // namespace kcore
