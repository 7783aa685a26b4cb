/*
 * Turns a set of recorded input plans into the bytes of the plans file and back, and picks plans
 * out of a set in memory. Encoding run-length codes each plan into one payload, deflates it and
 * puts a fixed header in front. Decoding goes the other way in stages, each checked before the
 * next relies on it: header, inflation, checksum, then a trial walk of the payload before a second
 * walk builds the plans. Writer and reader share one traversal of groups, records and starts,
 * which is why the payload carries no indices. The file readers add bounded input and error text
 * around the decoder.
 */
#include "plans.h"

#include "settings/ini.h"
#include "starts.h"

#include <cerrno>
#include <unistd.h>
#include <zlib.h>

const char* const plans_file_name = "PLANS.BIN";

namespace {

constexpr unsigned char magic[4] = {'V', 'K', 'P', 'L'};
// Eight bytes of magic, version and zeros, then five 4-byte words: 8 + 5 * 4 = 28.
constexpr size_t header_bytes = 28;
// The shipped set's payload is 1 MB.
constexpr unsigned long longest_payload = 16ul << 20;
// Deflate makes at most 258 bytes of 2 bits.
constexpr unsigned long greatest_inflation = 1032;
// Deflate adds little to bytes it cannot shrink.
constexpr size_t longest_file = 2 * longest_payload;
// One bit for each valid group, so a mask with any bit outside this names a group that does not
// exist.
constexpr unsigned all_groups = (1u << puzzle_group_count) - 1;
constexpr InputSet all_inputs = (1u << (button_count + direction_count)) - 1;

// The inner call, given a null buffer, returns zlib's starting value for a CRC. The size must fit
// zlib's uInt.
unsigned long crc_of(const void* bytes, size_t size) {
    return crc32(crc32(0, nullptr, 0), static_cast<const Bytef*>(bytes), static_cast<uInt>(size));
}

void put_word(std::vector<unsigned char>* out, unsigned long value) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Does no bounds check: the caller makes sure that at + 4 bytes exist, as decode_plans does by
// requiring a whole header first.
unsigned long word_at(const std::vector<unsigned char>& bytes, size_t at) {
    unsigned long value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<unsigned long>(bytes[at + i]) << (8 * i);
    return value;
}

// Low 7 bits first, with the top bit set on every byte but the last. 300 becomes AC 02: 300 & 0x7f
// is 2C, marked as AC, and 300 >> 7 is 2. Zero still takes one byte.
void put_number(std::vector<unsigned char>* out, unsigned long value) {
    for (; value >= 0x80; value >>= 7)
        out->push_back(static_cast<unsigned char>(value | 0x80));
    out->push_back(static_cast<unsigned char>(value));
}

// Reads a number of at most four 7-bit groups; false past the end or on a longer one.
bool take_number(const std::vector<unsigned char>& bytes, size_t* at, unsigned long* value) {
    *value = 0;
    // Shifts 0, 7, 14 and 21 give values up to 2^28 - 1, so the result cannot overflow even a
    // 32-bit long.
    for (int shift = 0; shift < 28; shift += 7) {
        if (*at >= bytes.size()) return false;
        unsigned char byte = bytes[(*at)++];
        *value |= static_cast<unsigned long>(byte & 0x7f) << shift;
        if (!(byte & 0x80)) return true;
    }
    return false;
}

// Every plan of the records made: each start of each record, group by group.
template <typename Visit> void for_each_made(const PlanSet& set, Visit visit) {
    // This order is part of the file format: changing it would assign the plans of existing files
    // to other records. A group's number of starts comes from record_starts, not from the file.
    for (int g = 0; g < puzzle_group_count; ++g) {
        if (!(set.groupMask & (1u << g))) continue;
        const int starts = static_cast<int>(record_starts(g).size());
        for (int k = 0; k < set.records; ++k)
            for (int n = 0; n < starts; ++n)
                visit(g, k, n);
    }
}

// Walks the payload's plans, record by record, calling run(plan, ticks, inputs) on each run of
// an emptied plan. False when the bytes do not hold them: more runs than the bytes left can
// encode, a plan or all of them longer than the bounds, a number out of range, bytes left over.
template <typename Run>
bool walk_plans(const std::vector<unsigned char>& payload, PlanSet* set, Run run) {
    size_t at = 0;
    unsigned long total = 0;
    bool good = true;
    // The traversal cannot be stopped early, so after a failure good stays false: the remaining
    // plans are still cleared, but nothing more is read for them.
    for_each_made(*set, [&](int g, int k, int n) {
        std::vector<InputSet>& plan = set->plans[g][k][n];
        plan.clear();
        unsigned long runs = 0, ticks = 0, inputs = 0, planTicks = 0;
        // A run takes two bytes at least.
        good = good && take_number(payload, &at, &runs) && runs > 0 &&
               runs <= (payload.size() - at) / 2;
        for (unsigned long r = 0; good && r < runs; ++r) {
            // The limits are compared by subtraction from what is still allowed. Neither planTicks
            // nor total ever passes its bound, so the unsigned differences cannot wrap.
            good = take_number(payload, &at, &ticks) && take_number(payload, &at, &inputs) &&
                   ticks > 0 && ticks <= longest_plan - planTicks &&
                   ticks <= most_plan_ticks - total && inputs <= all_inputs;
            if (!good) break;
            planTicks += ticks;
            total += ticks;
            run(&plan, ticks, static_cast<InputSet>(inputs));
        }
    });
    return good && at == payload.size();
}

} // namespace

std::vector<unsigned char> encode_plans(const PlanSet& set, const signed char* groups) {
    std::vector<unsigned char> payload;
    for_each_made(set, [&](int g, int k, int n) {
        const std::vector<InputSet>& plan = set.plans[g][k][n];
        // Four ticks A A A B become the runs (3, A) and (1, B), written as 2, 3, A, 1, B. An empty
        // plan would be written as zero runs, which walk_plans refuses.
        std::vector<std::pair<unsigned long, InputSet>> runs;
        for (InputSet inputs : plan) {
            if (!runs.empty() && runs.back().second == inputs)
                ++runs.back().first;
            else
                runs.push_back({1, inputs});
        }
        put_number(&payload, runs.size());
        for (const auto& run : runs) {
            put_number(&payload, run.first);
            put_number(&payload, run.second);
        }
    });
    // The worst-case size, used to make room in out; compress2 then replaces it with the real
    // size, and the last resize trims the spare bytes.
    uLongf packedSize = compressBound(payload.size());
    std::vector<unsigned char> out(magic, magic + sizeof magic);
    out.push_back(plans_version);
    out.resize(8, 0);
    put_word(&out, crc_of(groups, group_file_size));
    put_word(&out, set.groupMask);
    put_word(&out, static_cast<unsigned long>(set.records));
    put_word(&out, payload.size());
    put_word(&out, crc_of(payload.data(), payload.size()));
    out.resize(header_bytes + packedSize);
    compress2(out.data() + header_bytes, &packedSize, payload.data(), payload.size(),
              Z_BEST_COMPRESSION);
    out.resize(header_bytes + packedSize);
    return out;
}

bool decode_plans(const std::vector<unsigned char>& bytes, const signed char* groups, PlanSet* set,
                  std::string* error) {
    auto refuse = [error](const std::string& why) {
        *error = why;
        return false;
    };
    if (bytes.size() < header_bytes) return refuse("cut short: no whole header");
    for (size_t i = 0; i < sizeof magic; ++i)
        if (bytes[i] != magic[i]) return refuse("not a plans file");
    if (bytes[4] != plans_version || bytes[5] || bytes[6] || bytes[7])
        return refuse("plans file version " + std::to_string(bytes[4]) +
                      " is not supported (this is " + std::to_string(plans_version) +
                      "): make the set again");
    if (word_at(bytes, 8) != crc_of(groups, group_file_size))
        return refuse("the plans belong to other puzzle files");
    // From here on a refusal can leave *set partly overwritten, so its contents count only when
    // the result is true.
    set->groupMask = static_cast<unsigned>(word_at(bytes, 12));
    unsigned long records = word_at(bytes, 16);
    unsigned long length = word_at(bytes, 20);
    // The record count is checked while still an unsigned long, before it is narrowed to int and
    // used to index the fixed plans array.
    if (set->groupMask == 0 || (set->groupMask & ~all_groups) || records < 1 ||
        records > puzzles_per_group || length > longest_payload)
        return refuse("damaged header");
    const size_t packed = bytes.size() - header_bytes;
    // Tested before the payload is allocated, so a tiny file cannot claim a large one. A length of
    // 1048576 gives 1016, so fewer than 1016 packed bytes are refused.
    if (length / greatest_inflation > packed) return refuse("cut short");
    set->records = static_cast<int>(records);
    std::vector<unsigned char> payload(length);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return refuse("cannot inflate");
    stream.next_in = const_cast<Bytef*>(bytes.data() + header_bytes);
    stream.avail_in = static_cast<uInt>(packed);
    stream.next_out = payload.data();
    stream.avail_out = static_cast<uInt>(length);
    int status = inflate(&stream, Z_FINISH);
    const bool ended = status == Z_STREAM_END, inputLeft = stream.avail_in > 0;
    const bool outputLeft = stream.avail_out > 0;
    inflateEnd(&stream);
    // Input used up without reaching the stream's end means the file stops early. Other failures,
    // including a stream longer or shorter than the header's length or bytes after its end, are
    // reported as damage below.
    if (!ended && status != Z_DATA_ERROR && !inputLeft) return refuse("cut short");
    if (!ended || inputLeft || outputLeft ||
        word_at(bytes, 24) != crc_of(payload.data(), payload.size()))
        return refuse("damaged data");
    // Checked whole before any plan is made, so no count can make the reader allocate more
    // than the bounds allow.
    if (!walk_plans(payload, set, [](std::vector<InputSet>*, unsigned long, InputSet) {}))
        return refuse("damaged plans");
    // The result needs no check, since the same bytes have just passed the same walk.
    walk_plans(payload, set, [](std::vector<InputSet>* plan, unsigned long ticks, InputSet inputs) {
        plan->insert(plan->end(), ticks, inputs);
    });
    return true;
}

bool read_plans_file(const std::string& path, const signed char* groups, PlanSet* set,
                     std::string* error) {
    const int fd = open_regular_file(path);
    // errno is read straight after the failed open, before another call can change it.
    if (fd < 0) {
        *error = errno == EINVAL ? "not a regular file" : "cannot open it";
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    bool failed = false, large = false;
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        // A read interrupted by a signal is tried again rather than taken as a failure.
        if (n < 0 && errno == EINTR) continue;
        failed = n < 0;
        // Tested before the bytes are appended, so the buffer never holds more than longest_file.
        large = !failed && bytes.size() + static_cast<size_t>(n) > longest_file;
        if (failed || large) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    if (failed || large) {
        *error = failed ? "cannot read it"
                        : "larger than " + std::to_string(longest_file >> 20) + " MiB";
        return false;
    }
    return decode_plans(bytes, groups, set, error);
}

bool read_plans_in(const std::string& directory, const signed char* groups, PlanSet* set,
                   bool* found, std::string* error) {
    const std::string path = directory + "/" + plans_file_name;
    *found = access(path.c_str(), F_OK) == 0;
    // A missing file counts as success and leaves *set untouched, so callers must look at *found
    // before using the set.
    if (!*found || read_plans_file(path, groups, set, error)) return true;
    *error = "\"" + path + "\": " + *error;
    return false;
}

const std::vector<InputSet>* stored_plan_of(const PlanSet& set, int g, int k, int start) {
    // The range test on g comes first because the shift and record_starts both rely on it. The
    // pointer returned points into set and lasts only as long as that plan stays in place.
    bool made = g >= 0 && g < puzzle_group_count && (set.groupMask & (1u << g)) && k >= 0 &&
                k < set.records && start >= 0 && start < static_cast<int>(record_starts(g).size());
    return made ? &set.plans[g][k][start] : nullptr;
}

const std::vector<InputSet>* best_stored_plan(const PlanSet& set, int g, int k, int* steps) {
    const std::vector<InputSet>* best = nullptr;
    // Runs to the largest number of starts any group may have; stored_plan_of returns null for
    // those this group lacks.
    for (int n = 0; n < max_record_starts; ++n) {
        const std::vector<InputSet>* plan = stored_plan_of(set, g, k, n);
        const int used = plan ? perfect_from_here(*plan) : -1;
        // A negative count marks a plan that does not reach a perfect from here. On a tie the
        // earlier start wins, and *steps is read only once best is set, so the caller need not
        // initialise it.
        if (used >= 0 && (!best || used < *steps)) {
            best = plan;
            *steps = used;
        }
    }
    return best;
}
