/*
 * Checks each statement once it has been read, stores the result in the context and appends its
 * record to the architecture text. The qualifier setters fill a qualifiers object first, and
 * declare_port or declare_segment then uses it. Records are formatted at once with the processor
 * settings of that moment, so a later processor statement does not change those already written. A
 * declaration marked as failed leaves both its symbol and the text untouched, but one statement
 * can still give several messages.
 */
#include "kbuild/statements.hpp"

#include "kbuild/report.hpp"
#include "common/format.hpp"

namespace kbuild {
namespace {

constexpr std::uint32_t boot_page_words = 2048;

int address_digits(const build_context& context) { return context.processor.wide ? 6 : 4; }

char space_letter(memory_space space) {
    switch (space) {
        case memory_space::pm: return 'p';
        case memory_space::boot: return 'b';
        default: return 'd';
    }
}

char content_letter(const segment_attributes& attributes) {
    if (attributes.code && attributes.data) return 'x';
    return attributes.code ? 'm' : 'd';
}

}  // namespace

void declare_system(build_context& context, declared_name name) {
    if (!name.valid) return;
    symbol& system = context.symbols[name.symbol];
    system.kind = kind_system;
    context.architecture += vsx::format_text("$%s \n", system.name.c_str());
}

void select_processor(build_context& context, const processor_model& model) {
    context.processor.model_class = model.model_class;
    context.processor.wide = model.wide;
    context.processor.placement = model.placement;
    context.architecture += model.record;
    context.architecture += '\n';
}

void set_page_size(build_context& context, std::int32_t size) { context.processor.page_size = size; }

void select_mode(build_context& context, std::string_view mode) {
    context.processor.mmap1 = mode == "MMAP1";
    context.architecture += '$';
    context.architecture += mode;
    context.architecture += " \n";
}

void define_constant(build_context& context, declared_name name, std::uint32_t value) {
    if (!name.valid) return;
    // The key is the name as the symbol table holds it, the same form the scanner looks up.
    // emplace keeps a value already stored.
    context.constants.emplace(context.symbols[name.symbol].name, value);
}

void set_space(build_context& context, qualifiers& given, memory_space space) {
    // The first space stays in force: after PM, a DM is reported and dropped, and so is a second
    // PM.
    if (given.attributes.space != memory_space::none) {
        report(context, msg::second_space);
        return;
    }
    given.attributes.space = space;
}

void set_type(build_context& context, qualifiers& given, memory_type type) {
    if (given.attributes.type != memory_type::none) {
        report(context, msg::second_type);
        return;
    }
    given.attributes.type = type;
}

void set_internal(build_context& context, qualifiers& given) {
    // This tests the processor chosen so far, so that statement must come before the qualifier.
    if (!context.processor.placement) {
        report(context, msg::internal_fixed);
        return;
    }
    given.attributes.internal = true;
}

void declare_port(build_context& context, declared_name name, const qualifiers& given) {
    bool failed = false;
    if (given.attributes.space == memory_space::boot) {
        report(context, msg::port_in_boot);
        failed = true;
    }
    if (!given.address_given) {
        report(context, msg::no_address);
        failed = true;
    }
    if (failed || !name.valid) return;

    symbol& port = context.symbols[name.symbol];
    port.kind = kind_memory;
    port.line = context.shown_line();
    port.attributes = segment_attributes{};
    // Any space but PM, including none given, puts the port in DM. A port is stored as one word of
    // data RAM, whatever type was written.
    port.attributes.space = given.attributes.space == memory_space::pm ? memory_space::pm : memory_space::dm;
    port.attributes.type = memory_type::ram;
    port.attributes.data = true;
    port.attributes.emulator = given.attributes.emulator;
    port.address = given.address;
    port.length = 1;
    int width = address_digits(context);
    // Start and end are the same word: with four digits, a DM port LED at 0x3FF8 gives "$3FF8 3FF8
    // dapLED t".
    context.architecture += vsx::format_text("$%0*X %0*X %cap%s %c\n", width, port.address, width, port.address,
                                             space_letter(port.attributes.space), port.name.c_str(),
                                             port.attributes.emulator ? 'e' : 't');
}

void declare_segment(build_context& context, declared_name name, const qualifiers& given, std::uint32_t length) {
    const segment_attributes& wanted = given.attributes;
    bool boot = wanted.space == memory_space::boot;
    bool dm = wanted.space == memory_space::dm;
    unsigned model_class = context.processor.effective_class();
    bool failed = false;

    if (wanted.space != memory_space::none && given.address_given && wanted.type != memory_type::none) {
        if (boot && (given.address & 0x7FFu) != 0) {
            report(context, msg::boot_boundary);
            failed = true;
        } else if (boot && ((model_class == 5631 && length > 2048) || (model_class == 5635 && length > 1024))) {
            report(context, msg::boot_size);
            failed = true;
        }
    } else {
        if (wanted.space == memory_space::none) report(context, msg::no_area);
        if (!given.address_given) report(context, msg::no_address);
        if (wanted.type == memory_type::none) report(context, msg::no_type);
        failed = true;
    }
    // An address that was not given is still 0, so it passes the range check and adds no second
    // message.
    if (dm && wanted.code) {
        report(context, msg::dm_code);
        failed = true;
    } else if (dm && given.address > (context.processor.wide ? 0x3FFFFFu : 0x3FFFu)) {
        report(context, context.processor.wide ? msg::dm_range_wide : msg::dm_range);
        failed = true;
    }
    if (failed || !name.valid) return;

    std::uint32_t address = given.address;
    if (boot) {
        // The page number gives the base, and the address may add only multiples of 0x4000: page 1
        // with 0x4000 starts at 0x4800. Page 3 with 0x0800 starts at 0x1800; its address is
        // dropped with two messages, but the segment is still declared.
        if ((address & 0x3FFFu) != 0) {
            report(context, msg::boot_address_ignored);
            report(context, msg::boot_page_address);
            address = given.boot_page * boot_page_words;
        } else {
            address = given.boot_page * boot_page_words + address;
        }
    }

    symbol& segment = context.symbols[name.symbol];
    segment.kind = kind_memory;
    segment.line = context.shown_line();
    segment.attributes = wanted;
    // With neither code nor data asked for, DM holds data and the other spaces hold code.
    if (!wanted.code && !wanted.data) {
        if (dm)
            segment.attributes.data = true;
        else
            segment.attributes.code = true;
    }
    segment.address = address;
    segment.length = length;

    const segment_attributes& stored = segment.attributes;
    // A processor without placement gets no letter, so the name follows the content letter
    // directly.
    const char* placement = !context.processor.placement ? "" : stored.internal ? "i" : "e";
    int width = address_digits(context);
    // The second number is the last word, not one past it: with four digits and no placement
    // letter, 1024 words of DM data RAM named BUF at 0x3800 give "$3800 3BFF dadBUF t".
    context.architecture += vsx::format_text(
        "$%0*X %0*X %c%c%c%s%s %c\n", width, address, width, address + length - 1, space_letter(stored.space),
        stored.type == memory_type::ram ? 'a' : 'o', content_letter(stored), placement, segment.name.c_str(),
        stored.emulator ? 'e' : 't');
}

void end_description(build_context& context) { context.architecture += "$\n"; }

}  // namespace kbuild
