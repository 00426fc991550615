#include <gtest/gtest.h>

#include <string>

#include "encoder_test_support.hpp"

namespace {

using namespace kcore;
using namespace kcore_test;
using enum dsp_register;
using enum dsp_condition;
using form = alu_form;
using fn = alu_function;

alu_constant constant(std::int32_t value, bool decimal = true) { return {value, decimal}; }

computation alu(form f, dsp_register dst, dsp_register x, std::variant<dsp_register, alu_constant> y = ay0,
                std::optional<dsp_condition> when = {}) {
    return {when, alu_operation{f, dst, x, y}};
}
computation alu_y(form f, dsp_register dst, std::variant<dsp_register, alu_constant> y) {
    return alu(f, dst, ax0, y);
}
computation mac(mac_form f, dsp_register dst, dsp_register x, dsp_register y, data_format format,
                std::optional<dsp_condition> when = {}) {
    return {when, mac_operation{f, dst, x, y, format}};
}
computation shift(shift_kind kind, bool sr_or, dsp_register x, shift_half half,
                  std::optional<dsp_condition> when = {}) {
    return {when, shift_operation{kind, sr_or, x, half}};
}
computation shift_by(shift_kind kind, bool sr_or, dsp_register x, std::int32_t e, shift_half half) {
    return {std::nullopt, shift_by_immediate{kind, sr_or, x, e, half}};
}
computation bit(bit_operation_kind kind, dsp_register dst, std::int32_t n, dsp_register x) {
    return {std::nullopt, bit_operation{kind, dst, n, x}};
}

// Encodes with every class enabled, so that no warning is expected.
using word_row = basic_word_row<computation>;
using rejection_row = basic_rejection_row<computation>;

void expect_words(std::initializer_list<word_row> rows) { kcore_test::expect_words<computation>(rows, switch_5611, {}); }
void expect_rejections(std::initializer_list<rejection_row> rows) {
    kcore_test::expect_rejections<computation>(rows, switch_5611);
}


TEST(encoder_alu, register_forms) {
    expect_words({
        {"AR = AX0 + AY0", alu(form::x_plus_y, ar, ax0), 0x22600F},
        {"AF = AX1 + AY1 + C", alu(form::x_plus_y_plus_c, af, ax1, ay1), 0x26490F},
        {"AR = AR + C", alu(form::x_plus_c, ar, ar), 0x225A0F},
        {"AR = MR0 + C - 1", alu(form::x_plus_c_minus_1, ar, mr0), 0x22DB0F},
        {"AR = AX0 - AY0", alu(form::x_minus_y, ar, ax0), 0x22E00F},
        {"AR = AX0 - AY0 + C - 1", alu(form::x_minus_y_plus_c_minus_1, ar, ax0), 0x22C00F},
        {"AR = AY0 - AX1", alu(form::y_minus_x, ar, ax1, ay0), 0x23210F},
        {"AR = AF - SR1 + C - 1", alu(form::y_minus_x_plus_c_minus_1, ar, sr1, af), 0x23570F},
        {"AR = -SR0 + C - 1", alu(form::minus_x_plus_c_minus_1, ar, sr0), 0x235E0F},
        {"AR = AY1 + 1", alu_y(form::y_plus_1, ar, ay1), 0x22280F},
        {"AR = AY0 - 1", alu_y(form::y_minus_1, ar, ay0), 0x23000F},
        {"AR = AX0 AND AY1", alu(form::x_and_y, ar, ax0, ay1), 0x23880F},
        {"AR = AX1 OR AF", alu(form::x_or_y, ar, ax1, af), 0x23B10F},
        {"AR = MR2 XOR AY0", alu(form::x_xor_y, ar, mr2, ay0), 0x23C50F},
        {"AR = PASS MR1", alu(form::pass_x, ar, mr1), 0x227C0F},
        {"AR = PASS AF", alu_y(form::pass_y, ar, af), 0x22100F},
        {"AR = PASS 0", alu_y(form::pass_0, ar, ay0), 0x22180F},
        {"AR = PASS 0 (as a constant)", alu_y(form::pass_y, ar, constant(0)), 0x22180F},
        {"AR = PASS 1", alu_y(form::pass_y, ar, constant(1)), 0x22380F},
        {"AR = PASS +1", alu_y(form::pass_1, ar, ay0), 0x22380F},
        {"AR = PASS -1", alu_y(form::pass_y, ar, constant(-1)), 0x23180F},
        {"AR = PASS -1 (form)", alu_y(form::pass_minus_1, ar, ay0), 0x23180F},
        {"AR = -MR2", alu(form::minus_x, ar, mr2), 0x233D0F},
        {"AR = -AY1", alu_y(form::minus_y, ar, ay1), 0x22A80F},
        {"AR = NOT AX1", alu(form::not_x, ar, ax1), 0x23610F},
        {"AR = NOT AF", alu_y(form::not_y, ar, af), 0x22900F},
        {"AR = NOT 0", alu_y(form::not_0, ar, ay0), 0x22980F},
        {"AR = NOT 0 (as a constant)", alu_y(form::not_y, ar, constant(0)), 0x22980F},
        {"AR = ABS SR1", alu(form::abs_x, ar, sr1), 0x23E70F},
        {"IF NE AF = AX0 + AY0", alu(form::x_plus_y, af, ax0, ay0, ne), 0x266001},
        {"IF FOREVER AR = AX0 + AY0", alu(form::x_plus_y, ar, ax0, ay0, forever), 0x22600E},
    });
}

TEST(encoder_alu, constant_forms) {
    expect_words({
        {"AR = AX0 + 4", alu(form::x_plus_y, ar, ax0, constant(4)), 0x22609F},
        {"AR = AX0 + 3: X-Y with the complement of 2", alu(form::x_plus_y, ar, ax0, constant(3)), 0x22E07F},
        {"AR = AX0 + 5: X-Y with the complement of 4", alu(form::x_plus_y, ar, ax0, constant(5)), 0x22E0BF},
        {"AR = AX0 + 0: the register form", alu(form::x_plus_y, ar, ax0, constant(0)), 0x22780F},
        {"AR = AX0 - 0", alu(form::x_minus_y, ar, ax0, constant(0)), 0x22F80F},
        {"AR = AX0 + 65536 is 0 in 16 bits", alu(form::x_plus_y, ar, ax0, constant(65536)), 0x22780F},
        {"AR = AX0 + 32768 in decimal swaps", alu(form::x_plus_y, ar, ax0, constant(32768)), 0x22F8DF},
        {"AR = AX0 - 32768 in decimal swaps", alu(form::x_minus_y, ar, ax0, constant(32768)), 0x2278DF},
        {"AR = AX0 + h#8000 does not", alu(form::x_plus_y, ar, ax0, constant(0x8000, false)), 0x2278DF},
        {"AR = AX0 + 32767", alu(form::x_plus_y, ar, ax0, constant(32767)), 0x2278FF},
        {"AR = AX0 + 16384", alu(form::x_plus_y, ar, ax0, constant(16384)), 0x22789F},
        {"AR = AX0 AND -5", alu(form::x_and_y, ar, ax0, constant(-5)), 0x2380BF},
        {"AF = AX0 XOR 1", alu(form::x_xor_y, af, ax0, constant(1)), 0x27C01F},
        {"AR = 4 - AX0", alu(form::y_minus_x, ar, ax0, constant(4)), 0x23209F},
        {"AR = -AX0 + 8", alu(form::y_minus_x, ar, ax0, constant(8)), 0x2320DF},
        {"IF EQ AR = AX0 + 4", alu(form::x_plus_y, ar, ax0, constant(4), eq), 0x226090},
        {"AR = PASS 7", alu_y(form::pass_y, ar, constant(7)), 0x2300DF},
        {"AR = PASS -6", alu_y(form::pass_y, ar, constant(-6)), 0x2300BF},
    });
}

TEST(encoder_alu, constant_codes_of_alu_operations) {
    struct row {
        fn function;
        std::int32_t value;
        bool decimal;
        std::optional<constant_choice> choice;
    };
    for (const row& r : std::initializer_list<row>{
             {fn::x_plus_y, 1, true, constant_choice{fn::x_plus_y, 0}},
             {fn::x_and_y, 0x4000, false, constant_choice{fn::x_and_y, 14}},
             {fn::x_and_y, -32768, true, constant_choice{fn::x_and_y, 15}},
             {fn::x_plus_y, 32768, true, constant_choice{fn::x_minus_y, 15}},
             {fn::x_plus_y_plus_c, 32768, true, constant_choice{fn::x_plus_y_plus_c, 15}},
             {fn::x_or_y, -2, true, constant_choice{fn::x_or_y, 16}},
             {fn::x_or_y, -16385, true, constant_choice{fn::x_or_y, 30}},
             {fn::x_or_y, 0xFFFE, false, constant_choice{fn::x_or_y, 16}},
             {fn::x_or_y, 32767, true, constant_choice{fn::x_or_y, 31}},
             {fn::x_minus_y, 3, true, constant_choice{fn::x_plus_y, 17}},
             {fn::x_plus_y, 16385, true, constant_choice{fn::x_minus_y, 30}},
             {fn::x_plus_y, 2, true, constant_choice{fn::x_plus_y, 1}},  // 2 is 2^1, not 2^0 + 1
             {fn::x_plus_y_plus_c, 3, true, std::nullopt},                // only X+Y and X-Y trade
             {fn::x_and_y, 3, true, std::nullopt},
             {fn::x_plus_y, 6, true, std::nullopt},
             {fn::x_plus_y, 0, true, std::nullopt},
         }) {
        const auto got = alu_constant_code(r.function, r.value, r.decimal);
        ASSERT_EQ(got.has_value(), r.choice.has_value()) << r.value;
        if (got) {
            EXPECT_EQ(got->function, r.choice->function) << r.value;
            EXPECT_EQ(got->k, r.choice->k) << r.value;
        }
    }
}

TEST(encoder_alu, pass_rules_in_their_order) {
    struct row {
        std::int32_t value;
        std::optional<constant_choice> choice;
    };
    for (const row& r : std::initializer_list<row>{
             {2, constant_choice{fn::pass_y, 1}},
             {16384, constant_choice{fn::pass_y, 14}},
             {3, constant_choice{fn::y_plus_1, 1}},
             {16385, constant_choice{fn::y_plus_1, 14}},
             {7, constant_choice{fn::y_minus_1, 3}},
             {16383, constant_choice{fn::y_minus_1, 14}},
             {32767, constant_choice{fn::pass_y, 31}},
             {32766, constant_choice{fn::y_minus_1, 31}},
             {-2, constant_choice{fn::minus_y, 1}},
             {-16384, constant_choice{fn::minus_y, 14}},
             {-3, constant_choice{fn::pass_y, 17}},
             {-6, constant_choice{fn::y_minus_1, 18}},
             {-16386, constant_choice{fn::y_minus_1, 30}},
             {-32767, constant_choice{fn::y_plus_1, 15}},
             {-32768, constant_choice{fn::pass_y, 15}},
             {6, std::nullopt},
             {-4 - 3, std::nullopt},
             {32768, std::nullopt},  // not reduced to 16 bits
             {65538, std::nullopt},
         }) {
        const auto got = pass_constant_code(r.value);
        ASSERT_EQ(got.has_value(), r.choice.has_value()) << r.value;
        if (got) {
            EXPECT_EQ(got->function, r.choice->function) << r.value;
            EXPECT_EQ(got->k, r.choice->k) << r.value;
        }
    }
}

TEST(encoder_alu, bit_operations_and_squares) {
    using enum bit_operation_kind;
    expect_words({
        {"AR = TSTBIT 3 OF AX0", bit(tstbit, ar, 3, ax0), 0x2380DF},
        {"AF = SETBIT 15 OF SR1", bit(setbit, af, 15, sr1), 0x27BFDF},
        {"AR = CLRBIT 0 OF AX1", bit(clrbit, ar, 0, ax1), 0x23813F},
        {"AR = TGLBIT 5 OF AR", bit(tglbit, ar, 5, ar), 0x23CA5F},
        {"MR = MX0 * MX0 (SS)", mac(mac_form::x_times_y, mr, mx0, mx0, data_format::ss), 0x20801F},
        {"MR = MR + AR * AR (UU)", mac(mac_form::mr_plus_x_times_y, mr, ar, ar, data_format::uu), 0x21621F},
    });
    for (const computation& c : {bit(tstbit, ar, 3, ax0), alu(form::x_plus_y, ar, ax0, constant(4)),
                                 mac(mac_form::x_times_y, mr, mx0, mx0, data_format::rnd)})
        EXPECT_TRUE(encode(c, switch_5611).instruction.constant_form);
    for (const computation& c : {alu(form::x_plus_y, ar, ax0, constant(0)), alu_y(form::pass_y, ar, constant(1)),
                                 alu(form::x_plus_y, ar, ax0)})
        EXPECT_FALSE(encode(c, switch_5611).instruction.constant_form);
}

TEST(encoder_alu, mac_operations) {
    expect_words({
        {"IF EQ MR = MX0 * MY0 (SS)", mac(mac_form::x_times_y, mr, mx0, my0, data_format::ss, eq), 0x208000},
        {"MR = MX1 * MY1 (SU)", mac(mac_form::x_times_y, mr, mx1, my1, data_format::su), 0x20A90F},
        {"MF = AR * MF (US)", mac(mac_form::x_times_y, mf, ar, mf, data_format::us), 0x24D20F},
        {"MR = MR + SR0 * MY0 (UU)", mac(mac_form::mr_plus_x_times_y, mr, sr0, my0, data_format::uu), 0x21660F},
        {"MR = MR - MR1 * MY1 (RND)", mac(mac_form::mr_minus_x_times_y, mr, mr1, my1, data_format::rnd), 0x206C0F},
        {"MR = MR + MX0 * MY0 (RND)", mac(mac_form::mr_plus_x_times_y, mr, mx0, my0, data_format::rnd), 0x20400F},
        {"MR = 0", mac(mac_form::zero, mr, mx0, my0, data_format::ss), 0x20980F},
        {"MR = MR", mac(mac_form::mr, mr, mx0, my0, data_format::ss), 0x21180F},
        {"MR = MR (RND)", mac(mac_form::mr_rnd, mr, mx0, my0, data_format::rnd), 0x20580F},
        {"MF = 0", mac(mac_form::zero, mf, mx0, my0, data_format::ss), 0x24980F},
    });
    // Every cell of the function table.
    const std::uint8_t expected[3][5] = {{4, 5, 6, 7, 1}, {8, 9, 10, 11, 2}, {12, 13, 14, 15, 3}};
    const mac_form forms[3] = {mac_form::x_times_y, mac_form::mr_plus_x_times_y, mac_form::mr_minus_x_times_y};
    for (int op = 0; op < 3; ++op)
        for (int format = 0; format < 5; ++format) {
            const auto r = encode(mac(forms[op], mr, mx0, my0, static_cast<data_format>(format)), switch_5611);
            EXPECT_EQ((r.instruction.word >> 13) & 31u, expected[op][format]) << op << " " << format;
        }
}

TEST(encoder_alu, shifter_division_and_saturation) {
    using enum shift_kind;
    using enum shift_half;
    expect_words({
        {"SR = LSHIFT SI (HI)", shift(lshift, false, si, hi), 0x0E000F},
        {"SR = SR OR ASHIFT AR (LO)", shift(ashift, true, ar, lo), 0x0E3A0F},
        {"SR = NORM MR0 (HI)", shift(norm, false, mr0, hi), 0x0E430F},
        {"SR = SR OR NORM SR1 (LO)", shift(norm, true, sr1, lo), 0x0E5F0F},
        {"SE = EXP MR2 (HI)", shift(exp, false, mr2, hi), 0x0E650F},
        {"SE = EXP MR2 (HIX)", shift(exp, false, mr2, hix), 0x0E6D0F},
        {"SE = EXP MR2 (LO)", shift(exp, false, mr2, lo), 0x0E750F},
        {"SB = EXPADJ SI", shift(expadj, false, si, none), 0x0E780F},
        {"IF GT SR = ASHIFT SI (HI)", shift(ashift, false, si, hi, gt), 0x0E2002},
        {"SR = LSHIFT SI BY 3 (HI)", shift_by(lshift, false, si, 3, hi), 0x0F0003},
        {"SR = SR OR ASHIFT MR1 BY -1 (LO)", shift_by(ashift, true, mr1, -1, lo), 0x0F3CFF},
        {"SR = LSHIFT SI BY -256 (HI)", shift_by(lshift, false, si, -256, hi), 0x0F0000},
        {"SR = LSHIFT SI BY 127 (HI)", shift_by(lshift, false, si, 127, hi), 0x0F007F},
        {"DIVQ AX1", {std::nullopt, divq_step{ax1}}, 0x071100},
        {"DIVS AY1, AX0", {std::nullopt, divs_step{ay1, ax0}}, 0x060800},
        {"DIVS AF, SR1", {std::nullopt, divs_step{af, sr1}}, 0x061700},
        {"IF MV SAT MR", {mv, saturate_mr{}}, 0x050000},
    });
}

TEST(encoder_alu, conditions_after_if) {
    const std::pair<dsp_condition, unsigned> codes[] = {
        {eq, 0},  {ne, 1},  {gt, 2},      {le, 3},  {lt, 4},      {ge, 5},      {av, 6},    {not_av, 7}, {ac, 8},
        {not_ac, 9}, {neg, 10}, {pos, 11}, {mv, 12}, {not_mv, 13}, {not_ce, 14}, {true_, 15}, {forever, 14}};
    for (const auto& [condition, code] : codes) {
        const auto r = encode(alu(form::x_plus_y, ar, ax0, ay0, condition), no_switch);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.instruction.word & 15u, code) << static_cast<int>(condition);
    }
}

TEST(encoder_alu, none_destination) {
    // Emitted with bit 19 set and the low byte 10101010: the condition is lost.
    expect_words({
        {"NONE = AX0 + AY0", alu(form::x_plus_y, none, ax0), 0x2A60AA},
        {"IF EQ NONE = AX0 + AY0", alu(form::x_plus_y, none, ax0, ay0, eq), 0x2A60AA},
        {"NONE = AX0 + 0", alu(form::x_plus_y, none, ax0, constant(0)), 0x2A78AA},
    });
    const auto r = encode(alu(form::x_plus_y, none, ax0), switch_5611);
    EXPECT_TRUE(r.instruction.none_form);
    EXPECT_EQ(hex(r.instruction.word), hex(0x22600F));  // the semantic check sees the ALU word
}

TEST(encoder_alu, warnings_by_processor_class) {
    using enum bit_operation_kind;
    struct row {
        const char* written;
        computation statement;
        processor_class processor;
        std::vector<unsigned> warnings;
        std::optional<unsigned> error;
    };
    for (const row& r : std::initializer_list<row>{
             {"AR = AX0 + 4", alu(form::x_plus_y, ar, ax0, constant(4)), no_switch, {108}, {}},
             {"AR = AX0 + 4 -5601", alu(form::x_plus_y, ar, ax0, constant(4)), switch_5601, {}, {}},
             {"AR = AX0 + 0", alu(form::x_plus_y, ar, ax0, constant(0)), no_switch, {}, {}},
             {"AR = PASS 1", alu_y(form::pass_y, ar, constant(1)), no_switch, {}, {}},
             {"AR = PASS 2", alu_y(form::pass_y, ar, constant(2)), no_switch, {108}, {}},
             {"AR = TSTBIT 1 OF AX0", bit(tstbit, ar, 1, ax0), no_switch, {108}, {}},
             {"MR = MX0 * MX0 (SS)", mac(mac_form::x_times_y, mr, mx0, mx0, data_format::ss), no_switch, {108}, {}},
             {"NONE = AX0 + AY0", alu(form::x_plus_y, none, ax0), no_switch, {109}, {}},
             {"NONE = AX0 + AY0 -5601", alu(form::x_plus_y, none, ax0), switch_5601, {109}, {}},
             {"NONE = AX0 + AY0 -5611", alu(form::x_plus_y, none, ax0), switch_5611, {}, {}},
             // The form's warning comes first, then the fault in its constant.
             {"AR = AX0 AND 3", alu(form::x_and_y, ar, ax0, constant(3)), no_switch, {108}, 105},
             {"AR = AX0 AND 3 -5601", alu(form::x_and_y, ar, ax0, constant(3)), switch_5601, {}, 105},
             {"NONE = AX0 + 4", alu(form::x_plus_y, none, ax0, constant(4)), no_switch, {108}, 114},
             {"NONE = AX0 + 4 -5611", alu(form::x_plus_y, none, ax0, constant(4)), switch_5611, {}, 114},
             {"MR = MX0 * MX0 (SU)", mac(mac_form::x_times_y, mr, mx0, mx0, data_format::su), no_switch, {108}, 106},
         }) {
        const encode_result result = encode(r.statement, r.processor);
        EXPECT_EQ(message_numbers(result.warnings), r.warnings) << r.written;
        EXPECT_EQ(result.error ? std::optional<unsigned>(message_number(result.error->message)) : std::nullopt, r.error) << r.written;
    }
}

TEST(encoder_alu, rejected_forms) {
    using enum shift_kind;
    using enum shift_half;
    using enum bit_operation_kind;
    expect_rejections({
        {"AR = AX0 AND 3", alu(form::x_and_y, ar, ax0, constant(3)), 105, operand_slot::y},
        {"AR = AX0 + 3 + C", alu(form::x_plus_y_plus_c, ar, ax0, constant(3)), 105, operand_slot::y},
        {"AR = PASS 32768", alu_y(form::pass_y, ar, constant(32768)), 105, operand_slot::y},
        {"AR = PASS 6", alu_y(form::pass_y, ar, constant(6)), 105, operand_slot::y},
        {"AR = 5 + 1: no constant form", alu_y(form::y_plus_1, ar, constant(5)), 15, operand_slot::y},
        {"AR = NOT 5", alu_y(form::not_y, ar, constant(5)), 15, operand_slot::y},
        {"AR = MX0 + AY0", alu(form::x_plus_y, ar, mx0), 17, operand_slot::x},
        {"AR = AX0 + MY0", alu(form::x_plus_y, ar, ax0, my0), 16, operand_slot::y},
        {"AR = MY0 - MX0: y is written first", alu(form::y_minus_x, ar, mx0, my0), 16, operand_slot::y},
        {"MR = AX0 + AY0", alu(form::x_plus_y, mr, ax0), 7, operand_slot::destination},
        {"IF CE AR = AX0 + AY0", alu(form::x_plus_y, ar, ax0, ay0, ce), 11, operand_slot::condition},
        {"AR = TSTBIT 16 OF AX0", bit(tstbit, ar, 16, ax0), 105, operand_slot::value},
        {"AR = CLRBIT -1 OF AX0", bit(clrbit, ar, -1, ax0), 105, operand_slot::value},
        {"AR = TSTBIT 1 OF MX0", bit(tstbit, ar, 1, mx0), 17, operand_slot::x},
        {"NONE = TSTBIT 1 OF AX0", bit(tstbit, dsp_register::none, 1, ax0), 114},
        {"MR = MX0 * MX0 (US)", mac(mac_form::x_times_y, mr, mx0, mx0, data_format::us), 106},
        {"MR = MX0 * MX1 (SS)", mac(mac_form::x_times_y, mr, mx0, mx1, data_format::ss), 15, operand_slot::y},
        {"MR = MX0 * AY0 (SS)", mac(mac_form::x_times_y, mr, mx0, ay0, data_format::ss), 16, operand_slot::y},
        {"MR = AY0 * MY0 (SS)", mac(mac_form::x_times_y, mr, ay0, my0, data_format::ss), 17, operand_slot::x},
        {"AR = MX0 * MY0 (SS)", mac(mac_form::x_times_y, ar, mx0, my0, data_format::ss), 7, operand_slot::destination},
        {"SR = LSHIFT AX0 (HI)", shift(lshift, false, ax0, hi), 26, operand_slot::x},
        {"SE = EXP SI", shift(exp, false, si, none), 29},
        {"SR = LSHIFT SI (HIX)", shift(lshift, false, si, hix), 30},
        {"SR = LSHIFT SI BY 300 (HI)", shift_by(lshift, false, si, 300, hi), 28, operand_slot::value},
        {"SR = LSHIFT SI BY -257 (HI)", shift_by(lshift, false, si, -257, hi), 28, operand_slot::value},
        {"IF EQ SR = LSHIFT SI BY 1 (HI)", {eq, shift_by_immediate{lshift, false, si, 1, hi}}, 7,
         operand_slot::condition},
        {"DIVS AY0, AX0", {std::nullopt, divs_step{ay0, ax0}}, message_number(msg::syntax_error), operand_slot::y},
        {"DIVS AY1, MX0", {std::nullopt, divs_step{ay1, mx0}}, 17, operand_slot::x},
        {"DIVQ MX0", {std::nullopt, divq_step{mx0}}, 17, operand_slot::x},
        {"IF EQ DIVQ AX0", {eq, divq_step{ax0}}, 7, operand_slot::condition},
        {"IF EQ SAT MR", {eq, saturate_mr{}}, 7, operand_slot::condition},
    });
    // A rejected statement carries no word.
    EXPECT_EQ(encode(alu(form::x_and_y, ar, ax0, constant(3)), no_switch).instruction.word, 0u);
}

}  // namespace
