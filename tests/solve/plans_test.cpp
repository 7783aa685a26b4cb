// The plans file: what is written reads back the same, and damaged bytes are refused with a
// reason before any plan is used; counts the bytes cannot hold are refused before they are
// allocated, and only a regular file of a bounded size is read.
#include "plans.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh set of two groups with two records each, already encoded into bytes. It
// then damages those bytes or forges a file that begins like them.
class PlansFile : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < group_file_size; ++i)
            groups[i] = static_cast<signed char>(i % 3);
        set->groupMask = (1u << 3) | (1u << 16);
        set->records = 2;
        const InputSet mark = button_input(LogicalButton::Mark),
                       left = direction_input(Direction::Left);
        // The indices are group, record and start. This plan falls into four runs, of 2, 1, 1 and
        // 4 ticks, and covers no input, a lone button and two inputs held together.
        set->plans[3][0][0] = {no_input, no_input, mark, mark | left, left, left, left};
        set->plans[3][0][1] = {mark};
        // A run this long needs a number of two bytes in the payload: 700 is 5 * 128 + 60, which
        // gives BC 05.
        set->plans[3][1][0] = std::vector<InputSet>(700, direction_input(Direction::Up));
        set->plans[3][1][1] = {left, mark};
        set->plans[16][0][0] = {button_input(LogicalButton::Advantage)};
        set->plans[16][1][0] = {mark, no_input, mark};
        for (int k : {0, 1})
            for (int n : {1, 2})
                set->plans[16][k][n] = std::vector<InputSet>(k + n, mark);
        bytes = encode_plans(*set, groups);
    }
    // A file with the right check sums around a payload of our own, claiming `length` bytes of
    // it (0: its size).
    std::vector<unsigned char> forge(unsigned groupMask, unsigned long records,
                                     const std::vector<unsigned char>& payload,
                                     unsigned long length = 0) {
        // The first 12 bytes come from the fixture's own file, so a forged file is not refused for
        // its magic or version and the words added below decide the outcome.
        std::vector<unsigned char> out(bytes.begin(), bytes.begin() + 12);
        // Low byte first: the fixture's mask 0x10008 goes out as 08 00 01 00.
        auto word = [&out](unsigned long value) {
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<unsigned char>(value >> (8 * i)));
        };
        word(groupMask);
        word(records);
        // The claimed length may disagree with the payload, while the check sum after it is still
        // taken over the real bytes as they were before deflating.
        word(length ? length : payload.size());
        word(crc32(0, payload.data(), static_cast<uInt>(payload.size())));
        uLongf packed = compressBound(payload.size());
        std::vector<unsigned char> deflated(packed);
        // compress2 takes packed as the room in the buffer and gives back the bytes written, so
        // only that many are appended; the rest of the buffer would trail the stream as stray
        // bytes.
        compress2(deflated.data(), &packed, payload.data(), payload.size(), Z_BEST_COMPRESSION);
        out.insert(out.end(), deflated.begin(), deflated.begin() + static_cast<long>(packed));
        return out;
    }
    // Decodes into a new set against the fixture's groups as they stand at the call, so a test
    // that changes groups changes what later calls compare with.
    std::string refusal(const std::vector<unsigned char>& damaged) {
        auto back = std::make_unique<PlanSet>();
        std::string error;
        EXPECT_FALSE(decode_plans(damaged, groups, back.get(), &error));
        return error;
    }
    signed char groups[group_file_size];
    std::unique_ptr<PlanSet> set = std::make_unique<PlanSet>();
    std::vector<unsigned char> bytes;
};

TEST_F(PlansFile, ReadsBackWhatWasWritten) {
    auto back = std::make_unique<PlanSet>();
    std::string error;
    ASSERT_TRUE(decode_plans(bytes, groups, back.get(), &error)) << error;
    EXPECT_EQ(back->groupMask, set->groupMask);
    EXPECT_EQ(back->records, 2);
    // Starts that SetUp left out are compared too, such as start 2 of group 3: they must come back
    // as empty as they were.
    for (int g : {3, 16})
        for (int k : {0, 1})
            for (int n = 0; n < max_record_starts; ++n)
                EXPECT_EQ(back->plans[g][k][n], set->plans[g][k][n])
                    << "group " << g << " record " << k << " start " << n;
    EXPECT_LT(bytes.size(), 100u) << "equal inputs run together and the runs are deflated";
}

TEST_F(PlansFile, RefusesBytesCutShortDamagedOrOfOtherRecords) {
    struct Case {
        const char* name;
        size_t keep; // bytes kept; 0: all
        size_t at;   // a byte flipped there, when at < keep
        const char* reason;
    };
    const size_t end = bytes.size();
    // The offsets follow the order forge writes: mask at 12, records at 16, payload length at 20,
    // check sum at 24, deflated data from 28. Keeping 20 bytes therefore ends the file just before
    // the length.
    const Case cases[] = {
        {"no header", 20, end, "cut short: no whole header"},
        {"cut in the payload", end - 3, end, "cut short"},
        {"magic", 0, 1, "not a plans file"},
        {"version", 0, 4, "plans file version 66 is not supported (this is 2): make the set again"},
        {"groups made", 0, 15, "damaged header"},
        {"records made", 0, 17, "damaged header"},
        {"payload length", 0, 23, "damaged header"},
        {"payload length, smaller", 0, 20, "damaged data"},
        {"payload check", 0, 25, "damaged data"},
        {"deflated data", 0, end - 2, "damaged data"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> damaged(
            bytes.begin(), bytes.begin() + static_cast<long>(c.keep ? c.keep : end));
        // Flips bit 6 of one byte. Version 2 becomes 66, byte 17 adds 0x4000 to the records, and
        // byte 23 adds 2^30 to the length. The cut cases use end as their offset, which lies past
        // the shortened file, so nothing is flipped there.
        if (c.at < damaged.size()) damaged[c.at] ^= 0x40;
        EXPECT_EQ(refusal(damaged), c.reason) << c.name;
    }
    std::vector<unsigned char> longer = bytes;
    // The check sum covers the inflated payload, so it would still match; the extra byte has to be
    // noticed by itself.
    longer.push_back(0);
    EXPECT_EQ(refusal(longer), "damaged data") << "a byte after the payload";
    // groups[4] is 4 % 3 = 1 and becomes 0, still a code a record may hold. This comes last
    // because every later refusal would see the changed groups.
    groups[4] = static_cast<signed char>(groups[4] == 0 ? 1 : 0);
    EXPECT_EQ(refusal(bytes), "the plans belong to other puzzle files");
}

// Numbers as the payload holds them: unsigned LEB128.
std::vector<unsigned char> numbers(std::initializer_list<unsigned long> values) {
    std::vector<unsigned char> out;
    for (unsigned long value : values) {
        // Seven bits a byte, lowest first, with the top bit set while more follow: 65535 gives FF
        // FF 03 and 65536 gives 80 80 04.
        for (; value >= 0x80; value >>= 7)
            out.push_back(static_cast<unsigned char>(value | 0x80));
        // The last byte is below 0x80 and is written even for 0, so each number takes at least one
        // byte.
        out.push_back(static_cast<unsigned char>(value));
    }
    return out;
}

// The plans of every start of every record made: of the fixture's two groups, and of the set.
int plans_in(unsigned groupMask, int records) {
    int count = 0;
    // forge writes no count of plans; the mask, the records and the starts of each group imply it,
    // and a payload meant to read back must hold exactly that many.
    for (int g = 0; g < puzzle_group_count; ++g)
        if (groupMask & (1u << g)) count += static_cast<int>(record_starts(g).size()) * records;
    return count;
}

// The same plan for every plan of the file, or `plan` for the first and one tick for the rest.
std::vector<unsigned char> plans_of(int count, const std::vector<unsigned char>& plan,
                                    bool firstOnly = false) {
    std::vector<unsigned char> payload;
    // A plan is its number of runs, then the ticks and the inputs of each run: here one run of one
    // tick with no input.
    const std::vector<unsigned char> tick = numbers({1, 1, 0});
    for (int i = 0; i < count; ++i) {
        const std::vector<unsigned char>& one = firstOnly && i > 0 ? tick : plan;
        payload.insert(payload.end(), one.begin(), one.end());
    }
    return payload;
}

TEST_F(PlansFile, RefusesCountsItsBytesCannotHoldBeforeAllocatingThem) {
    const unsigned fixture = set->groupMask, all = (1u << puzzle_group_count) - 1;
    const int ours = plans_in(fixture, 2), every = plans_in(all, 200);
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
        const char* reason; // empty: read back
        size_t planTicks;   // of the first plan, when read back
    };
    // 65535 + 1 ticks is the longest plan accepted. Plans of 2^16 ticks are each within that
    // limit, yet a file full of them is refused. 2^27 runs are claimed with four bytes left,
    // enough for two runs. Deflate expands about a thousandfold at most, so under 100 bytes cannot
    // hold 16 MiB.
    const Case cases[] = {
        {"a plan of 2^16 ticks in two runs",
         forge(fixture, 2, plans_of(ours, numbers({2, 65535, 0, 1, 1}), true)), "", 65536},
        {"a plan one tick longer",
         forge(fixture, 2, plans_of(ours, numbers({2, 65536, 0, 1, 1}), true)), "damaged plans", 0},
        {"every plan of 2^16 ticks", forge(all, 200, plans_of(every, numbers({1, 65536, 0}))),
         "damaged plans", 0},
        {"every plan of 2^20 ticks", forge(all, 200, plans_of(every, numbers({1, 1u << 20, 0}))),
         "damaged plans", 0},
        {"more runs than bytes left", forge(fixture, 2, numbers({1u << 27, 1, 0, 1, 0})),
         "damaged plans", 0},
        {"a payload longer than its deflated bytes can hold",
         forge(fixture, 2, plans_of(ours, numbers({1, 5, 0})), 16ul << 20), "cut short", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.file.size(), 100u) << "a few dozen bytes claim it all";
        auto back = std::make_unique<PlanSet>();
        std::string error;
        const bool read = decode_plans(c.file, groups, back.get(), &error);
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(read, *c.reason == '\0');
        if (read) {
            // The first plan in the payload belongs to the lowest group of the mask, its first
            // record and first start.
            EXPECT_EQ(back->plans[3][0][0].size(), c.planTicks);
        }
    }
}

TEST(PlansFileRead, OnlyARegularFileOfBoundedSizeIsRead) {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/vorkane-plans-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string link = dir + "/null", large = dir + "/large";
    // /dev/null opens without error and reads as empty, so the refusal has to come from the kind
    // of file and not from a failed read.
    ASSERT_EQ(symlink("/dev/null", link.c_str()), 0);
    // 32 MiB and a byte, all holes, so the test writes nothing.
    std::ofstream(large, std::ios::binary).put('\0');
    fs::resize_file(large, (32ul << 20) + 1);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir + "/none", "cannot open it"},
        {dir, "not a regular file"},
        {link, "not a regular file"},
        {large, "larger than 32 MiB"},
    };
    // The contents do not matter here: every case is refused for the file itself, before any plans
    // are compared with the groups.
    signed char groups[group_file_size] = {};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto set = std::make_unique<PlanSet>();
        std::string error;
        EXPECT_FALSE(read_plans_file(c.path, groups, set.get(), &error));
        EXPECT_EQ(error, c.reason);
    }
    // Removes the link itself and leaves the device it points to alone.
    fs::remove_all(dir);
}

} // namespace
