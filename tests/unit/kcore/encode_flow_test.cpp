/*
 * Pins the 24-bit words that encode produces for program flow and processor control statements,
 * and the message and operand slot it reports for those it refuses. Most cases are table rows of
 * source text, decoded statement and expected word, which shared helpers pass through encode and
 * then emitted_word. An encoded instruction carries a word, an address_field and an optional
 * symbol reference, and emitted_word joins the first two. The last test builds instructions by
 * hand to check that joining step without the encoder.
 */
#include <gtest/gtest.h>

#include <string>

#include "encoder_test_support.hpp"

namespace {

using namespace kcore;
using namespace kcore_test;
using enum dsp_register;
using enum dsp_condition;

// Flow words are encoded for the -5601 class; a warning may come with them.
void expect_words(std::initializer_list<word_row> rows) {
    // Warnings are not compared here, so a row that starts to warn still passes its table; the
    // single encode calls below compare warnings by number.
    kcore_test::expect_words(rows, switch_5601, {.no_warnings = false});
}

TEST(encoder_flow, jumps_calls_returns_and_trap) {
    // The address starts at bit 4 and the condition fills the low four bits, with 15 when no
    // condition is written. JUMP 5 is 0x180000 + (5 << 4) + 0xF = 0x18005F; IF EQ CALL 5 adds
    // 0x40000 for the call and has condition 0, giving 0x1C0050.
    expect_words({
        {"JUMP 5", jump_or_call{{}, false, number(5)}, 0x18005F},
        {"IF EQ CALL 5", jump_or_call{eq, true, number(5)}, 0x1C0050},
        {"JUMP 16383", jump_or_call{{}, false, number(16383)}, 0x1BFFFF},
        {"JUMP (I5)", indirect_jump_or_call{{}, false, i5}, 0x0B004F},
        {"IF LT CALL (I7)", indirect_jump_or_call{lt, true, i7}, 0x0B00D4},
        {"RTS", return_from{{}, false}, 0x0A000F},
        {"IF AC RTI", return_from{ac, true}, 0x0A0018},
        {"TRAP", trap{}, 0x08000F},
        {"IF NE TRAP", trap{ne}, 0x080001},
    });
    // A symbolic target leaves the address bits zero. The offset 2 must not leak into the word; it
    // stays in the reference beside the symbol.
    const encode_result label = encode(jump_or_call{{}, false, named(9, 2)}, no_switch);
    ASSERT_TRUE(label.ok());
    EXPECT_EQ(hex(emitted_word(label.instruction)), hex(0x18000F));
    ASSERT_TRUE(label.instruction.reference.has_value());
    EXPECT_EQ(label.instruction.reference->symbol, 9);
    EXPECT_EQ(label.instruction.reference->offset, 2);
    // Without a processor switch TRAP still encodes, and the doubt is reported as a warning rather
    // than an error.
    EXPECT_EQ(message_numbers(encode(trap{}, no_switch).warnings), std::vector<unsigned>{95});
}

TEST(encoder_flow, do_loops_and_their_terms) {
    expect_words({
        {"DO 10 UNTIL CE", do_loop{number(10), ce}, 0x1400AE},
        {"DO 10", do_loop{number(10), {}}, 0x1400AF},
        {"DO 10 UNTIL EQ", do_loop{number(10), eq}, 0x1400A1},
        {"DO end", do_loop{named(4), {}}, 0x14000F},
    });
    // A loop term has the IF code with its low bit flipped: EQ is 0 and LT is 4 in the branch rows
    // above, but 1 and 5 here. Sharing one code table between IF and UNTIL would therefore break
    // these rows. Both ce and true_ map to 14.
    const std::pair<dsp_condition, unsigned> terms[] = {
        {eq, 1},  {ne, 0},      {gt, 3},  {le, 2},      {lt, 5},   {ge, 4},   {av, 7},     {not_av, 6}, {ac, 9},
        {not_ac, 8}, {neg, 11}, {pos, 10}, {mv, 13}, {not_mv, 12}, {ce, 14}, {forever, 15}, {true_, 14}};
    for (const auto& [term, code] : terms) {
        const auto r = encode(do_loop{number(0), term}, no_switch);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.instruction.word & 15u, code) << static_cast<int>(term);
    }
}

TEST(encoder_flow, flag_input_branches_split_their_address) {
    // The low 12 address bits go to bits 4 to 15 and the top two to bits 2 and 3; bit 1 is the
    // flag sense and bit 0 marks a call. For h#1234, 0x234 gives 0x2340, the top bits give 1 << 2,
    // and the sense adds 2, so the word ends in 0x2346.
    expect_words({
        {"IF NOT FLAG_IN CALL h#3FFF", flag_in_branch{false, true, number(0x3FFF)}, 0x03FFFD},
        {"IF FLAG_IN JUMP h#1234", flag_in_branch{true, false, number(0x1234)}, 0x032346},
    });
    const encode_result r = encode(flag_in_branch{true, true, named(2)}, no_switch);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(hex(emitted_word(r.instruction)), hex(0x030003));
    EXPECT_TRUE(r.instruction.reference.has_value());
    // A split address cannot be merged by one shift, so encode places it in the word itself and
    // address_field has to stay 0, or emission would add it a second time.
    EXPECT_EQ(encode(flag_in_branch{true, false, number(0x1234)}, no_switch).instruction.address_field, 0u);
}

TEST(encoder_flow, control_words) {
    using enum flag_operation;
    using flag = output_flag;
    using enum stack_operation;
    using enum processor_mode;
    // Repeated operations combine differently by statement. Flag operations are ORed, so reset (2)
    // and toggle (1) on FLAG_OUT make 3, the same bits as set. Stack and mode operations replace
    // their two-bit field: PUSH STS (2) after POP STS (3) leaves 2, where an OR would leave 3.
    expect_words({
        {"SET FL0, RESET FL1, TOGGLE FLAG_OUT",
         flag_out{{}, {{set, flag::fl0}, {reset, flag::fl1}, {toggle, flag::flag_out}}}, 0x0202DF},
        {"IF EQ SET FL2", flag_out{eq, {{set, flag::fl2}}}, 0x020C00},
        {"RESET FO, TOGGLE FO: the operations are ORed",
         flag_out{{}, {{reset, flag::flag_out}, {toggle, flag::flag_out}}}, 0x02003F},
        {"IDLE", idle{}, 0x028000},
        {"IDLE (16)", idle{16}, 0x028001},
        {"IDLE (32)", idle{32}, 0x028002},
        {"IDLE (64)", idle{64}, 0x028004},
        {"IDLE (128)", idle{128}, 0x028008},
        {"POP PC, POP LOOP, POP CNTR, PUSH STS", stack_control{{pop_pc, pop_loop, pop_cntr, push_sts}}, 0x04001E},
        {"POP STS, PUSH STS: the later one stays", stack_control{{pop_sts, push_sts}}, 0x040002},
        {"PUSH STS, POP STS", stack_control{{push_sts, pop_sts}}, 0x040003},
        {"ENA BIT_REV, DIS AV_LATCH", mode_control{{{true, bit_rev}, {false, av_latch}}}, 0x0C02C0},
        {"ENA TIMER, DIS TIMER: the later one stays", mode_control{{{true, timer}, {false, timer}}}, 0x0C8000},
        {"ENA SEC_REG", mode_control{{{true, sec_reg}}}, 0x0C0030},
        {"ENA G_MODE", mode_control{{{true, g_mode}}}, 0x0C000C},
        {"DIS E_MODE", mode_control{{{false, e_mode}}}, 0x0C0002},
        {"ENA M_MODE", mode_control{{{true, m_mode}}}, 0x0C3000},
        {"ENA AR_SAT", mode_control{{{true, ar_sat}}}, 0x0C0C00},
        {"ENA INTS", interrupt_control{true}, 0x040060},
        {"DIS INTS", interrupt_control{false}, 0x040040},
        {"NOP", no_operation{}, 0x000000},
        {".SETDATA h#123456", set_data{0x123456}, 0x123456},
        {".SETDATA -1", set_data{-1}, 0xFFFFFF},
    });
    EXPECT_EQ(message_numbers(encode(interrupt_control{true}, no_switch).warnings), std::vector<unsigned>{108});
    EXPECT_TRUE(encode(interrupt_control{false}, switch_5601).warnings.empty());
}

TEST(encoder_flow, rejected_forms) {
    // Both sides of the 14-bit limit matter: 16383 encodes above and 16384 is refused. A buffer
    // length out of range has its own message, 72 instead of 70, and a bad loop term is reported
    // in the term slot, not the condition slot.
    expect_rejections(
        {
            {"JUMP 16384", jump_or_call{{}, false, number(16384)}, 70, operand_slot::value},
            {"CALL -1", jump_or_call{{}, true, number(-1)}, 70, operand_slot::value},
            {"JUMP %buf of 20000", jump_or_call{{}, false, {20000, true, std::nullopt}}, 72, operand_slot::value},
            {"IF CE JUMP 1", jump_or_call{ce, false, number(1)}, 11, operand_slot::condition},
            {"JUMP (I0)", indirect_jump_or_call{{}, false, i0}, 34, operand_slot::index},
            {"CALL (M4)", indirect_jump_or_call{{}, true, m4}, 34, operand_slot::index},
            {"DO 16384", do_loop{number(16384), {}}, 70, operand_slot::value},
            {"DO 10 UNTIL NOT CE", do_loop{number(10), not_ce}, 57, operand_slot::term},
            {"IF FLAG_IN JUMP 16384", flag_in_branch{true, false, number(16384)}, 70, operand_slot::value},
            {"IDLE (20)", idle{20}, 107, operand_slot::value},
            {"IDLE (0)", idle{0}, 107, operand_slot::value},
        },
        no_switch);
}

TEST(encoder_flow, emission_sets_none_bits_before_the_address_field) {
    encoded_instruction none_word;
    none_word.word = 0x22600F;
    none_word.none_form = true;
    // The NONE form sets bit 19 and replaces the low byte with 0xAA, so the 0x0F there is lost.
    EXPECT_EQ(hex(emitted_word(none_word)), hex(0x2A60AA));
    // The field is ORed in afterwards: 0xAA | (1 << 4) is 0xBA. Merged first, it would be
    // overwritten with the low byte.
    none_word.address_field = 1;
    EXPECT_EQ(hex(emitted_word(none_word)), hex(0x2A60BA));

    encoded_instruction data_word;
    // A full 16-bit field fills bits 4 to 19 and leaves the register code 0xA in the low bits
    // untouched.
    data_word.word = 0x40000A;
    data_word.address_field = 0xFFFF;
    EXPECT_EQ(hex(emitted_word(data_word)), hex(0x4FFFFA));
}

}  // namespace
