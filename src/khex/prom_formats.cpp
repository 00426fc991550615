#include "khex/prom_formats.hpp"

#include <algorithm>
#include <vector>

namespace khex {
namespace {

constexpr std::size_t record_bytes = 16;

void put_hex(std::string& out, std::uint64_t value, int bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (int i = bytes * 2 - 1; i >= 0; --i) out += hex[(value >> (4 * i)) & 0xF];
}

// One record of either format: prefix, then the bytes in hex, then the checksum.
std::string record(std::string_view prefix, const std::vector<std::uint8_t>& bytes, std::uint8_t checksum) {
    std::string line(prefix);
    for (std::uint8_t b : bytes) put_hex(line, b, 1);
    put_hex(line, checksum, 1);
    return line + "\n";
}

std::uint8_t byte_sum(const std::vector<std::uint8_t>& bytes) {
    unsigned sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    return static_cast<std::uint8_t>(sum);
}

std::string intel_record(std::uint8_t type, std::uint16_t address, const std::uint8_t* data, std::size_t count) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(address >> 8),
                                    static_cast<std::uint8_t>(address), type};
    bytes.insert(bytes.end(), data, data + count);
    return record(":", bytes, static_cast<std::uint8_t>(-byte_sum(bytes)));
}

std::uint64_t highest_address(const prom_image& prom) {
    if (prom.runs.empty()) return 0;
    const auto& [start, bytes] = *prom.runs.rbegin();
    return start + bytes.size() - 1;
}

}  // namespace

std::string intel_hex(const prom_image& prom) {
    std::string out;
    std::uint32_t segment = 0;
    for (const auto& [start, bytes] : prom.runs) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            std::uint64_t address = std::uint64_t{start} + at;
            auto upper = static_cast<std::uint32_t>(address >> 16);
            if (upper != segment) {
                std::uint8_t data[2] = {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)};
                out += intel_record(0x04, 0, data, 2);
                segment = upper;
            }
            std::size_t room = 0x10000 - (address & 0xFFFF);
            std::size_t count = std::min<std::size_t>({record_bytes, bytes.size() - at, room});
            out += intel_record(0x00, static_cast<std::uint16_t>(address), bytes.data() + at, count);
            at += count;
        }
    }
    return out + intel_record(0x01, 0, nullptr, 0);
}

std::string s_records(const prom_image& prom, const std::string& name) {
    std::uint64_t highest = highest_address(prom);
    int address_bytes = highest <= 0xFFFF ? 2 : highest <= 0xFFFFFF ? 3 : 4;
    char data_kind = static_cast<char>('1' + (address_bytes - 2));
    char end_kind = static_cast<char>('9' - (address_bytes - 2));

    auto s_record = [&](char kind, int bytes_of_address, std::uint64_t address, const std::uint8_t* data,
                        std::size_t count) {
        std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(bytes_of_address + count + 1)};
        for (int i = bytes_of_address - 1; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
        bytes.insert(bytes.end(), data, data + count);
        return record(std::string("S") + kind, bytes, static_cast<std::uint8_t>(~byte_sum(bytes)));
    };

    std::string header = name.substr(0, 64);
    std::string out = s_record('0', 2, 0, reinterpret_cast<const std::uint8_t*>(header.data()), header.size());
    for (const auto& [start, bytes] : prom.runs)
        for (std::size_t at = 0; at < bytes.size(); at += record_bytes)
            out += s_record(data_kind, address_bytes, std::uint64_t{start} + at, bytes.data() + at,
                            std::min(record_bytes, bytes.size() - at));
    return out + s_record(end_kind, address_bytes, 0, nullptr, 0);
}

std::string raw_binary(const prom_image& prom) {
    if (prom.runs.empty()) return {};
    std::uint32_t lowest = prom.runs.begin()->first;
    std::string out(static_cast<std::size_t>(highest_address(prom) - lowest + 1), '\0');
    for (const auto& [start, bytes] : prom.runs)
        for (std::size_t i = 0; i < bytes.size(); ++i) out[start - lowest + i] = static_cast<char>(bytes[i]);
    return out;
}

}  // namespace khex
