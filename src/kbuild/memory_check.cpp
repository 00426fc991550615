#include "kbuild/memory_check.hpp"

#include <array>
#include <list>
#include <map>
#include <optional>

#include "kbuild/build_context.hpp"
#include "kbuild/report.hpp"

namespace kbuild {
namespace {

constexpr std::uint32_t high_pm_start = 0x4000;
constexpr std::uint32_t page_words = 16384;
constexpr std::size_t page_count = 32;

enum class list_kind { boot, low_pm, high_pm, dm };

struct map_entry {
    const symbol* segment;
    std::int64_t start;
    std::int64_t end;  // may lie below start for a segment of length 0
    std::int64_t length;
};

struct check_state {
    explicit check_state(build_context& run) : context(run) {}
    build_context& context;
    // The declaration line of the first segment behind each finding, where
    // the GNU style reports the result.
    int overlap_line = 0;
    int page_size_line = 0;
    int range_line = 0;
    int invalid_line = 0;
    int high_pm_line = 0;
    bool overlap = false;
    bool page_size = false;
    bool range_error = false;
    bool invalid_memory = false;
    bool low_code = false;
    bool low_data = false;
    bool high_code = false;
    bool high_data = false;
};

const char* content_label(list_kind list, const segment_attributes& attributes) {
    if (list == list_kind::boot) return "code/data ";
    if (list == list_kind::dm) return "data      ";
    if (attributes.code && attributes.data)
        return list == list_kind::low_pm ? "code/data 24 required bits in memory width" : "code/data ";
    return attributes.data ? "data      " : "code      ";
}

// A finding that makes the map unusable at this entry.
void range_finding(check_state& state, msg id, const map_entry& entry) {
    report_finding(state.context, id, entry.segment->line);
    if (!state.range_error) state.range_line = entry.segment->line;
    state.range_error = true;
}
void invalid_finding(check_state& state, msg id, const map_entry& entry) {
    report_finding(state.context, id, entry.segment->line);
    if (!state.invalid_memory) state.invalid_line = entry.segment->line;
    state.invalid_memory = true;
}

// Prints one report line and updates the highest end of its list.
void print_entry(const map_entry& entry, list_kind list, bool wide, std::int64_t& highest_end, check_state& state) {
    const segment_attributes& attributes = entry.segment->attributes;
    auto start = static_cast<unsigned long>(static_cast<std::uint32_t>(entry.start));
    auto end = static_cast<unsigned long>(static_cast<std::uint32_t>(entry.end));
    auto length = static_cast<unsigned long>(static_cast<std::uint32_t>(entry.length));
    bool overlaps = entry.start <= highest_end;
    if (overlaps && !state.overlap) state.overlap_line = entry.segment->line;
    state.overlap = state.overlap || overlaps;
    report(list == list_kind::boot || wide ? msg::entry_wide : msg::entry_narrow, start, end, length,
           attributes.type == memory_type::rom ? "rom " : "ram ", content_label(list, attributes),
           entry.segment->name.c_str(), overlaps ? "  OVER LAP!!\n" : "\n");
    if (entry.end > highest_end) highest_end = entry.end;

    if (list == list_kind::low_pm) {
        state.low_code = state.low_code || attributes.code;
        state.low_data = state.low_data || attributes.data;
    } else if (list == list_kind::high_pm) {
        if (state.high_pm_line == 0) state.high_pm_line = entry.segment->line;
        state.high_code = state.high_code || attributes.code;
        state.high_data = state.high_data || attributes.data;
    }
}

void check_boot(const std::vector<map_entry>& boot, const processor_state& processor, check_state& state) {
    unsigned model_class = processor.effective_class();
    if (model_class == 5630 || model_class == 5611) {
        for (const map_entry& entry : boot) range_finding(state, msg::invalid_boot, entry);
        return;
    }
    report(msg::boot_memory);
    std::int64_t highest_end = -1;
    for (const map_entry& entry : boot) {
        print_entry(entry, list_kind::boot, processor.wide, highest_end, state);
        if (highest_end > (processor.wide ? 0x3FFFF : 0x3FFF)) {
            range_finding(state, msg::boot_out_of_range, entry);
            break;
        }
    }
}

void check_program_memory(const std::vector<map_entry>& entries, list_kind list, const processor_state& processor,
                          check_state& state) {
    unsigned model_class = processor.effective_class();
    std::int64_t highest_end = -1;
    for (const map_entry& entry : entries) {
        print_entry(entry, list, processor.wide, highest_end, state);
        std::int64_t s = entry.start;
        std::int64_t e = highest_end;
        if (model_class == 5635 && !processor.mmap1) {
            if ((s < 1024 && e > 1023) || (s < 2047 && e > 2046) || (s > 1023 && e <= 2047)) {
                invalid_finding(state, msg::pm_5635_internal, entry);
            }
        } else if (model_class == 5635) {
            if ((s < 0x3FFF && e > 16382) || (s < 15360 && e > 15359) || (s > 16382 && e <= 15360)) {
                invalid_finding(state, msg::pm_5635_range, entry);
            }
        }
        if (model_class != 5630) {
            bool out = processor.wide ? s < 0x3FFF && s + entry.length > 0x4000 : e > 0x3FFF;
            if (out) {
                range_finding(state, msg::pm_out_of_range, entry);
                break;
            }
        } else if (e > 0x7FFF) {
            range_finding(state, list == list_kind::low_pm ? msg::pm_out_of_range : msg::pm_out_of_range_5630, entry);
            break;
        }
    }
}

void check_data_memory(const std::vector<map_entry>& entries, const processor_state& processor, check_state& state) {
    unsigned model_class = processor.effective_class();
    std::int64_t highest_end = -1;
    for (const map_entry& entry : entries) {
        print_entry(entry, list_kind::dm, processor.wide, highest_end, state);
        std::int64_t s = entry.start;
        std::int64_t e = highest_end;
        if (model_class == 5635) {
            if ((s <= 0x3A00 && e > 14847) || (s < 15359 && e > 15358) || (s > 14847 && e <= 15359)) {
                invalid_finding(state, msg::dm_5635_invalid, entry);
            }
        } else if (model_class == 5601) {
            if ((s <= 0x3800 && e > 14335) || (s < 15359 && e > 15358) || (s > 14335 && e <= 15359)) {
                range_finding(state, msg::dm_5601_invalid, entry);
            }
        } else if (model_class == 5611) {
            if (s > 16351) {
                range_finding(state, msg::dm_5611_last, entry);
            }
        } else if (model_class != 5630) {
            if (!processor.wide) {
                bool upper_allowed = (model_class == 5680 || model_class == 5681) && e <= 0x3FFF;
                if (e > 15359 && !upper_allowed) {
                    range_finding(state, msg::dm_out_of_range, entry);
                    break;
                }
            } else if (s < 15359 && s + entry.length > 15360) {
                range_finding(state, msg::dm_out_of_range_wide, entry);
                break;
            }
        } else if (!processor.wide && e > 0x7FFF) {
            range_finding(state, msg::dm_out_of_range, entry);
            break;
        }
    }
}

// Wide-address parts: the entries starting in one 16K page must fit its page
// size. A finding is placed at the first entry of its page.
void check_page_lengths(const std::vector<map_entry>& pm, const std::vector<map_entry>& dm,
                        const processor_state& processor, check_state& state) {
    struct page_totals {
        std::array<std::int64_t, page_count> lengths{};
        std::array<int, page_count> first_lines{};
    };
    auto totals = [](const std::vector<map_entry>& entries) {
        page_totals pages;
        for (const map_entry& entry : entries) {
            auto page = static_cast<std::uint64_t>(entry.start) / page_words;
            if (page >= page_count) continue;
            if (pages.first_lines[page] == 0) pages.first_lines[page] = entry.segment->line;
            pages.lengths[page] += entry.length;
        }
        return pages;
    };
    auto check = [&](const page_totals& pages, msg id) {
        for (std::size_t page = 1; page < page_count; ++page)
            if (pages.lengths[page] > processor.page_size) {
                report_finding(state.context, id, pages.first_lines[page], static_cast<int>(page),
                               static_cast<long>(pages.lengths[page]), processor.page_size);
                if (!state.page_size) state.page_size_line = pages.first_lines[page];
                state.page_size = true;
            }
    };
    check(totals(pm), msg::pm_page_length);
    check(totals(dm), msg::dm_page_length);
}

// How the PMDA pin must be wired for the code and data found in the two
// halves of program memory; false for a layout no wiring can serve.
bool report_pm_configuration(const check_state& state, bool is_5630) {
    bool lc = state.low_code, ld = state.low_data, hc = state.high_code, hd = state.high_data;
    if (!ld && !hd) {
        if (!lc && !hc) report(msg::no_pm_found);
        return !hc;
    }
    if (!ld && hd) {
        if (hc) return false;
        if (is_5630) report(lc ? msg::pmda_msb : msg::no_code_pmda_msb);
        return true;
    }
    if (ld && !hd) {
        if (lc && hc) return false;
        if (!lc && !hc)
            report(msg::no_code_space);
        else if (is_5630)
            report(lc ? msg::pmda_not_msb : msg::pmda_inverted);
        return true;
    }
    return false;
}

}  // namespace

std::vector<std::size_t> address_order(const std::vector<std::uint32_t>& starts) {
    std::list<std::size_t> order;
    // The first entry of each run of equal starts, to insert in front of it.
    std::map<std::uint32_t, std::list<std::size_t>::iterator> run_front;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        std::uint32_t start = starts[i];
        if (order.empty() || start < starts[order.front()]) {
            order.push_front(i);
            run_front[start] = order.begin();
        } else if (start == starts[order.front()]) {
            order.insert(std::next(order.begin()), i);
        } else {
            auto following = run_front.lower_bound(start);
            auto place = following == run_front.end() ? order.end() : following->second;
            run_front[start] = order.insert(place, i);
        }
    }
    return {order.begin(), order.end()};
}

void check_memory_map(build_context& context) {
    std::array<std::vector<map_entry>, 4> lists;
    {
        std::array<std::vector<std::uint32_t>, 4> starts;
        std::array<std::vector<const symbol*>, 4> members;
        for (int index : context.symbols.walk_order()) {
            const symbol& entry = context.symbols[index];
            if (entry.kind != kind_memory) continue;
            list_kind list = entry.attributes.space == memory_space::boot ? list_kind::boot
                             : entry.attributes.space == memory_space::dm ? list_kind::dm
                             : entry.address < high_pm_start              ? list_kind::low_pm
                                                                          : list_kind::high_pm;
            auto which = static_cast<std::size_t>(list);
            starts[which].push_back(entry.address);
            members[which].push_back(&entry);
        }
        for (std::size_t which = 0; which < lists.size(); ++which)
            for (std::size_t i : address_order(starts[which])) {
                const symbol* entry = members[which][i];
                std::int64_t start = entry->address;
                std::int64_t length = entry->length;
                lists[which].push_back({entry, start, start + length - 1, length});
            }
    }
    const std::vector<map_entry>& boot = lists[static_cast<std::size_t>(list_kind::boot)];
    const std::vector<map_entry>& low_pm = lists[static_cast<std::size_t>(list_kind::low_pm)];
    const std::vector<map_entry>& high_pm = lists[static_cast<std::size_t>(list_kind::high_pm)];
    const std::vector<map_entry>& dm = lists[static_cast<std::size_t>(list_kind::dm)];
    const processor_state& processor = context.processor;

    check_state state(context);
    check_boot(boot, processor, state);
    report(msg::program_memory);
    check_program_memory(low_pm, list_kind::low_pm, processor, state);
    check_program_memory(high_pm, list_kind::high_pm, processor, state);
    report(msg::data_memory);
    check_data_memory(dm, processor, state);
    if (processor.wide) {
        std::vector<map_entry> pm(low_pm);
        pm.insert(pm.end(), high_pm.begin(), high_pm.end());
        check_page_lengths(pm, dm, processor, state);
    }

    struct outcome {
        msg id;
        int line;
    };
    std::optional<outcome> result;
    if (state.overlap)
        result = outcome{msg::over_lap, state.overlap_line};
    else if (state.page_size)
        result = outcome{msg::page_size_exceeded, state.page_size_line};
    else if (state.range_error)
        result = outcome{msg::boundary_error, state.range_line};
    else if (state.invalid_memory)
        result = outcome{msg::invalid_memory, state.invalid_line};
    else if (!processor.wide && !report_pm_configuration(state, processor.effective_class() == 5630))
        result = outcome{msg::impossible_pm, state.high_pm_line};
    if (result) {
        report_finding(context, result->id, result->line);
        context.error = true;
    }
}

}  // namespace kbuild
