#pragma once
// Another process's memory read from outside, as a crash dump or a
// debugger sees it: every committed region that can be read, heaps, stacks,
// mapped files and images alike, searched for byte patterns.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace morvane::test {

// One place where a pattern lies, with its region, to trace its owner by.
struct MemoryFinding {
    std::uintptr_t address = 0;
    std::uintptr_t allocation_base = 0;
    std::uintptr_t region_base = 0;
    DWORD type = 0;        // MEM_PRIVATE, MEM_MAPPED or MEM_IMAGE
    DWORD protection = 0;  // PAGE_*
    std::string before;    // up to kMemoryContextBytes before the pattern, within its region
    std::string after;     // and after it
};

inline constexpr std::size_t kMemoryContextBytes = 16;

struct MemorySearch {
    std::vector<std::vector<MemoryFinding>> found;  // by the pattern's index
    std::uint64_t bytes_read = 0;
};

// Where each pattern lies in `process` (opened with PROCESS_QUERY_INFORMATION
// and PROCESS_VM_READ). Regions of no access, guard pages and what cannot be
// read are passed over; a pattern across two reads of one region is found.
MemorySearch FindInProcessMemory(HANDLE process, std::span<const std::string> patterns);

// "0x0123abcd: private rw memory of region 0x01230000 (allocation 0x01200000),
// 00 00 2c 00 [...] 2c 00": the pattern as [...] between its context in hex.
std::string Describe(const MemoryFinding& finding);

}  // namespace morvane::test
