/*
 * Searches another process's address space for byte patterns, walking it region by region with
 * VirtualQueryEx. Each readable region is read in chunks of a MiB, and each hit is reported with
 * its region's base, type and protection and with up to kMemoryContextBytes of the bytes on either
 * side. Patterns are grouped by their first byte, so each chunk is scanned with memchr once for
 * each distinct first byte. Each read runs past its chunk by the longest pattern's length less
 * one, which lets a pattern that crosses two chunks be compared whole. Describe turns a hit into
 * one line of hex.
 */
#include "process_memory.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace morvane::test {

namespace {

constexpr std::size_t kReadBytes = 1 << 20;

bool Readable(const MEMORY_BASIC_INFORMATION& region) {
    // A region must be committed, have a nonzero protection, and be neither PAGE_NOACCESS nor a
    // guard page to count as readable.
    return region.State == MEM_COMMIT && region.Protect != 0 && !(region.Protect & (PAGE_NOACCESS | PAGE_GUARD));
}

// `bytes` gets what could be read of [address, address + size): all or none.
void Read(HANDLE process, std::uintptr_t address, std::size_t size, std::string& bytes) {
    bytes.resize(size);
    SIZE_T read = 0;
    // A failed read leaves bytes empty even if part of the range was copied, so a caller sees
    // either the whole range or nothing.
    if (!ReadProcessMemory(process, reinterpret_cast<LPCVOID>(address), bytes.data(), size, &read)) read = 0;
    bytes.resize(read);
}

MemoryFinding FindingAt(HANDLE process, const MEMORY_BASIC_INFORMATION& region, std::uintptr_t address,
                        std::size_t size) {
    const auto base = reinterpret_cast<std::uintptr_t>(region.BaseAddress);
    // The start of the context is clamped at zero and at the region's base. For example, with
    // address = base + 5, from = base and before holds 5 bytes.
    const std::uintptr_t from = std::max(base, address - std::min<std::uintptr_t>(address, kMemoryContextBytes));
    const std::uintptr_t past = address + size;
    MemoryFinding finding{address, reinterpret_cast<std::uintptr_t>(region.AllocationBase), base, region.Type,
                          region.Protect, {}, {}};
    Read(process, from, address - from, finding.before);
    // The context after the pattern stops at the region's end. For example, a pattern ending 3
    // bytes before that end gives after 3 bytes.
    Read(process, past, std::min<std::uintptr_t>(kMemoryContextBytes, base + region.RegionSize - past), finding.after);
    return finding;
}

std::string Hex(const std::string& bytes) {
    std::string text;
    char digits[4];
    for (unsigned char byte : bytes) {
        // Each byte takes "xx " plus the terminating NUL, which is exactly the 4 chars of digits.
        std::snprintf(digits, sizeof digits, "%02x ", byte);
        text += digits;
    }
    return text;
}

std::string HexAddress(std::uintptr_t address) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(address));
    return text;
}

const char* TypeName(DWORD type) {
    switch (type) {
        case MEM_PRIVATE: return "private";
        case MEM_MAPPED: return "mapped";
        case MEM_IMAGE: return "image";
    }
    return "unknown";
}

const char* ProtectionName(DWORD protection) {
    // Masking to the low byte drops modifier flags such as PAGE_GUARD, so only the base access is
    // named.
    switch (protection & 0xFF) {
        case PAGE_READONLY: return "r";
        case PAGE_READWRITE: return "rw";
        case PAGE_WRITECOPY: return "wc";
        case PAGE_EXECUTE: return "x";
        case PAGE_EXECUTE_READ: return "rx";
        case PAGE_EXECUTE_READWRITE: return "rwx";
        case PAGE_EXECUTE_WRITECOPY: return "xwc";
    }
    return "?";
}

}  // namespace

// Each pattern is looked for where its first byte lies (memchr), one pass
// for each first byte: a few passes over a wine process's few hundred MB.
MemorySearch FindInProcessMemory(HANDLE process, std::span<const std::string> patterns) {
    MemorySearch search;
    search.found.resize(patterns.size());
    std::array<std::vector<std::size_t>, 256> by_first_byte;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        // An empty pattern is never indexed, so its list in found stays empty.
        if (patterns[i].empty()) continue;
        by_first_byte[static_cast<unsigned char>(patterns[i][0])].push_back(i);
        longest = std::max(longest, patterns[i].size());
    }
    std::string bytes;
    MEMORY_BASIC_INFORMATION region;
    for (std::uintptr_t next = 0;
         VirtualQueryEx(process, reinterpret_cast<LPCVOID>(next), &region, sizeof region) == sizeof region;) {
        const auto base = reinterpret_cast<std::uintptr_t>(region.BaseAddress);
        const std::uintptr_t end = base + region.RegionSize;
        // The walk stops if a region's end does not advance past the previous one, either at the
        // top of the address space or on wraparound.
        if (end <= next) break;
        next = end;
        if (!Readable(region)) continue;
        // Each read reaches as far into the next as a pattern that starts in
        // it can end.
        for (std::uintptr_t start = base; start < end; start += kReadBytes) {
            // With a longest pattern of 26 bytes, each read takes 1 MiB + 25 bytes, clipped to the
            // region's end.
            Read(process, start, std::min<std::uintptr_t>(kReadBytes + longest - 1, end - start), bytes);
            // Only the chunk's own first kReadBytes offsets are tried as starts. The overlap bytes
            // are tried again as starts of the next chunk, so no hit is found twice and bytes_read
            // counts each byte once.
            const std::size_t starts = std::min(bytes.size(), kReadBytes);
            search.bytes_read += starts;
            for (std::size_t first = 0; first < by_first_byte.size(); ++first) {
                if (by_first_byte[first].empty()) continue;
                for (std::size_t at = 0; at < starts; ++at) {
                    const void* hit = std::memchr(bytes.data() + at, static_cast<int>(first), starts - at);
                    if (!hit) break;
                    // The loop's ++at then resumes the scan one byte past this hit, so overlapping
                    // occurrences are also found.
                    at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data());
                    for (std::size_t i : by_first_byte[first])
                        if (bytes.compare(at, patterns[i].size(), patterns[i]) == 0)
                            search.found[i].push_back(FindingAt(process, region, start + at, patterns[i].size()));
                }
            }
        }
    }
    return search;
}

std::string Describe(const MemoryFinding& finding) {
    return HexAddress(finding.address) + ": " + TypeName(finding.type) + " " + ProtectionName(finding.protection) +
           " memory of region " + HexAddress(finding.region_base) + " (allocation " +
           HexAddress(finding.allocation_base) + "), " + Hex(finding.before) + "[...] " + Hex(finding.after);
}

}  // namespace morvane::test
