#include "common/whole_file.hpp"

#include <cstdint>
#include <cstdio>
#include <sys/mman.h>
#include <sys/stat.h>

#include "common/file_handle.hpp"

namespace vsx {
namespace {

// Files from this size on get a mapping of their own.
constexpr std::size_t mapped_from = std::size_t{1} << 20;
// The bounds huge pages need; the mapping is made this much larger so that
// the text can start on one.
constexpr std::size_t huge_page = std::size_t{2} << 20;

// Reads the rest of the file onto text.
bool read_rest(std::FILE* file, std::string& text) {
    constexpr std::size_t chunk = 65536;
    for (;;) {
        std::size_t old_size = text.size();
        text.resize(old_size + chunk);
        std::size_t got = std::fread(text.data() + old_size, 1, chunk, file);
        text.resize(old_size + got);
        if (got < chunk) break;
    }
    return !std::ferror(file);
}

}  // namespace

void whole_file::take(whole_file& other) noexcept {
    mapping_ = other.mapping_;
    mapping_size_ = other.mapping_size_;
    data_ = other.data_;
    size_ = other.size_;
    small_ = std::move(other.small_);
    other.mapping_ = nullptr;
    other.mapping_size_ = 0;
    other.data_ = nullptr;
    other.size_ = 0;
}

void whole_file::release() noexcept {
    if (mapping_) munmap(mapping_, mapping_size_);
    mapping_ = nullptr;
    mapping_size_ = 0;
    data_ = nullptr;
    size_ = 0;
}

bool can_open(const std::string& name) { return vsx::file_handle(std::fopen(name.c_str(), "r")) != nullptr; }

std::optional<whole_file> read_whole_file(const std::string& name) {
    vsx::file_handle file(std::fopen(name.c_str(), "r"));
    if (!file) return std::nullopt;
    whole_file result;
    struct stat info {};
    if (fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uintmax_t>(info.st_size) >= mapped_from &&
        static_cast<std::uintmax_t>(info.st_size) < SIZE_MAX / 2) {
        // One byte more than the file holds, so that a file that grew since
        // shows as a read that filled the room.
        const std::size_t room = static_cast<std::size_t>(info.st_size) + 1;
        const std::size_t length = room + huge_page;
        void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping != MAP_FAILED) {
            result.mapping_ = mapping;
            result.mapping_size_ = length;
            const auto start = reinterpret_cast<std::uintptr_t>(mapping);
            char* text = static_cast<char*>(mapping) + ((huge_page - start % huge_page) % huge_page);
#ifdef MADV_HUGEPAGE
            // Just the whole huge pages: a huge page is cleared whole when it
            // is first touched, and the text may fill little of the last.
            // This is a request; without it the text is read all the same.
            if (room >= huge_page) madvise(text, room / huge_page * huge_page, MADV_HUGEPAGE);
#endif
            const std::size_t got = std::fread(text, 1, room, file.get());
            if (std::ferror(file.get())) return std::nullopt;
            if (got < room) {
                result.data_ = text;
                result.size_ = got;
                return result;
            }
            // The file grew: the rest goes onto an ordinary string.
            std::string whole(text, got);
            result.release();
            if (!read_rest(file.get(), whole)) return std::nullopt;
            result.small_ = std::move(whole);
            return result;
        }
    }
    if (!read_rest(file.get(), result.small_)) return std::nullopt;
    return result;
}

}  // namespace vsx
