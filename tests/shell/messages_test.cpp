// The message list of the game state: where pushed lines queue, and the bounded text copy.
#include "game/game.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(PushMessage, LinesQueueAboveTheHighestWaitingLine) {
    reset_program_state();
    push_message("first");
    push_message("second");
    EXPECT_EQ(game_state.messages[0].pos, 11.0f);
    EXPECT_EQ(game_state.messages[1].pos, 12.0f);
    // Scrolled below the start line: the next one still starts at 11.
    game_state.messages[0].pos = 3.0f;
    game_state.messages[1].pos = 2.5f;
    push_message("third");
    EXPECT_EQ(game_state.messages[2].pos, 11.0f);
    // A freed low slot is taken first; it queues above the highest active line.
    game_state.messages[0].active = 0;
    game_state.messages[2].pos = 14.5f;
    push_message("fourth");
    EXPECT_TRUE(game_state.messages[0].active);
    EXPECT_EQ(game_state.messages[0].pos, 15.5f);
    EXPECT_STREQ(game_state.messages[0].text, "fourth");
    EXPECT_FALSE(game_state.messages[3].active);
}

TEST(PushMessage, AFullListDropsTheLine) {
    reset_program_state();
    for (int i = 0; i < message_slots; ++i)
        push_message(std::to_string(i).c_str());
    GameState before = game_state;
    push_message("dropped");
    EXPECT_EQ(std::memcmp(&before.messages, &game_state.messages, sizeof before.messages), 0);
    EXPECT_EQ(game_state.messages[message_slots - 1].pos, 10.0f + message_slots);
    EXPECT_STREQ(game_state.messages[message_slots - 1].text, "29");
}

TEST(CopyText, StopsAtTheSizeAndAlwaysEndsTheText) {
    const struct {
        const char* source;
        int size;
        const char* result;
    } cases[] = {
        {"abc", 20, "abc"}, {"0123456789abcdefghijXYZ", 20, "0123456789abcdefghi"},
        {"abcd", 4, "abc"}, {"abc", 4, "abc"},
        {"abc", 1, ""},     {"", 5, ""},
    };
    for (const auto& c : cases) {
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        copy_text(buffer, c.source, c.size);
        EXPECT_STREQ(buffer, c.result) << c.source << " in " << c.size;
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the size";
    }
    // No room even for the end mark: nothing is written.
    char untouched[2] = {'#', '#'};
    copy_text(untouched, "abc", 0);
    copy_text(untouched, "abc", -5);
    EXPECT_EQ(untouched[0], '#');
}

} // namespace
