/*
 * Writes an architecture file that offers only the memory this link did not use, plus the boot
 * segments in full. write puts out the heading lines and the boot segments, then calls write_free
 * for program and for data memory. write_free finds the gaps between neighbouring blocks of the
 * in-use list, and write_gap cuts each gap along the segments that cover it.
 * write_edited_architecture owns the output file and decides whether it is committed or removed.
 */
#include "klink/edited_architecture.hpp"

#include <algorithm>

#include "common/format.hpp"
#include "klink/link_context.hpp"
#include "klink/output_files.hpp"
#include "klink/report.hpp"

namespace klink {
namespace {

// Called only for program and data segments, so 'p' never stands for boot memory here.
char type_letter(const segment& seg) { return seg.memory == memory_space::data ? 'd' : 'p'; }
char access_letter(const segment& seg) { return seg.rom ? 'o' : 'a'; }
char content_letter(const segment& seg) { return seg.data ? 'd' : 'm'; }

class edited_architecture {
public:
    edited_architecture(link_context& ctx, std::FILE* file) : ctx_(ctx), file_(file) {}

    void write() {
        const architecture_settings& a = ctx_.arch();
        vsx::print_to(file_, "$%s \n", a.system_name.c_str());
        if (a.mmap_seen) std::fputs("$VSX5631 \n", file_);
        std::fputs(a.booting ? "$MMAP0 \n" : "$MMAP1 \n", file_);
        for (const segment& seg : ctx_.segments)
            if (seg.memory == memory_space::boot)
                vsx::print_to(file_, "$%4.4lX %4.4lX %c%c%c%s \n", static_cast<unsigned long>(seg.start),
                              static_cast<unsigned long>(seg.start + seg.length - 1), 'b', 'o', 'm',
                              seg.name.c_str());
        write_free(memory_space::program);
        write_free(memory_space::data);
        std::fputs("$ \n", file_);
    }

private:
    // A port is no memory: a later link must not place anything there.
    static bool holds_free_memory(const segment& seg, memory_space memory) {
        // Program memory counts whatever its content letter was, but data memory only if the
        // segment is marked for data.
        if (seg.memory != memory || seg.port) return false;
        return memory == memory_space::program || seg.data;
    }

    void write_free(memory_space memory) {
        const memory_lists& m = ctx_.lists_of(memory);
        const std::vector<used_block>& nodes = m.nodes;
        // The list is sorted and ends at the memory top, so no walk is longer
        // than its nodes.
        std::size_t steps = 0;
        for (index node = m.in_use_head;
             node < nodes.size() && nodes[node].next < nodes.size() && steps++ < nodes.size();
             node = nodes[node].next) {
            const used_block& next = nodes[nodes[node].next];
            // A negative start counts as 0 before the length is added. A block at 0x100 of length
            // 0x20 followed by one at 0x200 leaves the gap from 0x120 up to, but not including,
            // 0x200.
            std::int64_t g0 = std::max<std::int64_t>(nodes[node].start, 0) + nodes[node].length;
            std::int64_t g1 = std::max<std::int64_t>(next.start, 0);
            // Blocks that touch give g0 == g1 and write nothing; only a real overlap is reported.
            if (g0 > g1) report(ctx_, msg::unexpected_overlap, {g1, g0});
            if (g0 < g1) write_gap(memory, g0, g1);
        }
    }

    void write_gap(memory_space memory, std::int64_t g0, std::int64_t g1) {
        for (const segment& seg : ctx_.segments) {
            if (!holds_free_memory(seg, memory)) continue;
            if (seg.start >= g1 || seg.start + seg.length <= g0) continue;
            std::int64_t from = std::max(seg.start, g0);
            std::int64_t to = std::min(seg.start + seg.length - 1, g1 - 1);
            vsx::print_to(file_, "$%6.6lX %6.6lX %c%c%c%s \n", static_cast<unsigned long>(from),
                          static_cast<unsigned long>(to), type_letter(seg), access_letter(seg),
                          content_letter(seg), seg.name.c_str());
        }
    }

    link_context& ctx_;
    // Borrowed from the output_file of the caller, which must outlive this object; it is not
    // closed here.
    std::FILE* file_;
};

}  // namespace

void write_edited_architecture(link_context& ctx) {
    const std::string& name = ctx.settings.edit_architecture_name;
    // The text has no catalogue number; it ends its line as catalogued ones do.
    const char* const cannot_open = "can't open edit architecture file %s\n";
    std::unique_ptr<vsx::output_file> file;
    try {
        file = std::make_unique<vsx::output_file>(name);
    } catch (const vsx::output_error&) {
        // The fatal report has to leave this function by exception, because file is still null and
        // is used right below.
        report_text(ctx, severity::fatal, cannot_open, {name});
    }
    try {
        edited_architecture(ctx, file->stream()).write();
    } catch (const link_abort&) {
        // A half-made architecture would describe memory that is not free:
        // neither it nor the one this link would have replaced stays.
        file->discard();
        remove_file(name);
        throw;
    }
    // Reached only when the whole text was written without an abort.
    commit_output(ctx, *file);
}

}  // namespace klink
