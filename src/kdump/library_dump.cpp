/*
 * Lists a library's index and then its members, each with its three parts decoded as nested
 * sections. Member offsets are not read from the members but worked out from the index, which is
 * why the index is sorted and reduced before the member loop.
 */
#include "kdump/library_dump.hpp"

#include <algorithm>

#include "kdump/object_records.hpp"

namespace kdump {

section dump_library(const klib::library& lib, const std::string& path) {
    section s{"library",
              path + ": library, " + count_of(static_cast<std::int64_t>(lib.members.size()), "member"),
              {{"file", path}, {"members", static_cast<std::int64_t>(lib.members.size())}},
              {},
              {}};
    // Entries are numbered from 1 in index order, and those with offset 0 are listed too.
    for (std::size_t i = 0; i < lib.index.size(); ++i) {
        const klib::index_entry& e = lib.index[i];
        s.entries.push_back(entry{"index",
                                  {{"entry", static_cast<std::int64_t>(i + 1)}, {"name", e.name},
                                   {"offset", static_cast<std::int64_t>(e.offset)}},
                                  "index " + e.name + " at " + std::to_string(e.offset)});
    }
    static constexpr object_part parts[] = {object_part::object, object_part::initialisation, object_part::code};
    // Pairs members with the distinct nonzero offsets in rising order: index offsets 300, 0, 120,
    // 300 leave 120 and 300 for the first and second member. This presumes members in file order,
    // each with an index entry.
    std::size_t offset_index = 0;
    std::vector<std::uint64_t> offsets;
    for (const klib::index_entry& e : lib.index)
        if (e.offset != 0) offsets.push_back(e.offset);
    std::sort(offsets.begin(), offsets.end());
    // unique removes only neighbouring duplicates, so the sort has to come first.
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    for (const klib::member& m : lib.members) {
        // Once the offsets run out, further members are given 0.
        std::uint64_t offset = offset_index < offsets.size() ? offsets[offset_index++] : 0;
        section member{"member", "member " + m.name + " at offset " + std::to_string(offset),
                       {{"name", m.name}, {"offset", static_cast<std::int64_t>(offset)}}, {}, {}};
        // The member's parts, the extensions and the part kinds share the index p, so their orders
        // must agree.
        for (std::size_t p = 0; p < 3; ++p)
            member.sections.push_back(
                decode_object_part(m.parts[p], path + "[" + m.name + klib::part_extensions[p] + "]", parts[p]));
        s.sections.push_back(std::move(member));
    }
    return s;
}

}  // namespace kdump
