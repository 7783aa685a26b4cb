// The plans file: what is written reads back the same, and damaged bytes are refused with a
// reason before any plan is used.
#include "plans.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each test gets a small set of plans and its encoded bytes, made anew, so a test may change
// groups or bytes freely.
class PlansFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fills the groups with the codes 0, 1 and 2 in turn. They need no real puzzles, since
        // they only tie the plans to one content.
        for (int i = 0; i < group_file_size; ++i)
            groups[i] = static_cast<signed char>(i % 3);
        // The two mask bits name the same groups, 3 and 16, whose plans are filled in below.
        set->groupMask = (1u << 3) | (1u << 16);
        set->records = 2;
        const InputSet mark = button_input(Mark), left = direction_input(Left);
        set->plans[3][0] = {no_input, no_input, mark, mark | left, left, left, left};
        // 700 equal inputs are more than a single byte can count, so a long run is covered next to
        // the short ones.
        set->plans[3][1] = std::vector<InputSet>(700, direction_input(Up));
        set->plans[16][0] = {button_input(Advantage)};
        set->plans[16][1] = {mark, no_input, mark};
        bytes = encode_plans(*set, groups);
    }
    // Decodes into a fresh set, so nothing from an earlier attempt can affect the result, and
    // hands back the reason for comparison.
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
    for (int g : {3, 16})
        for (int k : {0, 1})
            EXPECT_EQ(back->plans[g][k], set->plans[g][k]) << "group " << g << " record " << k;
    EXPECT_LT(bytes.size(), 100u) << "equal inputs run together and the runs are deflated";
}

TEST_F(PlansFile, RefusesBytesCutShortDamagedOrOfOtherRecords) {
    struct Case {
        const char* name;
        size_t keep; // bytes kept; 0: all
        size_t at;   // a byte flipped there, when at < keep
        const char* reason;
    };
    // The intact length doubles as "no flip" in the at column, because no kept copy is longer than
    // that.
    const size_t end = bytes.size();
    const Case cases[] = {
        {"no header", 20, end, "cut short: no whole header"},
        {"cut in the payload", end - 3, end, "cut short"},
        {"magic", 0, 1, "not a plans file of this version"},
        {"version", 0, 4, "not a plans file of this version"},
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
        // Flipping one bit always changes the byte, whatever it held, so no case passes by writing
        // back the same value.
        if (c.at < damaged.size()) damaged[c.at] ^= 0x40;
        EXPECT_EQ(refusal(damaged), c.reason) << c.name;
    }
    std::vector<unsigned char> longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(refusal(longer), "damaged data") << "a byte after the payload";
    // The bytes are intact here and the groups differ in one code: groups[4] holds 4 % 3 = 1 and
    // becomes 0. This has to stay last, as refusal decodes against the same groups.
    groups[4] = static_cast<signed char>(groups[4] == 0 ? 1 : 0);
    EXPECT_EQ(refusal(bytes), "the plans belong to other puzzle files");
}

} // namespace
