#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace klink {

struct link_context;

// One phase of a link: its name, whether this link runs it, and the phase.
struct link_phase {
    std::string_view name;
    bool (*applies)(const link_context&);
    void (*run)(link_context&);
};

// The phases of one link after its options are read, in the order they run.
std::span<const link_phase> link_phases();

// Runs the phases in order, through the one named last (all of them when
// last names none).
void run_link_phases(link_context& ctx, std::string_view last = {});

// Runs klink on its argument vector (the program name first); gives the exit status.
int run(std::vector<std::string> args);

}  // namespace klink
