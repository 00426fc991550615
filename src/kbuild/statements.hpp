#pragma once

#include <cstdint>
#include <string_view>

#include "kbuild/build_context.hpp"
#include "kbuild/processors.hpp"

namespace kbuild {

// The qualifiers of one segment or port statement; a fresh set for each.
struct qualifiers {
    segment_attributes attributes;
    bool address_given = false;
    std::uint32_t address = 0;
    std::uint32_t boot_page = 0;
};

// A name in a declaring position: its symbol, and whether it may still be
// declared (a symbol of any kind but new gives message 9 when it is read).
struct declared_name {
    int symbol = -1;
    bool valid = false;
};

// The actions of the statements, each run when its statement has been read;
// they write the architecture records into the context.
void declare_system(build_context& context, declared_name name);
void select_processor(build_context& context, const processor_model& model);
void set_page_size(build_context& context, std::int32_t size);
void select_mode(build_context& context, std::string_view mode);
void define_constant(build_context& context, declared_name name, std::uint32_t value);
void declare_port(build_context& context, declared_name name, const qualifiers& given);
void declare_segment(build_context& context, declared_name name, const qualifiers& given, std::uint32_t length);
void end_description(build_context& context);

// The qualifier actions with their own checks, in the order written.
void set_space(build_context& context, qualifiers& given, memory_space space);
void set_type(build_context& context, qualifiers& given, memory_type type);
void set_internal(build_context& context, qualifiers& given);

}  // namespace kbuild
