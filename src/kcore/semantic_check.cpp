/*
 * Decides whether the computation and the transfer packed in one instruction word get in each
 * other's way. The word is first broken into fields by the layout of its check class; from these
 * come the data registers the computation writes and reads, which are then compared with the
 * register the transfer loads or stores. A load of a result register is refused in either order,
 * while a use of an old value gives a warning that depends on which part was written first. The
 * outcome is finally mapped to a catalogue message.
 */
#include "kcore/semantic_check.hpp"

#include <array>

namespace kcore {

namespace {

// A set of data registers.
class register_set {
public:
    void add(dsp_register r) {
        // Anything but a data register is dropped here, which also keeps the index inside the
        // array.
        if (is_data_register(r)) members_[static_cast<std::size_t>(r)] = true;
    }
    void add_mr() {
        add(dsp_register::mr0);
        add(dsp_register::mr1);
        add(dsp_register::mr2);
    }
    void add_sr() {
        add(dsp_register::sr0);
        add(dsp_register::sr1);
    }
    // An absent register is never contained, so callers can pass a transfer's empty side untested.
    bool contains(std::optional<dsp_register> r) const {
        return r && is_data_register(*r) && members_[static_cast<std::size_t>(*r)];
    }

private:
    std::array<bool, 16> members_{};
};

// The fields of a checked word that the check looks at.
struct word_fields {
    bool compute = false;  // ALU/MAC (classes 1 to 3) rather than shift
    unsigned z = 0, amf = 0, yop = 0, xop = 0, sf = 0;
    // A memory transfer fills one of these two, a register move both.
    std::optional<dsp_register> loaded;
    std::optional<dsp_register> stored;
};

// The mask limits the number to 0 to 15, the range register_set can hold.
dsp_register data_register(std::uint32_t number) { return static_cast<dsp_register>(number & 15u); }

// Reads (D 0) load their DREG, writes (D 1) store it.
template <const word_layout& L>
void transfer_fields(word_fields& f, std::uint32_t word) {
    const std::uint32_t dreg = field_value<L, word_field::dreg>(word);
    (field_value<L, word_field::d>(word) == 0 ? f.loaded : f.stored) = data_register(dreg);
}

// A register move loads its destination and stores its source.
template <const word_layout& L>
void move_fields(word_fields& f, std::uint32_t word) {
    f.loaded = data_register(field_value<L, word_field::dst>(word));
    f.stored = data_register(field_value<L, word_field::src>(word));
}

template <const word_layout& L>
void compute_fields(word_fields& f, std::uint32_t word) {
    f.compute = true;
    f.z = field_value<L, word_field::z>(word);
    f.amf = field_value<L, word_field::amf>(word);
    f.yop = field_value<L, word_field::yop>(word);
    f.xop = field_value<L, word_field::xop>(word);
}

// Leaves compute false and amf at 0, so tests on amf must ask for compute first.
template <const word_layout& L>
void shifter_fields(word_fields& f, std::uint32_t word) {
    f.sf = field_value<L, word_field::sf>(word);
    f.xop = field_value<L, word_field::xop>(word);
}

word_fields fields_of(unsigned check_class, std::uint32_t word) {
    word_fields f;
    switch (check_class) {
    case 1:
        compute_fields<layouts::compute_dm>(f, word);
        transfer_fields<layouts::compute_dm>(f, word);
        break;
    case 2:
        compute_fields<layouts::compute_pm>(f, word);
        transfer_fields<layouts::compute_pm>(f, word);
        break;
    case 3:
        compute_fields<layouts::compute_move>(f, word);
        move_fields<layouts::compute_move>(f, word);
        break;
    case 4:
        shifter_fields<layouts::shift_dm>(f, word);
        transfer_fields<layouts::shift_dm>(f, word);
        break;
    case 5:
        shifter_fields<layouts::shift_pm>(f, word);
        transfer_fields<layouts::shift_pm>(f, word);
        break;
    // Only class 6 gets here, since check_semantics turns away all numbers outside 1 to 6.
    default:
        shifter_fields<layouts::shift_move>(f, word);
        move_fields<layouts::shift_move>(f, word);
        break;
    }
    return f;
}

// Codes 16, 17, 20, 21 and 24 read Y alone, 27 and 31 X alone, the other ALU codes both.
constexpr bool alu_reads_x(unsigned amf) { return amf == 18 || amf == 19 || amf == 22 || amf == 23 || amf >= 25; }
constexpr bool alu_reads_y(unsigned amf) { return (amf >= 16 && amf <= 26) || (amf >= 28 && amf <= 30); }
constexpr bool mac_reads_mr(unsigned amf) { return amf == 2 || amf == 3 || amf >= 8; }

constexpr unsigned exp_first = 12, exp_last = 14, expadj_code = 15;

}  // namespace

semantic_outcome check_semantics(const encoded_instruction& instruction) {
    if (instruction.check_class < 1 || instruction.check_class > 6) return semantic_outcome::passes;
    if (instruction.none_form) return semantic_outcome::illegal_multifunction;
    const word_fields f = fields_of(instruction.check_class, instruction.word);
    // Must come before the MAC branch, which would otherwise take code 0 for a multiplication and
    // give it results and operands.
    if (f.compute && f.amf == 0) return semantic_outcome::passes;

    register_set results;
    register_set reads;
    bool reads_f_into_f = false;
    if (f.compute && f.amf >= 16) {
        // With z at 1 the result goes to AF, which no transfer here can load or store, so results
        // stays empty.
        if (f.z == 0) results.add(dsp_register::ar);
        if (alu_reads_x(f.amf)) reads.add(alu_x_operands[f.xop]);
        if (alu_reads_y(f.amf)) reads.add(alu_y_operands[f.yop]);
    } else if (f.compute) {
        if (f.z == 0) results.add_mr();
        reads.add(mac_x_operands[f.xop]);
        reads.add(mac_y_operands[f.yop]);
        if (mac_reads_mr(f.amf)) reads.add_mr();
    } else {
        // Codes 12 to 14 write SE and 15 no data register; the rest write SR. Code 5, odd and
        // below 12, also reads SR back.
        if (f.sf >= exp_first && f.sf <= exp_last) {
            results.add(dsp_register::se);
        } else if (f.sf != expadj_code) {
            results.add_sr();
        }
        reads.add(shifter_x_operands[f.xop]);
        const bool sr_or = f.sf < exp_first && (f.sf & 1u) != 0;
        if (sr_or) reads.add_sr();
    }
    // AF or MF as the Y operand of an operation that writes AF or MF.
    if (f.compute && f.yop == 2 && f.z == 1) reads_f_into_f = true;

    // Tested first, so a refused word is not passed off as a mere warning.
    if (results.contains(f.loaded)) return semantic_outcome::result_contention;
    // In "AR = AX0 + AY0, DM(I0, M0) = AR" the store comes second yet writes the old AR.
    if (!instruction.transfer_first && results.contains(f.stored)) return semantic_outcome::register_access_inferred;
    // In "AX0 = DM(I0, M0), AR = AX0 + AY0" the sum uses the old AX0; with the parts swapped the
    // word passes.
    if (instruction.transfer_first && f.loaded && (reads.contains(f.loaded) || reads_f_into_f))
        return semantic_outcome::register_access_inferred;
    return semantic_outcome::passes;
}

msg semantic_message(semantic_outcome outcome) {
    // Without a default, an outcome added but given no case ends at the return below the switch.
    switch (outcome) {
    case semantic_outcome::register_access_inferred: return msg::illegal_register_access;
    case semantic_outcome::result_contention: return msg::result_contention;
    case semantic_outcome::illegal_multifunction: return msg::illegal_multifunction;
    case semantic_outcome::passes: break;
    }
    // A word that passes has no message; the caller does not report it.
    return msg::syntax_error;
}

}  // namespace kcore
