#include "kcore/end_of_module.hpp"

#include "common/format.hpp"

namespace kcore {

void finish_module(assembler_context& ctx) {
    ctx.symbols.walk([&](const symbol& s) {
        switch (s.kind) {
        case symbol_kind::fresh:
        case symbol_kind::code_reference:
        case symbol_kind::do_end:
            vsx::print_to(ctx.out, "undefined symbol: %s\n", s.name.c_str());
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
        if (address < ctx.location) return;
        vsx::print_to(ctx.out, "undefined do addr: %d\n", address);
        ctx.had_error = true;
    });
    ctx.writer.end_records(ctx.location);
}

bool module_failed(const assembler_context& ctx) {
    return ctx.had_error;
}

}  // namespace kcore
