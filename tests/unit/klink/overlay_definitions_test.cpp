/*
 * Checks how overlay words from the command line become overlays and regions, and what objects the
 * linker then creates for them. ovl_check_argument adds an overlay to the list and to the region
 * with its number, making the region at first use; finish_overlay_objects then sizes the regions
 * and makes their symbols and allocations.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "klink/link_context.hpp"
#include "klink/overlay_parts.hpp"
#include "klink/overlays.hpp"

namespace {

// Sends messages to a temporary stream that lives as long as the context, to keep them out of the
// test output.
struct quiet_context : klink::link_context {
    quiet_context() {
        out = std::tmpfile();
        names.display = "t";
    }
    ~quiet_context() { std::fclose(out); }
};

TEST(overlay_definitions, command_word_fields) {
    quiet_context ctx;
    // Has to be set before the words are read: an overlay without ":l=" takes this load type, as
    // x.obj does.
    ctx.overlay_set.default_load_type = klink::overlay_load::sport;
    klink::ovl_check_argument(ctx, "(a.obj,b.obj):1:s=ovlseg:l=BYTE");
    klink::ovl_check_argument(ctx, "x.obj:2");
    // The colon after the drive letter does not end the file name, and the region number may be
    // hex. A load type that is not a known word is taken as a segment name, in capitals: flash
    // gives FLASH.
    klink::ovl_check_argument(ctx, "C:\\d\\y.obj:0x3:s=seg3:m=DM:l=flash");
    klink::ovl_check_argument(ctx, "z.obj:1:m=D");  // the region already has a segment name, not a memory

    const auto& list = ctx.overlay_set.list;
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].files, (std::vector<std::string>{"a.obj", "b.obj"}));
    EXPECT_EQ(list[0].region_number, 1);
    EXPECT_EQ(list[0].load_type, klink::overlay_load::byte);
    EXPECT_EQ(list[0].image_name, "ovl1.exe");
    EXPECT_EQ(list[1].files, (std::vector<std::string>{"x.obj"}));
    EXPECT_EQ(list[1].load_type, klink::overlay_load::sport);
    EXPECT_EQ(list[1].symbol_name, "ovl2.sym");
    EXPECT_EQ(list[2].files, (std::vector<std::string>{"C:\\d\\y.obj"}));
    EXPECT_EQ(list[2].load_type, klink::overlay_load::segment);
    EXPECT_EQ(list[2].load_segment, "FLASH");
    EXPECT_EQ(list[2].file_list_name, "ovl3.fsl");

    const auto& regions = ctx.overlay_set.regions;
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0].segment_name, "ovlseg");
    EXPECT_EQ(regions[0].memory, klink::memory_space::data);
    // A region holds places in the overlay list, not overlay numbers: the first and fourth words
    // both name region 1.
    EXPECT_EQ(regions[0].overlays, (std::vector<klink::index>{0, 3}));
    EXPECT_EQ(regions[1].memory, klink::memory_space::unknown);
    EXPECT_EQ(regions[2].number, 3);
    EXPECT_EQ(regions[2].segment_name, "seg3");
    EXPECT_EQ(regions[2].memory, klink::memory_space::unknown);  // ":m=" is not looked at after ":s="
}

TEST(overlay_definitions, region_length_and_symbols) {
    quiet_context ctx;
    klink::ovl_check_argument(ctx, "a.obj:1:m=PM");
    klink::ovl_check_argument(ctx, "b.obj:1");
    klink::ovl_check_argument(ctx, "c.obj:2:m=DM:l=BYTE");
    // The sizes have to be in place before finish_overlay_objects, which works out the region
    // lengths from them.
    ctx.overlay_set.list[0].maximum_size = 0x100;
    ctx.overlay_set.list[1].maximum_size = 0x180;
    klink::finish_overlay_objects(ctx);

    const auto& regions = ctx.overlay_set.regions;
    // A region is one longer than its largest overlay: 0x180 + 1. Region 2, whose overlay was
    // given no size, gets 1.
    EXPECT_EQ(regions[0].length, 0x181);
    EXPECT_EQ(regions[1].length, 1);
    const auto& t = ctx.tables;
    const klink::ALC& pm = t.allocations[regions[0].allocation];
    // A program memory region is a module's code, so the module itself bears the region's name. A
    // data memory region is a variable of that name, held by a module with _mod added.
    EXPECT_EQ(pm.type, klink::alc_type::module_code);
    EXPECT_EQ(pm.length, 0x181);
    EXPECT_EQ(t.symbols[regions[0].module].name, "TVN_OVL_REGION_1");
    const klink::ALC& dm = t.allocations[regions[1].allocation];
    EXPECT_EQ(dm.type, klink::alc_type::variables);
    EXPECT_EQ(dm.memory, klink::memory_space::data);
    EXPECT_EQ(t.symbols[regions[1].module].name, "TVN_OVL_REGION_2_mod");
    EXPECT_EQ(t.symbols[dm.owner].name, "TVN_OVL_REGION_2");
    // A BYTE overlay asks for the table: 6 words for each of the 3 overlays.
    ASSERT_NE(ctx.overlay_set.table_symbol, klink::none);
    EXPECT_EQ(t.symbols[ctx.overlay_set.table_symbol].length, 18);
    EXPECT_EQ(t.symbols[ctx.overlay_set.count_symbol].length, 1);
}

}  // namespace
