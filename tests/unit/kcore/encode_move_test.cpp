/*
 * Pins how encode turns register moves, immediate loads, memory and IO transfers and multi-part
 * statements into words, and which message it gives when operands or parts do not fit together.
 * Small builders make the transfers and computations, and parts joins them in written order, so a
 * rejection can name the offending part by its zero-based position. Accepted multi-part rows also
 * pin check_class and transfer_first, the values that the semantic check depends on later. The
 * closing robustness tests feed arbitrary enumerator values through the same encoder and require
 * either a word that fits 24 bits or an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "encoder_test_support.hpp"

namespace {

using namespace kcore;
using namespace kcore_test;
using enum dsp_register;

// The index and modify registers are not checked by the builders, so tests can also pair registers
// that encode must refuse.
memory_transfer dm_read(dsp_register data, dsp_register i, dsp_register m) {
    return {memory_space::dm, false, data, i, m};
}
// The arguments follow the written order DM(I, M) = data, while the struct holds the data register
// before the index, so they are reordered here.
memory_transfer dm_write(dsp_register i, dsp_register m, dsp_register data) {
    return {memory_space::dm, true, data, i, m};
}
memory_transfer pm_read(dsp_register data, dsp_register i, dsp_register m) {
    return {memory_space::pm, false, data, i, m};
}
memory_transfer pm_write(dsp_register i, dsp_register m, dsp_register data) {
    return {memory_space::pm, true, data, i, m};
}

// The defaults give AR = AX0 + AY0, the neutral computation that rows use when the transfer beside
// it is what they test.
alu_operation add(dsp_register dst = ar, dsp_register x = ax0, dsp_register y = ay0) {
    return {alu_form::x_plus_y, dst, x, y};
}

// The list may be empty: that builds a statement of no parts, which encode must refuse with
// message 53.
multifunction parts(std::initializer_list<multifunction_part> list) { return {list}; }

void expect_words(std::initializer_list<word_row> rows) {
    // With the 5611 switches set, no row may produce a warning. The class is compared for every
    // row too, so a row that omits the last column asserts class 0. A rejected row ends its whole
    // table, because the fatal assertion returns from the shared helper.
    kcore_test::expect_words(rows, switch_5611, {.no_warnings = true, .check_class = true});
}
void expect_rejections(std::initializer_list<rejection_row> rows) {
    kcore_test::expect_rejections(rows, switch_5611);
}


TEST(encoder_move, register_moves_loads_and_direct_memory) {
    // A register is coded as a two-bit group and a four-bit code. In a move, bits 10 and 11 hold
    // the destination group, bits 8 and 9 the source group, then come the two codes. I0 = M4 has
    // groups 1 and 2 and codes 0 and 4, hence 0x0D0604. Loads cut the value to the field: 70000 is
    // 0x11170, stored as 0x1170, and M0 = -8191 becomes the 14-bit value 0x2001, which shifted by
    // 4 gives 0x360014.
    expect_words({
        {"AX0 = I5", register_move{ax0, i5}, 0x0D0201},
        {"SB = SR1", register_move{sb, sr1}, 0x0D0C6F},
        {"AR = SSTAT", register_move{ar, sstat}, 0x0D03A2},
        {"AX0 = TOPPCSTACK", register_move{ax0, toppcstack}, 0x0D030F},
        {"TOPPCSTACK = AX0", register_move{toppcstack, ax0}, 0x0D0CF0},
        {"I0 = M4", register_move{i0, m4}, 0x0D0604},
        {"AX1 = AY0", register_move{ax1, ay0}, 0x0D0014},
        {"AX0 = 0x1234", load_immediate{ax0, number(0x1234)}, 0x412340},
        {"SE = -1", load_immediate{se, number(-1)}, 0x4FFFF9},
        {"AR = 70000: cut to 16 bits", load_immediate{ar, number(70000)}, 0x41170A},
        {"I4 = -1", load_immediate{i4, number(-1)}, 0x3BFFF0},
        {"CNTR = 16383", load_immediate{cntr, number(16383)}, 0x3FFFF5},
        {"M0 = -8191", load_immediate{m0, number(-8191)}, 0x360014},
        {"SB = 5", load_immediate{sb, number(5)}, 0x3C0056},
        {"AX0 = DM(0x100)", direct_memory{false, ax0, number(0x100)}, 0x801000},
        {"L7 = DM(5)", direct_memory{false, l7, number(5)}, 0x88005B},
        {"DM(16383) = CNTR", direct_memory{true, cntr, number(16383)}, 0x9FFFF5},
        {"DM(I1, M2) = 0x1234", store_immediate{i1, m2, number(0x1234)}, 0xA12346},
        {"DM(I7, M4) = -1", store_immediate{i7, m4, number(-1)}, 0xBFFFFC},
        {"MODIFY (I2, M3)", modify_address{i2, m3}, 0x09000B},
        {"MODIFY (I6, M5)", modify_address{i6, m5}, 0x090019},
    });
}

TEST(encoder_move, references_leave_the_field_to_the_linker) {
    // The two leading numbers are the symbol and the offset; the first flag is the page marker
    // checked further down.
    const operand_reference buffer{7, 2, false, false, false};
    const auto r = encode(direct_memory{false, mx0, {0, false, buffer}}, no_switch);
    ASSERT_TRUE(r.ok());
    // Only the opcode and the code 2 of MX0 may appear, as the address bits must be zero for a
    // later value to be merged in.
    EXPECT_EQ(hex(emitted_word(r.instruction)), hex(0x800002));
    ASSERT_TRUE(r.instruction.reference.has_value());
    EXPECT_EQ(r.instruction.reference->symbol, 7);
    EXPECT_EQ(r.instruction.reference->offset, 2);

    const operand_reference page{3, 0, true, false, false};
    // A page reference takes the same 16-bit load form as a number, and the word does not show the
    // difference. The page flag must survive in the reference.
    const auto load = encode(load_immediate{ar, {0, false, page}}, no_switch);
    EXPECT_EQ(hex(emitted_word(load.instruction)), hex(0x40000A));
    EXPECT_TRUE(load.instruction.reference->page);
    // The field is left empty for the 14-bit load of an index register and for the stored
    // immediate as well.
    EXPECT_EQ(hex(emitted_word(encode(load_immediate{i0, named(3)}, no_switch).instruction)), hex(0x340000));
    EXPECT_EQ(hex(emitted_word(encode(store_immediate{i0, m0, named(3)}, no_switch).instruction)), hex(0xA00000));
}

TEST(encoder_move, io_space_and_overlay_registers) {
    struct row {
        const char* written;
        decoded_instruction instruction;
        std::uint32_t word;
    };
    // Each row is encoded twice. Without switches the word must still be right and exactly one
    // warning, 109, must come with it; with the 5611 switches the warning must vanish. IO(2047) is
    // the highest port: 0x7FF << 4 gives 0x7FF0, and the AR code 0xA completes 0x017FFA.
    for (const row& r : std::initializer_list<row>{
             {"AR = IO(2047)", io_access{false, ar, number(2047)}, 0x017FFA},
             {"IO(3) = AX1", io_access{true, ax1, number(3)}, 0x018031},
             {"PMOVLAY = AX0", register_move{pmovlay, ax0}, 0x0D04E0},
             {"DMOVLAY = 3", load_immediate{dmovlay, number(3)}, 0x34003F},
         }) {
        // The word is checked in the run that warns, which proves that a warning does not suppress
        // or change the encoding.
        const encode_result plain = encode(r.instruction, no_switch);
        ASSERT_TRUE(plain.ok()) << r.written;
        EXPECT_EQ(hex(emitted_word(plain.instruction)), hex(r.word)) << r.written;
        EXPECT_EQ(message_numbers(plain.warnings), std::vector<unsigned>{109}) << r.written;
        EXPECT_TRUE(encode(r.instruction, switch_5611).warnings.empty()) << r.written;
    }
}

TEST(encoder_move, rejected_transfers) {
    // Some registers work in one direction or with some partners only: SSTAT can be read into AR
    // but not written, nor moved to I0. The 14-bit registers take -8191 to 16383, so -8192 and
    // 16384 fail with 71, while a buffer length fails with 72. A modify register must belong to
    // the same half as its index: message 31 is for I0 to I3 and 32 for I4 to I7. A symbol is
    // refused as an IO port even though it is accepted as a DM address. Where a row holds two
    // faults, the index pair is reported before the data register.
    expect_rejections({
        {"SSTAT = AX0", register_move{sstat, ax0}, 7, operand_slot::destination},
        {"I0 = SSTAT", register_move{i0, sstat}, 53, operand_slot::source},
        {"I0 = TOPPCSTACK", register_move{i0, toppcstack}, 53, operand_slot::source},
        {"AF = AX0: no register", register_move{af, ax0}, 7, operand_slot::destination},
        {"M0 = -8192", load_immediate{m0, number(-8192)}, 71, operand_slot::value},
        {"L0 = 16384", load_immediate{l0, number(16384)}, 71, operand_slot::value},
        {"L0 = %buf of 16384", load_immediate{l0, length(16384)}, 72, operand_slot::value},
        {"AX0 = %buf of -1", load_immediate{ax0, length(-1)}, 72, operand_slot::value},
        {"SSTAT = 1", load_immediate{sstat, number(1)}, 7, operand_slot::destination},
        {"AR = DM(16384)", direct_memory{false, ar, number(16384)}, 70, operand_slot::value},
        {"AR = DM(-1)", direct_memory{false, ar, number(-1)}, 70, operand_slot::value},
        {"DM(5) = SSTAT", direct_memory{true, sstat, number(5)}, 53, operand_slot::data_register},
        {"TOPPCSTACK = DM(5)", direct_memory{false, toppcstack, number(5)}, 7, operand_slot::data_register},
        {"AR = IO(2048)", io_access{false, ar, number(2048)}, 112, operand_slot::value},
        {"AR = IO(-1)", io_access{false, ar, number(-1)}, 112, operand_slot::value},
        {"AR = IO(port)", io_access{false, ar, named(4)}, 112, operand_slot::value},
        {"IO(3) = I0", io_access{true, i0, number(3)}, 113, operand_slot::data_register},
        {"I0 = IO(3)", io_access{false, i0, number(3)}, 53, operand_slot::data_register},
        {"DM(I0, M4) = 1", store_immediate{i0, m4, number(1)}, 31, operand_slot::modify},
        {"DM(I4, M0) = 1", store_immediate{i4, m0, number(1)}, 32, operand_slot::modify},
        {"DM(M0, M0) = 1", store_immediate{m0, m0, number(1)}, 35, operand_slot::index},
        {"MODIFY (I3, I3)", modify_address{i3, i3}, 31, operand_slot::modify},
        {"MODIFY (L0, M0)", modify_address{l0, m0}, 35, operand_slot::index},
        {"AX0 = DM(I4, M3)", parts({dm_read(ax0, i4, m3)}), 32, operand_slot::modify},
        {"AX0 = PM(I0, M0)", parts({pm_read(ax0, i0, m0)}), 34, operand_slot::index},
        {"AX0 = PM(I4, M0)", parts({pm_read(ax0, i4, m0)}), 32, operand_slot::modify},
        {"I1 = DM(I0, M0)", parts({dm_read(i1, i0, m0)}), 53, operand_slot::data_register},
        {"DM(I0, M4) = I1: the pair is written first", parts({dm_write(i0, m4, i1)}), 31, operand_slot::modify},
    });
}

TEST(encoder_move, memory_transfers_and_multifunction_classes) {
    using enum shift_kind;
    using enum shift_half;
    // In a DM row bits 4 to 7 hold the data register, bits 2 and 3 the index and bits 0 and 1 the
    // modify register, the latter two counted within their half. DM(I2, M3) = SR1 therefore ends
    // in 0xFB: code 15, then 2 << 2 | 3. The last column is the class: 1 to 3 for an ALU or MAC
    // part beside DM, PM or a move, and 4 to 6 for a shift beside the same. Single parts and dual
    // reads keep class 0.
    expect_words({
        {"AX0 = DM(I0, M1)", parts({dm_read(ax0, i0, m1)}), 0x600001},
        {"AX0 = DM(I4, M5)", parts({dm_read(ax0, i4, m5)}), 0x700001},
        {"DM(I2, M3) = SR1", parts({dm_write(i2, m3, sr1)}), 0x6800FB},
        {"AY0 = PM(I4, M5)", parts({pm_read(ay0, i4, m5)}), 0x500041},
        {"PM(I7, M7) = MR2", parts({pm_write(i7, m7, mr2)}), 0x5800DF},
        {"AR = AX0 + AY0 alone", parts({add()}), 0x22600F},
        {"AX1 = AY0 alone", parts({register_move{ax1, ay0}}), 0x0D0014},
        {"AR = AX0 + AY0, AX0 = DM(I0, M0)", parts({add(), dm_read(ax0, i0, m0)}), 0x626000, 1},
        {"DM(I5, M6) = AR, AF = AX1 OR AY1",
         parts({dm_write(i5, m6, ar), alu_operation{alu_form::x_or_y, af, ax1, ay1}}), 0x7FA9A6, 1},
        {"MR = MX0 * MY0 (SS), AY0 = PM(I4, M4)",
         parts({mac_operation{mac_form::x_times_y, mr, mx0, my0, data_format::ss}, pm_read(ay0, i4, m4)}), 0x508040,
         2},
        {"PM(I6, M7) = SR0, MF = MR + MX1 * MY1 (RND)",
         parts({pm_write(i6, m7, sr0), mac_operation{mac_form::mr_plus_x_times_y, mf, mx1, my1, data_format::rnd}}),
         0x5C49EB, 2},
        {"AR = AX0 + AY0, AX1 = AY1", parts({add(), register_move{ax1, ay1}}), 0x2A6015, 3},
        {"SR = LSHIFT SI (HI), AX0 = DM(I4, M4)", parts({shift_operation{lshift, false, si, hi}, dm_read(ax0, i4, m4)}),
         0x130000, 4},
        {"DM(I3, M1) = MY1, SR = SR OR NORM SR1 (LO)",
         parts({dm_write(i3, m1, my1), shift_operation{norm, true, sr1, lo}}), 0x12DF7D, 4},
        {"SE = EXP AR (HI), PM(I5, M6) = AX0", parts({shift_operation{exp, false, ar, hi}, pm_write(i5, m6, ax0)}),
         0x11E206, 5},
        {"SR = ASHIFT MR0 (LO), MX0 = AR", parts({shift_operation{ashift, false, mr0, lo}, register_move{mx0, ar}}),
         0x10332A, 6},
        {"AR = AX0 + AY0, AX0 = DM(I0, M0), AY0 = PM(I4, M4)",
         parts({add(), dm_read(ax0, i0, m0), pm_read(ay0, i4, m4)}), 0xC26000},
        {"MX1 = DM(I1, M2), MY1 = PM(I6, M7), MR = MX0 * MY0 (SS)",
         parts({dm_read(mx1, i1, m2), pm_read(my1, i6, m7),
                mac_operation{mac_form::x_times_y, mr, mx0, my0, data_format::ss}}),
         0xFC80B6},
        {"MY0 = PM(I5, M4), AX1 = DM(I3, M3)", parts({pm_read(my0, i5, m4), dm_read(ax1, i3, m3)}), 0xE4004F},
    });
    // The two orders of the same parts must stay distinguishable, because the semantic check
    // judges AX0 = DM(...) before the addition differently from after it.
    EXPECT_FALSE(encode(parts({add(), dm_read(ax0, i0, m0)}), no_switch).instruction.transfer_first);
    EXPECT_TRUE(encode(parts({dm_read(ax0, i0, m0), add()}), no_switch).instruction.transfer_first);
}

TEST(encoder_move, rejected_combinations) {
    using enum shift_kind;
    using enum shift_half;
    // These computations carry a constant, a squared X operand or no destination, and none of them
    // may share a word with a transfer.
    const alu_operation add_4{alu_form::x_plus_y, ar, ax0, alu_constant{4}};
    const mac_operation square{mac_form::x_times_y, mr, mx0, mx0, data_format::ss};
    const alu_operation none_add{alu_form::x_plus_y, dsp_register::none, ax0, ay0};
    // Message 36 covers combinations that have no joint encoding, and the part number shows which
    // statement is at fault. In the row with MX0 * MX0 the transfer comes first, so the fault lies
    // at part 1. Two DM transfers or two PM transfers get their own messages, 49 and 48, in the
    // index slot of the later one. A fourth part is refused at position 3 although the first three
    // form a valid dual read.
    expect_rejections({
        {"AR = AX0 + 4, AX0 = DM(I0, M0)", parts({add_4, dm_read(ax0, i0, m0)}), 36},
        {"AX0 = DM(I0, M0), MR = MX0 * MX0 (SS)", parts({dm_read(ax0, i0, m0), square}), 36, operand_slot::statement,
         1},
        {"AR = TSTBIT 1 OF AX0, AX1 = AY0",
         parts({bit_operation{bit_operation_kind::tstbit, ar, 1, ax0}, register_move{ax1, ay0}}), 36},
        {"AR = AX0 + AY0, AF = AX0 + AY0", parts({add(), add(af)}), 36, operand_slot::statement, 1},
        {"SR = LSHIFT SI BY 1 (HI), AX0 = DM(I0, M0)",
         parts({shift_by_immediate{lshift, false, si, 1, hi}, dm_read(ax0, i0, m0)}), 36},
        {"AR = AX0 + AY0, I0 = AX0", parts({add(), register_move{i0, ax0}}), 36, operand_slot::destination, 1},
        {"AR = AX0 + AY0, AX0 = AY0, AX1 = DM(I0, M0)", parts({add(), register_move{ax0, ay0}, dm_read(ax1, i0, m0)}),
         36, operand_slot::statement, 2},
        {"AR = AX0 + AY0, AX0 = DM(I0, M0), AY0 = DM(I1, M1)",
         parts({add(), dm_read(ax0, i0, m0), dm_read(ay0, i1, m1)}), 49, operand_slot::index, 2},
        {"AR = AX0 + AY0, AY0 = PM(I4, M4), AY1 = PM(I5, M5)",
         parts({add(), pm_read(ay0, i4, m4), pm_read(ay1, i5, m5)}), 48, operand_slot::index, 2},
        {"AR = AX0 + AY0, AX0 = DM(I0, M0), PM(I4, M4) = AY0",
         parts({add(), dm_read(ax0, i0, m0), pm_write(i4, m4, ay0)}), 36, operand_slot::statement, 2},
        {"AR = AX0 + AY0, AX0 = DM(I0, M0), AY0 = PM(I4, M4), AX1 = DM(I1, M1)",
         parts({add(), dm_read(ax0, i0, m0), pm_read(ay0, i4, m4), dm_read(ax1, i1, m1)}), 36, operand_slot::statement,
         3},
        {"NONE = AX0 + AY0, AX0 = DM(I0, M0)", parts({none_add, dm_read(ax0, i0, m0)}), 36},
        {"a statement of no parts", parts({}), 53},
    });
}

TEST(encoder_move, dual_read_checks_in_their_order) {
    using enum shift_kind;
    using enum shift_half;
    // The order is fixed as computation, DM read, PM read, so part 0 in a row below means the
    // computation, 1 the DM read and 2 the PM read.
    const auto dual = [](multifunction_part compute, memory_transfer dm, memory_transfer pm) {
        return parts({compute, dm, pm});
    };
    const alu_operation none_add{alu_form::x_plus_y, dsp_register::none, ax0, ay0};
    // A dual read has a tighter register choice than a single transfer: DM may load only X
    // registers through I0 to I3, and PM only Y registers. AX0 = DM(I4, M4) is valid alone but
    // gives 60 here. With AY0 from DM and AX0 from PM both registers are wrong, and the row
    // requires 58 at part 1, so the DM register has to be checked before the PM one. The result
    // may not go to AF or NONE (61) or to MF (62).
    expect_rejections({
        {"..., AY0 = DM(...), AY1 = PM(...)", dual(add(), dm_read(ay0, i0, m0), pm_read(ay1, i4, m4)), 58,
         operand_slot::statement, 1},
        {"..., AY0 = DM(...), AX0 = PM(...): the DM register first",
         dual(add(), dm_read(ay0, i0, m0), pm_read(ax0, i4, m4)), 58, operand_slot::statement, 1},
        {"..., AX0 = DM(...), AX1 = PM(...)", dual(add(), dm_read(ax0, i0, m0), pm_read(ax1, i4, m4)), 59,
         operand_slot::statement, 2},
        {"..., AX0 = DM(I4, M4), AY0 = PM(...)", dual(add(), dm_read(ax0, i4, m4), pm_read(ay0, i4, m4)), 60,
         operand_slot::statement, 1},
        {"AF = AX0 + AY0, ...", dual(add(af), dm_read(ax0, i0, m0), pm_read(ay0, i4, m4)), 61},
        {"NONE = AX0 + AY0, ...", dual(none_add, dm_read(ax0, i0, m0), pm_read(ay0, i4, m4)), 61},
        {"MF = MX0 * MY0 (SS), ...",
         dual(mac_operation{mac_form::x_times_y, mf, mx0, my0, data_format::ss}, dm_read(ax0, i0, m0),
              pm_read(ay0, i4, m4)),
         62},
        {"SR = LSHIFT SI (HI), ...", dual(shift_operation{lshift, false, si, hi}, dm_read(ax0, i0, m0),
                                          pm_read(ay0, i4, m4)),
         36},
    });
}

}  // namespace

namespace {

// Whatever a caller hands over, a statement gets a 24-bit word or a message.
void expect_word_or_message(const decoded_instruction& instruction) {
    // No switches are set, so statements that merely warn still have to produce a word here.
    const encode_result r = encode(instruction, no_switch);
    // The emitted word is tested rather than the stored one, so the merged address field is
    // covered by the 24-bit limit too.
    if (r.ok()) {
        EXPECT_LE(emitted_word(r.instruction), 0xFFFFFFu);
    } else {
        // A failed encode must leave the word at zero, so that no half-built instruction remains
        // in the result.
        EXPECT_EQ(r.instruction.word, 0u);
    }
}

TEST(encoder_robustness, any_register_and_any_enumerator) {
    // The codes 0 to 255 include values that name no register. Each goes through destination,
    // source, data, index and modify positions, so a table lookup in the encoder has to check its
    // range before it indexes.
    for (unsigned code = 0; code < 256; ++code) {
        const auto r = static_cast<dsp_register>(code);
        for (const decoded_instruction& instruction : std::initializer_list<decoded_instruction>{
                 register_move{r, ax0}, register_move{ax0, r}, load_immediate{r, number(1)},
                 direct_memory{false, r, number(1)}, direct_memory{true, r, number(1)}, io_access{true, r, number(1)},
                 io_access{false, r, number(1)}, store_immediate{r, r, number(1)}, modify_address{i0, r},
                 indirect_jump_or_call{{}, true, r}, parts({dm_read(r, i0, m0)}), parts({dm_write(r, r, ax0)}),
                 parts({pm_read(ax0, r, m4)}), parts({pm_write(i4, r, ax0)}), parts({add(r, ax0, ay0)}),
                 parts({add(ar, r, ay0), dm_read(ax0, i0, m0)}), parts({add(ar, ax0, r), register_move{r, ax0}}),
                 parts({mac_operation{mac_form::x_times_y, r, r, my0, data_format::ss}, pm_read(r, i4, m4)}),
                 parts({add(), dm_read(r, i0, m0), pm_read(r, i4, m4)}),
                 computation{{}, mac_operation{mac_form::mr_plus_x_times_y, mr, mx0, r, data_format::uu}},
                 computation{{}, shift_operation{shift_kind::norm, true, r, shift_half::lo}},
                 computation{{}, bit_operation{bit_operation_kind::clrbit, r, 1, r}},
                 computation{{}, divs_step{r, r}}, computation{{}, divq_step{r}}})
            expect_word_or_message(instruction);
    }
    // A step of 7 gives 37 values from 0 to 252, a spread sample of valid and invalid enumerators.
    // Where one statement has two enumerated fields, both get the same value, so their
    // combinations are not covered.
    for (unsigned value = 0; value < 256; value += 7) {
        const auto byte = static_cast<std::uint8_t>(value);
        for (const decoded_instruction& instruction : std::initializer_list<decoded_instruction>{
                 computation{static_cast<dsp_condition>(byte), alu_operation{static_cast<alu_form>(byte), ar, ax0, ay0}},
                 computation{{}, mac_operation{static_cast<mac_form>(byte), mr, mx0, my0,
                                               static_cast<data_format>(byte)}},
                 computation{{}, shift_operation{static_cast<shift_kind>(byte), true, si, static_cast<shift_half>(byte)}},
                 computation{{}, bit_operation{static_cast<bit_operation_kind>(byte), ar, 3, ax0}},
                 do_loop{number(1), static_cast<dsp_condition>(byte)},
                 flag_out{{}, {{static_cast<flag_operation>(byte), static_cast<output_flag>(byte)}}},
                 stack_control{{static_cast<stack_operation>(byte)}},
                 mode_control{{{true, static_cast<processor_mode>(byte)}}}})
            expect_word_or_message(instruction);
    }
}

}  // namespace
