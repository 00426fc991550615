/*
 * Checks how check_semantics judges an encoded multi-part instruction in which a computation and a
 * transfer or move touch the same register. Most rows run encode first and hand its instruction
 * on, so they depend on the word, check_class and transfer_first that the encoder fills in. The
 * remaining tests build instructions directly to reach states that encode does not deliver, and to
 * sweep words across the classes.
 */
#include <gtest/gtest.h>

#include "kcore/encoder.hpp"
#include "kcore/semantic_check.hpp"

namespace {

using namespace kcore;
using enum dsp_register;
using outcome = semantic_outcome;

// Data registers vary while the address registers stay fixed, because the rows are about the data
// register that both parts may share.
memory_transfer dm_read(dsp_register data) { return {memory_space::dm, false, data, i0, m0}; }
memory_transfer dm_write(dsp_register data) { return {memory_space::dm, true, data, i0, m0}; }
memory_transfer pm_read(dsp_register data) { return {memory_space::pm, false, data, i4, m4}; }

// The form decides which operands count. PASS AY0 is built with AX0 as X, and NOT AX0 gets the
// default AY0 as Y; the rows expect such unread operands to cause no finding.
alu_operation alu(alu_form form, dsp_register dst, dsp_register x, dsp_register y = ay0) { return {form, dst, x, y}; }
alu_operation add(dsp_register dst = ar) { return alu(alu_form::x_plus_y, dst, ax0, ay0); }
mac_operation mac(mac_form form, dsp_register dst) { return {form, dst, mx0, my0, data_format::ss}; }
// EXPADJ rows must pass shift_half::none themselves, since the default is the high half.
shift_operation shift(shift_kind kind, bool sr_or = false, shift_half half = shift_half::hi) {
    return {kind, sr_or, si, half};
}

TEST(semantic_check, contention_and_both_orders) {
    using enum shift_kind;
    struct row {
        const char* written;
        std::vector<multifunction_part> parts;
        outcome expected;
    };
    // Two parts that write the same register give result_contention in either order. If the part
    // written first sets a register that the second one reads, the outcome is
    // register_access_inferred; the reverse order passes. Thus AR = AX0 + AY0 followed by DM(I0,
    // M0) = AR is reported, but not with the store first. Wide results count by their pieces: MR
    // collides with a load of MR1, and SR with a load of SR0, whereas EXP writes SE and leaves SR0
    // free.
    for (const row& r : std::initializer_list<row>{
             // reads
             {"AR = AX0 + AY0, AX0 = DM(I0, M0)", {add(), dm_read(ax0)}, outcome::passes},
             {"AR = AX0 + AY0, AR = DM(I0, M0)", {add(), dm_read(ar)}, outcome::result_contention},
             {"AR = DM(I0, M0), AR = AX0 + AY0", {dm_read(ar), add()}, outcome::result_contention},
             {"AX0 = DM(I0, M0), AR = AX0 + AY0", {dm_read(ax0), add()}, outcome::register_access_inferred},
             {"AF = AX0 + AY0, AR = DM(I0, M0)", {add(af), dm_read(ar)}, outcome::passes},
             {"AX0 = DM(I0, M0), AR = PASS AY0: PASS reads no X",
              {dm_read(ax0), alu(alu_form::pass_y, ar, ax0, ay0)}, outcome::passes},
             {"AY0 = DM(I0, M0), AR = PASS AY0", {dm_read(ay0), alu(alu_form::pass_y, ar, ax0, ay0)},
              outcome::register_access_inferred},
             {"AY0 = DM(I0, M0), AR = NOT AX0: NOT x reads no Y", {dm_read(ay0), alu(alu_form::not_x, ar, ax0)},
              outcome::passes},
             {"AY1 = DM(I0, M0), AF = AX1 + AF", {dm_read(ay1), alu(alu_form::x_plus_y, af, ax1, af)},
              outcome::register_access_inferred},
             {"AY1 = DM(I0, M0), AR = AX1 + AF", {dm_read(ay1), alu(alu_form::x_plus_y, ar, ax1, af)},
              outcome::passes},
             {"MR = MX0 * MY0 (SS), MR1 = DM(I0, M0)", {mac(mac_form::x_times_y, mr), dm_read(mr1)},
              outcome::result_contention},
             {"MR1 = DM(I0, M0), MF = MR + MX0 * MY0 (SS)", {dm_read(mr1), mac(mac_form::mr_plus_x_times_y, mf)},
              outcome::register_access_inferred},
             {"MR1 = DM(I0, M0), MF = MX0 * MY0 (SS)", {dm_read(mr1), mac(mac_form::x_times_y, mf)},
              outcome::passes},
             {"MY0 = PM(I4, M4), MF = MX0 * MY0 (SS)", {pm_read(my0), mac(mac_form::x_times_y, mf)},
              outcome::register_access_inferred},
             {"SR = LSHIFT SI (HI), SR0 = DM(I0, M0)", {shift(lshift), dm_read(sr0)}, outcome::result_contention},
             {"SE = EXP SI (HI), SE = DM(I0, M0)", {shift(exp), dm_read(se)}, outcome::result_contention},
             {"SE = EXP SI (HI), SR0 = DM(I0, M0)", {shift(exp), dm_read(sr0)}, outcome::passes},
             {"SB = EXPADJ SI, SR0 = DM(I0, M0)", {shift(expadj, false, shift_half::none), dm_read(sr0)},
              outcome::passes},
             {"SI = DM(I0, M0), SB = EXPADJ SI", {dm_read(si), shift(expadj, false, shift_half::none)},
              outcome::register_access_inferred},
             // writes
             {"AR = AX0 + AY0, DM(I0, M0) = AR", {add(), dm_write(ar)}, outcome::register_access_inferred},
             {"DM(I0, M0) = AR, AR = AX0 + AY0", {dm_write(ar), add()}, outcome::passes},
             {"DM(I0, M0) = AX0, AR = AX0 + AY0", {dm_write(ax0), add()}, outcome::passes},
             {"SR = LSHIFT SI (HI), DM(I0, M0) = SR1", {shift(lshift), dm_write(sr1)},
              outcome::register_access_inferred},
             // moves
             {"AR = AX0 + AY0, AX0 = AR", {add(), register_move{ax0, ar}}, outcome::register_access_inferred},
             {"AR = AX0 + AY0, AR = AX1", {add(), register_move{ar, ax1}}, outcome::result_contention},
             {"AX0 = AY1, AR = AX0 + AY0", {register_move{ax0, ay1}, add()}, outcome::register_access_inferred},
             {"AX1 = AR, AR = AX0 + AY0", {register_move{ax1, ar}, add()}, outcome::passes},
             {"SR = LSHIFT SI (HI), SI = SR0", {shift(lshift), register_move{si, sr0}},
              outcome::register_access_inferred},
             // not checked
             {"AX0 = DM(I0, M0)", {dm_read(ax0)}, outcome::passes},
             {"AR = AX0 + AY0, AR = DM(I0, M0), AY0 = PM(I4, M4)", {add(), dm_read(ax0), pm_read(ay0)},
              outcome::passes},
         }) {
        // Only the encoding has to succeed; any warnings from running without switches are
        // ignored. A refused row ends the test, as its instruction would hold nothing to check.
        const encode_result encoded = encode(multifunction{r.parts}, processor_class{});
        ASSERT_TRUE(encoded.ok()) << r.written;
        EXPECT_EQ(check_semantics(encoded.instruction), r.expected) << r.written;
    }
}

TEST(semantic_check, none_and_empty_computation_fields) {
    encoded_instruction none_word;
    // This is the word of AR = AX0 + AY0, AX0 = DM(I0, M0) with the NONE flag added by hand,
    // because encode itself refuses NONE beside a transfer. The check must reject it from the
    // flag, as the word alone is valid.
    none_word.word = 0x626000;
    none_word.check_class = 1;
    none_word.none_form = true;
    EXPECT_EQ(check_semantics(none_word), outcome::illegal_multifunction);

    // A computation field of 0 in classes 1 to 3 passes, whatever the transfer.
    encoded_instruction bare;
    // Bits 13 to 17 hold the computation, 0x13 in the addition word above and 0 here. Without the
    // exemption for 0, the load of AR could be taken for a clash with a computed result.
    bare.word = 0x6000A0;  // AR = DM(I0, M0)
    bare.check_class = 1;
    EXPECT_EQ(check_semantics(bare), outcome::passes);

    // The numeric values are pinned because outcomes are reported as catalogue messages. The last
    // one, 36, is the number that encode uses for an impossible combination as well.
    EXPECT_EQ(static_cast<unsigned>(semantic_message(outcome::passes)), 0u);
    EXPECT_EQ(static_cast<unsigned>(semantic_message(outcome::register_access_inferred)), 1u);
    EXPECT_EQ(static_cast<unsigned>(semantic_message(outcome::result_contention)), 2u);
    EXPECT_EQ(static_cast<unsigned>(semantic_message(outcome::illegal_multifunction)), 36u);
}

TEST(semantic_check, reads_any_word_of_any_class) {
    // Every field value decodes to a register or to none.
    for (unsigned check_class = 0; check_class < 9; ++check_class)
        for (std::uint32_t word = 0; word <= 0xFFFFFFu; word += 0x1FF7) {
            // The stride 0x1FF7 is odd, so bit 0 flips at each step and the order flag alternates;
            // each class sees 2051 words.
            encoded_instruction any;
            any.word = word;
            any.check_class = check_class;
            any.transfer_first = (word & 1u) != 0;
            const outcome result = check_semantics(any);
            // Classes 0, 7 and 8 lie outside the checked range and must pass whatever the word
            // holds. For classes 1 to 6 the outcome is left open, and the loop only requires that
            // the call returns for each word.
            if (check_class == 0 || check_class > 6) {
                EXPECT_EQ(result, outcome::passes);
            }
        }
}

}  // namespace
