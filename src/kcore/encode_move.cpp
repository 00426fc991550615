// Data moves, immediate loads, memory and I/O accesses, and the multifunction
// combinations of one computation with one or two transfers.

#include <array>
#include <type_traits>
#include <utility>

#include "kcore/encoder_parts.hpp"

namespace kcore {

namespace encoder_parts {

namespace {

// Refuses the statement with the message; false, as a refused statement gives.
bool refuse(statement_report& report, msg message, operand_slot slot = operand_slot::statement) {
    report.reject(message, slot);
    return false;
}

// The data address generator fields of an index and modify register pair.
struct dag_fields {
    unsigned g = 0;  // 1 for the second generator, I4-I7 with M4-M7
    unsigned i = 0;
    unsigned m = 0;
};

bool is_index_register(dsp_register r) {
    const unsigned group = register_group(r);
    return is_coded_register(r) && (group == 1 || group == 2) && register_number(r) < 4;
}

bool is_modify_register(dsp_register r, unsigned group) {
    return is_coded_register(r) && register_group(r) == group && register_number(r) >= 4 &&
           register_number(r) < 8;
}

dag_fields dag_of(dsp_register index, dsp_register modify) {
    return {register_group(index) == 2 ? 1u : 0u, register_number(index) & 3u, register_number(modify) & 3u};
}

// DM(I, M) and MODIFY (I, M): either generator, I and M of the same one.
std::optional<dag_fields> dm_pair(dsp_register index, dsp_register modify, statement_report& report) {
    if (!is_index_register(index)) {
        report.reject(msg::expecting_index_register, operand_slot::index);
        return std::nullopt;
    }
    const unsigned group = register_group(index);
    if (!is_modify_register(modify, group)) {
        report.reject(group == 1 ? msg::expecting_m0_m3 : msg::expecting_m4_m7, operand_slot::modify);
        return std::nullopt;
    }
    return dag_of(index, modify);
}

// PM(I, M): the second generator only.
std::optional<dag_fields> pm_pair(dsp_register index, dsp_register modify, statement_report& report) {
    if (!is_index_register(index) || register_group(index) != 2) {
        report.reject(msg::expecting_i4_i7, operand_slot::index);
        return std::nullopt;
    }
    if (!is_modify_register(modify, 2)) {
        report.reject(msg::expecting_m4_m7, operand_slot::modify);
        return std::nullopt;
    }
    return dag_of(index, modify);
}

// A register that may be loaded from or stored to memory, or loaded with data.
bool is_memory_register(dsp_register r) { return is_data_register(r) || is_system_register(r); }

void warn_overlay(std::initializer_list<dsp_register> registers, statement_report& report) {
    for (dsp_register r : registers)
        if (is_overlay_register(r)) {
            report.warn_unless_5611();
            return;
        }
}

// A length ("%name") used as a constant must not be negative, and in a
// 14-bit operand must be below 16384.
bool length_fits(const value_operand& operand, bool fourteen_bits, statement_report& report) {
    if (!operand.length || operand.reference) return true;
    if (operand.value < 0 || (fourteen_bits && operand.value > 16383))
        return report.reject(msg::illegal_length, operand_slot::value);
    return true;
}

// Immediate data for a 16-bit field: cut to 16 bits, no range check.
bool take_data16(const value_operand& operand, encoded_instruction& out, statement_report& report) {
    if (operand.reference) {
        out.reference = operand.reference;
        return true;
    }
    if (!length_fits(operand, false, report)) return false;
    if (!fits_field(operand.value, data_field_bits)) report.warn_if_cut();
    out.address_field =
        pending_field<layouts::load_data16, word_field::data>(static_cast<std::uint32_t>(operand.value));
    return true;
}

// A checked DM(I, M) or PM(I, M) transfer.
struct checked_transfer {
    memory_transfer transfer;
    dag_fields dag;
    std::size_t part = 0;
};

std::optional<checked_transfer> check_transfer(const memory_transfer& t, statement_report& report) {
    // The data register of a read is written before the address, of a write after it.
    const auto data_ok = [&] {
        return is_data_register(t.data) || report.reject(msg::illegal_rhs, operand_slot::data_register);
    };
    if (!t.write && !data_ok()) return std::nullopt;
    const auto dag = t.space == memory_space::dm ? dm_pair(t.index, t.modify, report)
                                                 : pm_pair(t.index, t.modify, report);
    if (!dag) return std::nullopt;
    if (t.write && !data_ok()) return std::nullopt;
    return checked_transfer{t, *dag, 0};
}

// A move between data registers, as a part of a multifunction statement.
struct checked_move {
    register_move move;
    std::size_t part = 0;
};

template <const word_layout& L>
std::uint32_t with_dag(word_of<L> word, const checked_transfer& t) {
    return word.template set<word_field::dreg>(register_number(t.transfer.data))
        .template set<word_field::i>(t.dag.i)
        .template set<word_field::m>(t.dag.m)
        .word();
}

// DM(I, M) = data and MODIFY (I, M): the generator, I and M are the operands.
template <const word_layout& L>
std::uint32_t dag_word(const dag_fields& dag) {
    return word_of<L>()
        .template set<word_field::g>(dag.g)
        .template set<word_field::i>(dag.i)
        .template set<word_field::m>(dag.m)
        .word();
}

// ALU or MAC operation with a DM or PM transfer (classes 1 and 2); with all
// computation fields 0 this is also the transfer alone.
std::uint32_t compute_transfer_word(const computation_fields& f, const checked_transfer& t) {
    const unsigned d = t.transfer.write ? 1 : 0;
    if (t.transfer.space == memory_space::dm) {
        return with_dag(word_of<layouts::compute_dm>()
                            .set<word_field::g>(t.dag.g)
                            .set<word_field::d>(d)
                            .set<word_field::z>(f.z)
                            .set<word_field::amf>(f.amf)
                            .set<word_field::yop>(f.yop)
                            .set<word_field::xop>(f.xop),
                        t);
    }
    return with_dag(word_of<layouts::compute_pm>()
                        .set<word_field::d>(d)
                        .set<word_field::z>(f.z)
                        .set<word_field::amf>(f.amf)
                        .set<word_field::yop>(f.yop)
                        .set<word_field::xop>(f.xop),
                    t);
}

std::uint32_t shift_transfer_word(const shifter_fields& f, const checked_transfer& t) {
    const unsigned d = t.transfer.write ? 1 : 0;
    if (t.transfer.space == memory_space::dm) {
        return with_dag(word_of<layouts::shift_dm>()
                            .set<word_field::g>(t.dag.g)
                            .set<word_field::d>(d)
                            .set<word_field::sf>(f.sf)
                            .set<word_field::xop>(f.xop),
                        t);
    }
    return with_dag(
        word_of<layouts::shift_pm>().set<word_field::d>(d).set<word_field::sf>(f.sf).set<word_field::xop>(f.xop), t);
}

// The parts of a multifunction statement, each checked as it was written.
// A word holds at most two transfers and one move, so only those are kept;
// the counts cover every part, and a statement with more is refused by its
// counts alone. (Optionals, so that nothing is cleared that is not kept.)
struct parsed_parts {
    std::size_t computation_part = 0;
    std::size_t transfer_parts = 0;  // DM and PM transfers written
    std::size_t move_parts = 0;      // register moves written
    std::optional<computation_fields> compute;
    std::optional<shifter_fields> shift;
    std::array<std::optional<checked_transfer>, 2> transfers;  // the first ones, in written order
    std::optional<checked_move> move;                          // the first one

    // Written out, so that only the counters and the optionals' flags are
    // set, not the whole of the storage cleared.
    parsed_parts() {}

    bool has_computation() const { return compute || shift; }
    std::size_t transfer_count() const { return transfer_parts + move_parts; }
    // The kept transfer n: there are more than n.
    const checked_transfer& transfer(std::size_t n) const { return *transfers[n]; }
    void add(const checked_transfer& t) {
        if (transfer_parts < transfers.size()) transfers[transfer_parts] = t;
        ++transfer_parts;
    }
    void add(const checked_move& m) {
        if (move_parts == 0) move = m;
        ++move_parts;
    }
};

struct part_checker {
    parsed_parts& parts;
    statement_report& report;
    std::size_t index;

    // Keeps the fields of the one computation a statement may have.
    template <typename Fields>
    bool computation(std::optional<Fields>& slot, std::optional<Fields> fields) const {
        if (parts.has_computation()) return report.reject(msg::illegal_multifunction);
        if (!fields) return false;
        slot = fields;
        parts.computation_part = index;
        return true;
    }
    bool operator()(const alu_operation& op) const { return computation(parts.compute, alu_fields(op, report)); }
    bool operator()(const bit_operation& op) const { return computation(parts.compute, bit_fields(op, report)); }
    bool operator()(const mac_operation& op) const { return computation(parts.compute, mac_fields(op, report)); }
    bool operator()(const shift_operation& op) const { return computation(parts.shift, shift_fields(op, report)); }
    bool operator()(const shift_by_immediate&) const { return report.reject(msg::illegal_multifunction); }
    bool operator()(const memory_transfer& t) const {
        auto checked = check_transfer(t, report);
        if (!checked) return false;
        checked->part = index;
        parts.add(*checked);
        return true;
    }
    bool operator()(const register_move& move) const {
        if (!is_data_register(move.destination))
            return report.reject(msg::illegal_multifunction, operand_slot::destination);
        if (!is_data_register(move.source))
            return report.reject(msg::illegal_multifunction, operand_slot::source);
        parts.add(checked_move{move, index});
        return true;
    }
};

bool dual_read(const parsed_parts& parts, encoded_instruction& out, statement_report& report) {
    const checked_transfer* dm = &parts.transfer(0);
    const checked_transfer* pm = &parts.transfer(1);
    if (dm->transfer.space != memory_space::dm) std::swap(dm, pm);

    // The checks in this order; the first failure is reported.
    report.set_part(dm->part);
    const auto dd = operand_code(dual_read_dm_registers, dm->transfer.data);
    if (!dd) return refuse(report, msg::dual_read_dm_register);
    report.set_part(pm->part);
    const auto pd = operand_code(dual_read_pm_registers, pm->transfer.data);
    if (!pd) return refuse(report, msg::dual_read_pm_register);
    report.set_part(dm->part);
    if (dm->dag.g != 0) return refuse(report, msg::dual_read_dm_index);

    computation_fields f;
    if (parts.shift) {
        report.set_part(parts.computation_part);
        return refuse(report, msg::illegal_multifunction);
    }
    if (parts.compute) {
        f = *parts.compute;
        report.set_part(parts.computation_part);
        // The word has no Z bit; NONE would overwrite the addresses.
        if (f.writes_f || f.none_form)
            return refuse(report,
                          f.mac ? msg::dual_read_mac_destination : msg::dual_read_alu_destination);
    }
    out.word = word_of<layouts::dual_read>()
                   .set<word_field::pd>(*pd)
                   .set<word_field::dd>(*dd)
                   .set<word_field::amf>(f.amf)
                   .set<word_field::yop>(f.yop)
                   .set<word_field::xop>(f.xop)
                   .set<word_field::pm_i>(pm->dag.i)
                   .set<word_field::pm_m>(pm->dag.m)
                   .set<word_field::dm_i>(dm->dag.i)
                   .set<word_field::dm_m>(dm->dag.m)
                   .word();
    return true;
}

}  // namespace

bool encode_statement(const multifunction& statement, encoded_instruction& out, statement_report& report) {
    if (statement.parts.empty()) {
        report.reject(msg::illegal_rhs);
        return false;
    }
    // A computation written alone is the computation statement without IF,
    // a move alone the register move.
    if (statement.parts.size() == 1) {
        const multifunction_part& only = statement.parts.front();
        if (const auto* move = std::get_if<register_move>(&only)) return encode_statement(*move, out, report);
        if (!std::holds_alternative<memory_transfer>(only)) {
            return std::visit(
                [&out, &report](const auto& op) {
                    using part_type = std::decay_t<decltype(op)>;
                    if constexpr (std::is_constructible_v<computation_op, part_type>)
                        return encode_statement(computation{std::nullopt, op}, out, report);
                    else
                        return false;
                },
                only);
        }
    }

    parsed_parts parts;
    for (std::size_t n = 0; n < statement.parts.size(); ++n) {
        report.set_part(n);
        if (!std::visit(part_checker{parts, report, n}, statement.parts[n])) return false;
    }
    const std::size_t last = statement.parts.size() - 1;

    // The transfer alone.
    if (!parts.has_computation() && parts.transfer_parts == 1 && parts.move_parts == 0) {
        out.word = compute_transfer_word({}, parts.transfer(0));
        return true;
    }

    if (parts.has_computation() && parts.transfer_count() > 0) {
        report.set_part(parts.computation_part);
        if (parts.compute && parts.compute->constant_form) return refuse(report, msg::illegal_multifunction);
        if (parts.compute && parts.compute->none_form && parts.transfer_count() == 1)
            return refuse(report, msg::illegal_multifunction);
    }

    // Two transfers: the dual read, or a read of the same memory twice.
    if (parts.transfer_parts == 2 && parts.move_parts == 0) {
        const checked_transfer& first = parts.transfer(0);
        const checked_transfer& second = parts.transfer(1);
        report.set_part(second.part);
        if (first.transfer.write || second.transfer.write)
            return refuse(report, msg::illegal_multifunction);
        // The second read of the same memory stands where the other read belongs.
        if (first.transfer.space == second.transfer.space) {
            const bool dm = first.transfer.space == memory_space::dm;
            return refuse(report, dm ? msg::expecting_pm : msg::expecting_dm, operand_slot::index);
        }
        return dual_read(parts, out, report);
    }

    report.set_part(last);
    if (!parts.has_computation() || parts.transfer_count() != 1)
        return refuse(report, msg::illegal_multifunction);

    const std::size_t transfer_part = parts.move_parts == 0 ? parts.transfer(0).part : parts.move->part;
    out.transfer_first = transfer_part < parts.computation_part;
    if (parts.move_parts != 0) {
        const register_move& move = parts.move->move;
        const unsigned dst = register_number(move.destination);
        const unsigned src = register_number(move.source);
        if (parts.compute) {
            out.check_class = 3;
            out.word = word_of<layouts::compute_move>()
                           .set<word_field::z>(parts.compute->z)
                           .set<word_field::amf>(parts.compute->amf)
                           .set<word_field::yop>(parts.compute->yop)
                           .set<word_field::xop>(parts.compute->xop)
                           .set<word_field::dst>(dst)
                           .set<word_field::src>(src)
                           .word();
        } else {
            out.check_class = 6;
            out.word = word_of<layouts::shift_move>()
                           .set<word_field::sf>(parts.shift->sf)
                           .set<word_field::xop>(parts.shift->xop)
                           .set<word_field::dst>(dst)
                           .set<word_field::src>(src)
                           .word();
        }
        return true;
    }
    const checked_transfer& t = parts.transfer(0);
    const bool dm = t.transfer.space == memory_space::dm;
    if (parts.compute) {
        out.check_class = dm ? 1 : 2;
        out.word = compute_transfer_word(*parts.compute, t);
    } else {
        out.check_class = dm ? 4 : 5;
        out.word = shift_transfer_word(*parts.shift, t);
    }
    return true;
}

bool encode_statement(const register_move& statement, encoded_instruction& out, statement_report& report) {
    const dsp_register dst = statement.destination;
    const dsp_register src = statement.source;
    // SSTAT is read only; SSTAT and TOPPCSTACK go only to data registers.
    if (!is_coded_register(dst) || dst == dsp_register::sstat) {
        report.reject(msg::illegal_lhs, operand_slot::destination);
        return false;
    }
    const bool restricted_source = src == dsp_register::sstat || src == dsp_register::toppcstack;
    if (!is_coded_register(src) || (restricted_source && !is_data_register(dst))) {
        report.reject(msg::illegal_rhs, operand_slot::source);
        return false;
    }
    warn_overlay({dst, src}, report);
    out.word = word_of<layouts::register_move>()
                   .set<word_field::dst_rgp>(register_group(dst))
                   .set<word_field::src_rgp>(register_group(src))
                   .set<word_field::dst_reg>(register_number(dst))
                   .set<word_field::src_reg>(register_number(src))
                   .word();
    return true;
}

bool encode_statement(const load_immediate& statement, encoded_instruction& out, statement_report& report) {
    const dsp_register dst = statement.destination;
    if (!is_memory_register(dst)) return refuse(report, msg::illegal_lhs, operand_slot::destination);
    warn_overlay({dst}, report);
    if (is_data_register(dst)) {
        if (!take_data16(statement.data, out, report)) return false;
        out.word = word_of<layouts::load_data16>().set<word_field::reg>(register_number(dst)).word();
        return true;
    }
    const value_operand& data = statement.data;
    if (data.reference) {
        out.reference = data.reference;
    } else {
        if (!length_fits(data, true, report)) return false;
        if (data.value < -8191 || data.value > 16383) {
            report.reject(msg::illegal_data, operand_slot::value);
            return false;
        }
        out.address_field =
            pending_field<layouts::load_data14, word_field::data>(static_cast<std::uint32_t>(data.value));
    }
    out.word = word_of<layouts::load_data14>()
                   .set<word_field::rgp>(register_group(dst))
                   .set<word_field::reg>(register_number(dst))
                   .word();
    return true;
}

bool encode_statement(const direct_memory& statement, encoded_instruction& out, statement_report& report) {
    const auto register_ok = [&] {
        return is_memory_register(statement.data) ||
               report.reject(statement.write ? msg::illegal_rhs : msg::illegal_lhs,
                             operand_slot::data_register);
    };
    if (!statement.write && !register_ok()) return false;
    if (!take_address(statement.address, out, report)) return false;
    if (statement.write && !register_ok()) return false;
    warn_overlay({statement.data}, report);
    out.word = word_of<layouts::direct_memory>()
                   .set<word_field::d>(statement.write ? 1 : 0)
                   .set<word_field::rgp>(register_group(statement.data))
                   .set<word_field::reg>(register_number(statement.data))
                   .word();
    return true;
}

bool encode_statement(const io_access& statement, encoded_instruction& out, statement_report& report) {
    if (!statement.write && !is_data_register(statement.data)) {
        report.reject(msg::illegal_rhs, operand_slot::data_register);
        return false;
    }
    const value_operand& address = statement.address;
    // The I/O space has 2048 ports; a name cannot give a port address.
    if (address.reference) return refuse(report, msg::io_address_range, operand_slot::value);
    if (!length_fits(address, true, report)) return false;
    if (address.value < 0 || address.value > 2047)
        return refuse(report, msg::io_address_range, operand_slot::value);
    if (statement.write && !is_data_register(statement.data)) {
        report.reject(msg::expecting_dreg, operand_slot::data_register);
        return false;
    }
    report.warn_unless_5611();
    out.address_field =
        pending_field<layouts::io_access, word_field::address>(static_cast<std::uint32_t>(address.value));
    out.word = word_of<layouts::io_access>()
                   .set<word_field::d>(statement.write ? 1 : 0)
                   .set<word_field::reg>(register_number(statement.data))
                   .word();
    return true;
}

bool encode_statement(const store_immediate& statement, encoded_instruction& out, statement_report& report) {
    const auto dag = dm_pair(statement.index, statement.modify, report);
    if (!dag) return false;
    if (!take_data16(statement.data, out, report)) return false;
    out.word = dag_word<layouts::store_data>(*dag);
    return true;
}

bool encode_statement(const modify_address& statement, encoded_instruction& out, statement_report& report) {
    const auto dag = dm_pair(statement.index, statement.modify, report);
    if (!dag) return false;
    out.word = dag_word<layouts::modify>(*dag);
    return true;
}

}  // namespace encoder_parts

}  // namespace kcore
