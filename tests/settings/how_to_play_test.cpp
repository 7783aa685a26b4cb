// The "How to play" text: built from the bindings, drawable with the game's font, wrapped for
// the overlay, and carried word for word by the README and the manual page.
#include "settings/how_to_play.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The default bindings, from the settings table.
struct Bindings {
    // Key codes indexed by logical button or direction. The cases below use -1 for a button with
    // no key.
    PerButton<int> buttons;
    PerDirection<int> dirs;
    Bindings() {
        // The order has to be that of LogicalButton, and dirKeys that of Direction, because
        // buttonKeys[b] picks the settings key for b. A swapped pair would give two buttons each
        // other's default.
        const PerButton<const char*> buttonKeys = {"a", "b", "c", "d", "e", "z"};
        const PerDirection<const char*> dirKeys = {"axu", "axd", "axl", "axr"};
        // find_setting gives null for a name the table lacks, so the names above must all be keys
        // of the [key] section.
        for (LogicalButton b : all_buttons)
            buttons[b] = find_setting("key", buttonKeys[b])->defaultValue;
        for (Direction d : all_directions)
            dirs[d] = find_setting("key", dirKeys[d])->defaultValue;
    }
    std::string text() const {
        std::string all;
        // The newline keeps the last word of one paragraph apart from the first word of the next,
        // so a phrase cannot match across the two.
        for (const std::string& paragraph : how_to_play(buttons, dirs))
            all += paragraph + "\n";
        return all;
    }
};

// Reading word by word drops blanks at both ends and turns each run of blanks and newlines into
// one space: " a\n  b " becomes "a b", and blank text becomes "".
std::string one_line(const std::string& text) {
    std::istringstream words(text);
    std::string word, line;
    while (words >> word)
        line += (line.empty() ? "" : " ") + word;
    return line;
}

std::string read_source(const char* relative) {
    std::ifstream file(std::string(VORKANE_SOURCE_DIR) + "/" + relative);
    // A file that does not open is reported here and then read as empty, so the comparison in the
    // caller fails as well.
    EXPECT_TRUE(file) << relative;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The README's section under its heading, paragraph by paragraph, each on one line.
std::vector<std::string> readme_paragraphs(const std::string& readme) {
    // The newlines on both sides make the heading a whole line, so the same words inside a
    // sentence or a longer heading do not match.
    const std::string heading = "\n## How to play\n";
    size_t at = readme.find(heading);
    if (at == std::string::npos) return {};
    at += heading.size();
    // With no later heading, find gives npos and the count is still far larger than the text, so
    // substr runs to the end. A "### " subheading does not end the section, since a space must
    // follow the two signs.
    const std::string section = readme.substr(at, readme.find("\n## ", at) - at);
    std::vector<std::string> paragraphs;
    size_t start = 0;
    while (start < section.size()) {
        size_t end = section.find("\n\n", start);
        if (end == std::string::npos) end = section.size();
        const std::string paragraph = one_line(section.substr(start, end - start));
        // More than one blank line between paragraphs can leave a piece of nothing but newlines,
        // which must not count as a paragraph.
        if (!paragraph.empty()) paragraphs.push_back(paragraph);
        start = end + 2;
    }
    return paragraphs;
}

// The manual page's section, its paragraphs split at .PP; no other requests are in it.
std::vector<std::string> manual_paragraphs(const std::string& page) {
    const std::string heading = "\n.SH HOW TO PLAY\n";
    size_t at = page.find(heading);
    if (at == std::string::npos) return {};
    at += heading.size();
    std::istringstream section(page.substr(at, page.find("\n.SH ", at) - at));
    // One empty paragraph is there from the start to take the lines before the first .PP. A .PP
    // directly under the heading would leave it empty and make the comparison fail.
    std::vector<std::string> paragraphs(1);
    for (std::string line; std::getline(section, line);) {
        if (line == ".PP")
            paragraphs.emplace_back();
        else
            paragraphs.back() = one_line(paragraphs.back() + " " + line);
    }
    return paragraphs;
}

// Whole lists are compared, so the number, order and wording of the paragraphs must agree, while
// line breaks inside a paragraph are free. A change to the text or to a default key needs the same
// change in both documents.
TEST(HowToPlay, TheReadmeAndTheManualPageCarryTheTextForTheDefaultKeys) {
    const Bindings defaults;
    const std::vector<std::string> text = how_to_play(defaults.buttons, defaults.dirs);
    EXPECT_EQ(readme_paragraphs(read_source("README.md")), text);
    EXPECT_EQ(manual_paragraphs(read_source("packaging/vorkane.6")), text);
}

// One change made to a fresh set of default bindings, with phrases that must and must not then
// occur. The phrases match by case, so "no key" does not match "No key".
struct BindingCase {
    const char* name;
    std::function<void(Bindings&)> change;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

TEST(HowToPlay, NamesTheBoundKeysInTheGameFont) {
    const std::vector<BindingCase> cases = {
        {"defaults",
         [](Bindings&) {},
         {"Up, Down, Left and Right walk", "Space is Mark", "Space again arms", "LShift, Advantage",
          "Hold Z", "V pauses", "Space starts a game", "F1 shows this help"},
         {"no key"}},
        {"Mark on Return",
         [](Bindings& b) { b.buttons[LogicalButton::Mark] = key_code_named("Return"); },
         {"Return is Mark", "Return again arms", "Return starts a game"},
         {"Space"}},
        {"walking on W S A D",
         [](Bindings& b) {
             // Letter keys have the codes of the small letters, while the text names them in
             // capitals: 'w' is spoken as W.
             b.dirs[Direction::Up] = 'w';
             b.dirs[Direction::Down] = 's';
             b.dirs[Direction::Left] = 'a';
             b.dirs[Direction::Right] = 'd';
         },
         {"W, S, A and D walk"},
         {"Up, Down"}},
        {"Advantage unbound",
         [](Bindings& b) { b.buttons[LogicalButton::Advantage] = -1; },
         {"no key, Advantage"},
         {"LShift"}},
        {"a code the table has no name for",
         [](Bindings& b) { b.buttons[LogicalButton::Pause] = 7; },
         {"no key pauses"},
         {}},
        {"Pause on the help key",
         [](Bindings& b) { b.buttons[LogicalButton::Pause] = key_code_named(help_key_name); },
         {"F1 pauses"},
         {"F1 shows"}},
        {"Left on the help key",
         [](Bindings& b) { b.dirs[Direction::Left] = key_code_named("F1"); },
         {"Up, Down, F1 and Right walk"},
         {"F1 shows"}},
    };
    // The newline is allowed because text() adds it after each paragraph. Parentheses are not in
    // the list, so the table's name for -1, "(None)", could not stand in the text.
    const std::string font = "!\"%',.0123456789:= ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                             "abcdefghijklmnopqrstuvwxyz\n";
    for (const BindingCase& c : cases) {
        Bindings bindings;
        c.change(bindings);
        const std::string text = bindings.text();
        for (const std::string& part : c.present)
            EXPECT_NE(text.find(part), std::string::npos) << c.name << ": " << part;
        for (const std::string& part : c.absent)
            EXPECT_EQ(text.find(part), std::string::npos) << c.name << ": " << part;
        // The message is built only when the check fails, so the substr in it never starts at
        // npos, which would throw.
        EXPECT_EQ(text.find_first_not_of(font), std::string::npos)
            << c.name << ": a character the font has no glyph for at "
            << text.substr(text.find_first_not_of(font), 20);
    }
}

// A line may be exactly as long as the width: "aa bb" has 5 characters and fits in 5, but is split
// at 4. A word longer than the width gets a line of its own, uncut, and a newline in the text
// counts as a blank.
TEST(HowToPlay, WrapsWordsWithinTheWidth) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", 10, {}},
        {"  one  ", 10, {"one"}},
        {"aa bb cc", 5, {"aa bb", "cc"}},
        {"aa bb cc", 4, {"aa", "bb", "cc"}},
        {"a toolongword b", 4, {"a", "toolongword", "b"}},
        {"one two\nthree", 40, {"one two three"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrap_words(c.text, c.width), c.lines) << c.text << " at " << c.width;
}

TEST(HowToPlay, KeyNamesAndCodesGoBothWays) {
    for (const KeyName& key : key_names) {
        // Checking both directions for each row also shows that no two rows share a name or a
        // code, since a lookup would then give one row's answer for both.
        EXPECT_EQ(key_code_named(key.name), key.code) << key.name;
        EXPECT_STREQ(key_name_of(key.code), key.name);
    }
    // The -1 for an unknown name is the same number as the code for no key.
    EXPECT_EQ(key_code_named("f1"), -1) << "the table's own spelling only";
    EXPECT_EQ(key_name_of(7), nullptr);
    // The table does have a name for -1, but the spoken form replaces it with words that fit into
    // a sentence.
    EXPECT_EQ(key_spoken(-1), "no key");
    EXPECT_EQ(key_spoken(32), "Space");
}

} // namespace
