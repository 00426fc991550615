/*
 * Builds a faulty memory-in-use list by hand and checks that writing the edited architecture stops
 * the link, prints one message, sets the error flag and leaves no file.
 */
#include <gtest/gtest.h>

#include "file_text.hpp"

#include <cstdio>
#include <filesystem>

#include "klink/edited_architecture.hpp"
#include "klink/link_context.hpp"
#include "klink/placement.hpp"
#include "klink/report.hpp"

namespace {

namespace fs = std::filesystem;

// Two blocks that overlap in the memory-in-use list: the linker itself went
// wrong, and no half-written architecture is left behind.
TEST(EditedArchitecture, OverlappingBlocksEndTheLinkAndLeaveNoFile) {
    klink::link_context ctx;
    ctx.out = std::tmpfile();
    ctx.names.display = "563x";
    ctx.arch().system_name = "BOARD";
    ctx.segments.push_back(klink::segment{.memory = klink::memory_space::program, .start = 0, .length = 0x800, .code = true,
                                          .name = "CODE"});
    klink::reset_memory_lists(ctx);
    klink::memory_lists& pm = ctx.lists_of(klink::memory_space::program);
    // head -> [0100, 0180) -> [0140, 0150) -> end
    pm.nodes.push_back(klink::used_block{.start = 0x100, .length = 0x80, .next = pm.nodes.size() + 1});
    pm.nodes.push_back(klink::used_block{.start = 0x140, .length = 0x10, .next = 1});
    // With both blocks in place, size() - 2 is the index of the first, which the head must lead
    // to.
    pm.nodes[0].next = pm.nodes.size() - 2;

    fs::path name = fs::path(testing::TempDir()) / "klink_overlap.ach";
    ctx.settings.edit_architecture_name = name.string();
    EXPECT_THROW(klink::write_edited_architecture(ctx), klink::link_abort);
    // 000140 is where the second block starts and 000180 where the first ends, 0100 + 0080.
    EXPECT_EQ(file_text(ctx.out),
              "klink: 563x, unexpected overlap 000140 000180 in map found; internal bug - call TVN\n");
    EXPECT_TRUE(ctx.link_error);
    EXPECT_FALSE(fs::exists(name));
    std::fclose(ctx.out);
}

}  // namespace
