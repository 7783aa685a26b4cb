// Any bytes as a plans file. The first byte chooses how the rest is read: even, as the file
// itself, with its puzzle files' check sum set to this target's GROUP.NEW image so that files
// of any set get past it; odd, as the payload, which the target deflates into a file with the
// right check sums, the groups made from the next three bytes and the records from the fourth,
// so that the plans reader sees any payload. A file read must hold only plans within the
// bounds, and write back to a file that reads the same; a file refused says why in one line.
#include "plans.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

signed char groups[group_file_size];

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

unsigned long crc_of(const void* bytes, size_t size) {
    return crc32(crc32(0, nullptr, 0), static_cast<const Bytef*>(bytes), static_cast<uInt>(size));
}

void put_word(std::vector<unsigned char>* out, size_t at, unsigned long value) {
    for (int i = 0; i < 4; ++i)
        (*out)[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

std::vector<unsigned char> file_of(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes;
    if (size == 0) return bytes;
    const bool payload = data[0] & 1;
    ++data;
    --size;
    if (!payload) {
        bytes.assign(data, data + size);
        if (bytes.size() >= 12) put_word(&bytes, 8, crc_of(groups, sizeof groups));
        return bytes;
    }
    const size_t head = size < 4 ? size : 4;
    unsigned long mask = 0;
    for (size_t i = 0; i < head && i < 3; ++i)
        mask |= static_cast<unsigned long>(data[i]) << (8 * i);
    const unsigned long records = head == 4 ? data[3] : 0;
    const unsigned char* body = data + head;
    const size_t length = size - head;
    uLongf packed = compressBound(length);
    bytes.assign(28 + packed, 0);
    const unsigned char magic[8] = {'V', 'K', 'P', 'L', plans_version, 0, 0, 0};
    std::copy(magic, magic + 8, bytes.begin());
    put_word(&bytes, 8, crc_of(groups, sizeof groups));
    put_word(&bytes, 12, mask & ((1ul << puzzle_group_count) - 1));
    put_word(&bytes, 16, records % puzzles_per_group + 1);
    put_word(&bytes, 20, length);
    put_word(&bytes, 24, crc_of(body, length));
    if (compress2(bytes.data() + 28, &packed, body, length, Z_BEST_SPEED) != Z_OK) fail("deflate");
    bytes.resize(28 + packed);
    return bytes;
}

// Every plan of the records made, within the bounds.
void check_plans(const PlanSet& set) {
    unsigned long total = 0;
    for (int g = 0; g < puzzle_group_count; ++g)
        for (int k = 0; k < puzzles_per_group; ++k)
            for (int n = 0; n < max_record_starts; ++n) {
                const std::vector<InputSet>* plan = stored_plan_of(set, g, k, n);
                if (!plan) continue;
                if (plan->empty() || plan->size() > longest_plan) fail("a plan out of bounds");
                total += plan->size();
                for (InputSet inputs : *plan)
                    if (inputs >> (button_count + direction_count)) fail("an input that is none");
            }
    if (total > most_plan_ticks) fail("more ticks than the bound");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto set = std::make_unique<PlanSet>();
    static const auto again = std::make_unique<PlanSet>();
    const std::vector<unsigned char> bytes = file_of(data, size);
    std::string error;
    if (!decode_plans(bytes, groups, set.get(), &error)) {
        if (error.empty() || error.find('\n') != std::string::npos) fail("no one-line reason");
        return 0;
    }
    check_plans(*set);
    if (!decode_plans(encode_plans(*set, groups), groups, again.get(), &error))
        fail(("the plans written back do not read: " + error).c_str());
    if (again->groupMask != set->groupMask || again->records != set->records)
        fail("the plans written back name other records");
    for (int g = 0; g < puzzle_group_count; ++g)
        for (int k = 0; k < puzzles_per_group; ++k)
            for (int n = 0; n < max_record_starts; ++n)
                if (stored_plan_of(*set, g, k, n) && set->plans[g][k][n] != again->plans[g][k][n])
                    fail("a plan written back reads otherwise");
    return 0;
}
