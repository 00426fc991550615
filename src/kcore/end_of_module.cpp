/*
 * Closes a module in one walk over the symbols and one over the DO end addresses, then writes the
 * end records. Anything left undefined sets had_error, which module_failed hands to the caller;
 * the records are written even then, so their presence is no sign of success.
 */
#include "kcore/end_of_module.hpp"

#include "kcore/report.hpp"
#include "common/format.hpp"

namespace kcore {

void finish_module(assembler_context& ctx) {
    ctx.symbols.walk([&](const symbol& s) {
        switch (s.kind) {
        case symbol_kind::fresh:
        case symbol_kind::code_reference:
        case symbol_kind::do_end:
            report_at(ctx, ctx.symbols.file_name(s.first_file), s.first_line, true, vsx::format_text("undefined symbol: %s\n", s.name.c_str()));
            ctx.had_error = true;
            break;
        case symbol_kind::external:
            ctx.writer.external(s.name);
            break;
        default:
            break;
        }
    });
    ctx.do_addresses.walk([&](std::int32_t address) {
        // Addresses below the location counter are defined: with location 10, a DO ending at 9
        // passes and one ending at 10 is reported.
        if (address < ctx.location) return;
        const auto site = ctx.do_sites.find(address);
        const std::string no_file;
        report_at(ctx, site == ctx.do_sites.end() ? no_file : site->second.file,
                  site == ctx.do_sites.end() ? 0 : site->second.line, true,
                  vsx::format_text("undefined do addr: %d\n", address));
        ctx.had_error = true;
    });
    ctx.writer.end_records(ctx.location);
}

bool module_failed(const assembler_context& ctx) {
    return ctx.had_error;
}

}  // namespace kcore
