/*
 * Checks how architecture text becomes the segments and settings of a link context, and how
 * addresses are then judged internal or external. Most tests write a small file, load it and
 * inspect the result, so the order of its lines matters: the system name comes first and a lone
 * "$" ends the input. The last test skips the file and sets the model and booting directly,
 * leaving no segments to consult.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "klink/architecture.hpp"
#include "klink/link_context.hpp"

namespace {

// Passes the text through a real file, because load_architecture finds its input by the name in
// the context. The stream is closed before the load, and the file is removed once it has been
// read.
klink::link_context load(const std::string& text) {
    std::string name = testing::TempDir() + "/klink_arch.ach";
    std::ofstream(name) << text;
    klink::link_context ctx;
    ctx.names.architecture = name;
    klink::load_architecture(ctx);
    std::filesystem::remove(name);
    return ctx;
}

TEST(architecture, segment_lines) {
    klink::link_context ctx =
        load("$BOARD \n$VSX5631 \n$0000 07FF pamCODE t\n$3000 30FF dodTABLE e\n$3400 3400 dapdmpgreg t\n"
             "$4000 4FFF pax\n$2000 1FFF\n$0800 0FFF bomBOOT t\n$\n$9999 9999 pamAFTER t\n");
    // Six, not seven: the segment AFTER stands behind the lone "$" and is not read.
    ASSERT_EQ(ctx.segments.size(), 6u);
    const klink::segment& code = ctx.segments[0];
    EXPECT_EQ(code.memory, klink::memory_space::program);
    // Both ends belong to the segment: 07FF - 0000 + 1 = 0800.
    EXPECT_EQ(code.length, 0x800);
    EXPECT_TRUE(code.code);
    EXPECT_FALSE(code.data);
    EXPECT_EQ(code.name, "CODE");
    EXPECT_TRUE(ctx.segments[1].rom);
    EXPECT_TRUE(ctx.segments[1].data);
    EXPECT_TRUE(ctx.segments[2].port);
    // The address comes from the port line named dmpgreg, whose start and end are the same.
    EXPECT_EQ(ctx.arch().dm_page_register, 0x3400);
    EXPECT_EQ(ctx.segments[3].name, " ");  // no name after the letters
    EXPECT_TRUE(ctx.segments[3].code && ctx.segments[3].data);
    // A line without letters: data memory, read-write, neither code nor data.
    const klink::segment& bare = ctx.segments[4];
    EXPECT_EQ(bare.memory, klink::memory_space::data);
    EXPECT_FALSE(bare.rom || bare.code || bare.data || bare.port);
    // The end is one below the start, so 1FFF - 2000 + 1 gives 0 and the line still makes a
    // segment.
    EXPECT_EQ(bare.length, 0);
    EXPECT_EQ(ctx.segments[5].memory, klink::memory_space::boot);
    EXPECT_EQ(ctx.arch().boot_memory_size, 0x4000);
    EXPECT_TRUE(ctx.arch().booting);
    EXPECT_TRUE(ctx.arch().banked);
    EXPECT_EQ(ctx.arch().system_name, "BOARD");
    EXPECT_EQ(ctx.arch().model, 5631);
}

TEST(architecture, processor_and_mmap_lines) {
    struct row {
        const char* lines;
        int model;
        bool p_variant, m_variant, booting, mmap_seen;
    };
    // Rows without a usable processor number keep model 5631. The ending MV sets m_variant for
    // 5601 but not for 5689. For booting the later line wins: $MMAP1 turns it off after a boot
    // segment, and a boot segment after $MMAP1 turns it on again.
    for (const row& r : std::initializer_list<row>{
             {"$VSX5631P \n", 5631, true, false, false, false},
             {"$VSX5689MV \n", 5689, false, false, false, false},
             {"$VSX5601MV \n", 5601, false, true, false, false},
             {"$VSXabcd \n", 5631, false, false, false, false},
             {"$MMAP0 \n", 5631, false, false, true, true},
             {"$0000 07FF bomBOOT t\n$MMAP1 \n", 5631, false, false, false, true},
             {"$MMAP1 \n$0000 07FF bomBOOT t\n", 5631, false, false, true, true},
         }) {
        klink::link_context ctx = load(std::string("$SYS \n") + r.lines + "$\n");
        const klink::architecture_settings& a = ctx.arch();
        EXPECT_EQ(a.model, r.model) << r.lines;
        EXPECT_EQ(a.p_variant, r.p_variant) << r.lines;
        EXPECT_EQ(a.m_variant, r.m_variant) << r.lines;
        EXPECT_EQ(a.booting, r.booting) << r.lines;
        EXPECT_EQ(a.mmap_seen, r.mmap_seen) << r.lines;
    }
}

TEST(architecture, placement_letters_and_wide_addresses) {
    // With an MV processor, a letter after the memory's three tells where the segment lies: "pami"
    // is internal and "dade" external, and neither letter becomes part of the name.
    klink::link_context mv = load("$S \n$VSX5631MV \n$0000 07FF pamiCODE t\n$3000 30FF dadeBUF t\n$3400 3400 dapDAC t\n$\n");
    ASSERT_EQ(mv.segments.size(), 3u);
    EXPECT_TRUE(mv.segments[0].internal);
    EXPECT_EQ(mv.segments[0].name, "CODE");
    EXPECT_FALSE(mv.segments[1].internal);
    EXPECT_EQ(mv.segments[1].name, "BUF");
    EXPECT_EQ(mv.segments[2].name, "DAC");  // ports carry no placement letter
    EXPECT_TRUE(klink::is_internal_address(mv, 0x10, klink::memory_space::program));
    EXPECT_FALSE(klink::is_internal_address(mv, 0x3000, klink::memory_space::data));
    EXPECT_FALSE(klink::is_internal_address(mv, 0x2000, klink::memory_space::data));  // in no segment

    klink::link_context wide = load("$S \n$VSX5631P \n$000000 0007FF pamCODE t\n$010000 01FFFF dadBIG t\n$\n");
    // The top is the last address of the data segment, which here needs more than 16 bits.
    EXPECT_EQ(wide.arch().data_memory_top, 0x1FFFF);
}

TEST(architecture, long_lines_read_as_several) {
    std::string name(1200, 'N');
    // The fields before the name take 14 characters, so the first 999 hold 985 of the N's. The
    // other 215 begin the next piece, which becomes a segment although it has no addresses of its
    // own.
    klink::link_context ctx = load("$" + std::string(40, 'S') + " \n$0000 07FF pam" + name + " t\n$\n");
    EXPECT_EQ(ctx.arch().system_name, std::string(32, 'S'));
    // The first 999 characters make one segment line, the rest another.
    ASSERT_EQ(ctx.segments.size(), 2u);
    EXPECT_EQ(ctx.segments[0].name, std::string(32, 'N'));
}

TEST(architecture, internal_memory_by_model) {
    struct row {
        int model;
        bool booting;
        klink::memory_space memory;
        std::int64_t address;
        bool internal;
    };
    // The pairs sit on either side of a limit, such as 3FDF and 3FE0 for model 5611. Booting moves
    // internal program memory: for 5631 it covers 0000 to 07FF when on, while when off 0000 is
    // external and 3800 internal.
    for (const row& r : std::initializer_list<row>{
             {5631, false, klink::memory_space::data, 0x3800, true}, {5631, false, klink::memory_space::data, 0x3C00, false},
             {5689, false, klink::memory_space::data, 0x3000, true}, {5601, false, klink::memory_space::data, 0x37FF, true},
             {5611, false, klink::memory_space::data, 0x3FDF, true}, {5611, false, klink::memory_space::data, 0x3FE0, false},
             {5631, true, klink::memory_space::program, 0x7FF, true}, {5631, true, klink::memory_space::program, 0x800, false},
             {5611, true, klink::memory_space::boot, 0x1FFF, true},   {5611, false, klink::memory_space::program, 0x1FFF, false},
             {5611, false, klink::memory_space::program, 0x2000, true}, {5631, false, klink::memory_space::program, 0x3800, true},
             {5631, false, klink::memory_space::program, 0x0000, false},
         }) {
        klink::link_context ctx;
        ctx.arch().model = r.model;
        ctx.arch().booting = r.booting;
        EXPECT_EQ(klink::is_internal_address(ctx, r.address, r.memory), r.internal)
            << r.model << " " << r.booting << " " << static_cast<int>(r.memory) << " " << r.address;
    }
}

}  // namespace
