// The settings table and its INI file: reading, the in-place rewrite, the atomic save, the
// path rule and files that are not settings files at all.
#include "settings/ini.h"
#include "settings/settings.h"

#include "small_disk.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sstream>
#include <cstddef>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own and the path of a settings file in it, which does not
// exist until a test writes or saves it. The settings variables and the table are globals that
// outlive a test, so a test that depends on a value sets, scrambles or loads it first.
class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the folder's name over the X's, so the pattern must be an array that can
        // be changed and not a pointer to a literal.
        char pattern[] = "/tmp/vorkane-settings-XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/vorkane.ini";
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& text, const std::string& where = "") {
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file before the next call reads it. An existing file is cut to nothing first, and a
        // symbolic link is followed.
        std::ofstream(where.empty() ? path : where, std::ios::binary) << text;
    }
    std::string read(const std::string& where = "") {
        // A file that cannot be opened reads as "", the same as an empty one.
        std::ifstream in(where.empty() ? path : where, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every setting set to a value no default has, so a load that falls back shows.
    void scramble() {
        for (SettingDef& row : setting_defs)
            *row.value = 12345;
    }
    void expect_defaults() {
        // Compares with the default the table holds at this moment, so it also fits a test that
        // has changed a row's default.
        for (const SettingDef& row : setting_defs)
            EXPECT_EQ(*row.value, row.defaultValue) << row.section << "/" << row.key;
    }

    std::string dir, path;
};

// What a save writes when there was no file. The depth is 24 because the test that uses this sets
// that default first, and dipsw is left out because its row is only ever loaded.
const char* const fresh_file = "[config]\n"
                               "skip=0\n"
                               "skipmavuko=0\n"
                               "[screen]\n"
                               "width=640\n"
                               "height=480\n"
                               "bpp=24\n"
                               "fullscr=0\n"
                               "[key]\n"
                               "a=32\nb=304\nc=122\nd=120\ne=118\nz=-1\n"
                               "axu=273\naxd=274\naxl=276\naxr=275\n"
                               "[pad]\n"
                               "id=0\na=1\nb=0\nc=3\nd=2\ne=11\nz=-1\n"
                               "axu=-1\naxd=-1\naxl=-1\naxr=-1\n"
                               "povid=0\naxisxid=0\naxisyid=1\n"
                               "threshx=8192\nthreshy=8192\nmaxx=32767\nmaxy=32767\n";

TEST(SettingsTable, RowsAreDistinctAndFoundByName) {
    for (int i = 0; i < setting_count; ++i) {
        const SettingDef& row = setting_defs[i];
        for (int j = 0; j < i; ++j) {
            // Two rows with the same variable would overwrite each other on load, the later one
            // winning.
            EXPECT_NE(row.value, setting_defs[j].value) << row.key;
            EXPECT_FALSE(std::string(row.section) == setting_defs[j].section &&
                         std::string(row.key) == setting_defs[j].key)
                << row.section << "/" << row.key;
        }
        EXPECT_EQ(find_setting(row.section, row.key), &row);
    }
    // Case does not matter, but the whole key must match and the section must be the right one.
    // Row 1 being the screen width is fixed here by position; other tests likewise use row 3 as
    // the colour depth.
    EXPECT_EQ(find_setting("SCREEN", "Width"), &setting_defs[1]);
    EXPECT_EQ(find_setting("screen", "widt"), nullptr);
    EXPECT_EQ(find_setting("pad", "width"), nullptr);
}

TEST(SettingsTable, KeyNamesFollowTheirGroups) {
    int singles = 0, letters = 0;
    for (int i = 0; i < key_name_count; ++i) {
        const KeyName& k = key_names[i];
        // Distinct codes make the counts below meaningful: without this check a doubled row could
        // hide a lacking one.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(k.code, key_names[j].code) << k.name;
        // The capital letters' codes, 65 to 90, must have no row, because the letter keys are
        // listed under the small letters' codes.
        EXPECT_FALSE(k.code == 37 || (k.code >= 65 && k.code <= 90) ||
                     (k.code >= 123 && k.code <= 126))
            << k.code;
        std::string name = k.name;
        if (k.code >= 33 && k.code <= 96) {
            ++singles;
            EXPECT_EQ(name, std::string(1, static_cast<char>(k.code)));
        } else if (k.code >= 97 && k.code <= 122) {
            ++letters;
            // Small letters lie 32 above the capitals in ASCII, so code 97 must be named by
            // character 65, "A".
            EXPECT_EQ(name, std::string(1, static_cast<char>(k.code - 32)));
        }
    }
    // From 33 to 96 there are 64 codes. Without 37 and the 26 capitals, 37 are left, so this count
    // means that each of them has a row. The 26 letters are complete in the same way.
    EXPECT_EQ(singles, 37);
    EXPECT_EQ(letters, 26);
    EXPECT_STREQ(key_names[0].name, "(None)");
    EXPECT_EQ(key_names[0].code, -1);
    // Position counts here, not just content: a row added or moved before this one fails the test.
    EXPECT_STREQ(key_names[7].name, "Space");
    EXPECT_STREQ(key_names[key_name_count - 1].name, "Menu");
    EXPECT_EQ(key_names[key_name_count - 1].code, 319);
}

// Dots in folder names are left alone, and only the last extension goes: c.d.e becomes c.d.ini. A
// dot that starts the file name begins no extension, so .vorkane gains .ini, while a dot at the
// end counts as an empty extension and is replaced.
TEST(SettingsPath, ReplacesOnlyTheFileNamesExtension) {
    const struct {
        const char* executable;
        const char* settings;
    } cases[] = {
        {"/home/me/.local/bin/vorkane", "/home/me/.local/bin/vorkane.ini"},
        {"/opt/game/vorkane.exe", "/opt/game/vorkane.ini"},
        {"/a.b/c.d.e", "/a.b/c.d.ini"},
        {"/games/.vorkane", "/games/.vorkane.ini"},
        {"/games/vorkane.", "/games/vorkane.ini"},
        {"vorkane", "vorkane.ini"},
        {"v1.2", "v1.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings_path_for(c.executable), c.settings);

    // The path comes from the running program, so this expects the test program to be called
    // settings_tests and its own folder to be writable.
    std::string own = settings_file_path();
    EXPECT_EQ(own.front(), '/');
    EXPECT_EQ(fs::path(own).filename(), "settings_tests.ini");
    EXPECT_EQ(user_folder(), fs::path(own).parent_path().string());
}

// The order of choice is the place beside the program if writable, then the XDG folder, then
// .config in the home folder. An XDG value that is empty or not absolute is passed over, and with
// no usable home the path beside the program is returned after all.
TEST(SettingsPath, AFolderTheUserCannotWriteSendsTheFileToTheConfigurationFolder) {
    const std::string beside = "/usr/games/vorkane.ini";
    struct Case {
        bool writable;
        const char* xdg;
        const char* home;
        const char* path;
    } cases[] = {
        {true, "/x", "/home/me", "/usr/games/vorkane.ini"},
        {false, "/home/me/conf", "/home/me", "/home/me/conf/vorkane/vorkane.ini"},
        {false, nullptr, "/home/me", "/home/me/.config/vorkane/vorkane.ini"},
        {false, "", "/home/me", "/home/me/.config/vorkane/vorkane.ini"},
        {false, "relative/conf", "/home/me", "/home/me/.config/vorkane/vorkane.ini"},
        {false, nullptr, nullptr, "/usr/games/vorkane.ini"},
        {false, nullptr, "", "/usr/games/vorkane.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(settings_location(beside, c.writable, c.xdg, c.home), c.path);
    }
}

TEST(IniNumbers, OnlyWholeDecimal32BitValues) {
    // The lowest value is written as -2147483647 - 1 because 2147483648 on its own does not fit an
    // int. One step beyond either limit must be refused, not wrapped or clamped.
    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"0", true, 0},
        {"-1", true, -1},
        {"+7", true, 7},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"12abc", false, 0},
        {"1 2", false, 0},
        {"0x10", false, 0},
        {"1.5", false, 0},
        {"text", false, 0},
    };
    for (const auto& c : cases) {
        // The 99 shows whether a refused text leaves the caller's variable alone, as it must.
        int value = 99;
        EXPECT_EQ(ini_parse_int(c.text, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 99) << c.text;
    }
}

TEST_F(SettingsFile, MissingFileGivesDefaultsWithTheDesktopDepth) {
    // Row 3 is the colour depth. The table is shared by the whole test program, so the 32 goes
    // back at the end; other tests expect it.
    setting_defs[3].defaultValue = 24;
    scramble();
    load_settings_from(path);
    expect_defaults();
    EXPECT_EQ(scr_bpp, 24);
    setting_defs[3].defaultValue = 32;
}

TEST_F(SettingsFile, ReadsNamesWithoutCaseAndBlanks) {
    // The first line ends in LF, so the CR on later lines belongs to their text and has to be
    // trimmed like a blank for "[ Screen ]" and "800" to be understood.
    write("; comment\n"
          "width=1\n" // before any section: belongs to none
          "[ Screen ]\r\n"
          "  WIDTH = 800  \r\n"
          "height=600\n"
          "height=1\n" // only the first of a repeated key counts
          "bpp=\n"
          "fullscr=yes\n"
          ";width=2\n"
          "[key]\n"
          "a = -1\n"
          "[screen]\n" // a repeated section is not read
          "height=2\n"
          "[config]\n"
          "dipsw=1\n"
          "[pad]\n"
          "maxx=12abc\n"
          "threshx=99999999999\n");
    scramble();
    load_settings_from(path);
    EXPECT_EQ(scr_width, 800);
    EXPECT_EQ(scr_height, 600);
    // An empty value, a word, a number with letters after it and one too large for 32 bits are all
    // treated as if the key were absent: bpp, fullscr, maxx and threshx get their defaults.
    EXPECT_EQ(scr_bpp, 32);
    EXPECT_EQ(scr_fullscr, 0);
    EXPECT_EQ(key_button[LogicalButton::Mark], -1);
    // A load-only row is read from the file like the others; saving is what leaves it out.
    EXPECT_EQ(cfg_dipsw, 1);
    EXPECT_EQ(pad_maxx, 32767);
    EXPECT_EQ(pad_threshx, 8192);
    EXPECT_EQ(key_button[LogicalButton::Advantage], 304);
}

TEST_F(SettingsFile, ByteOrderMarkDoesNotHideTheFirstSection) {
    write("\xEF\xBB\xBF[screen]\nwidth=1024\n");
    load_settings_from(path);
    EXPECT_EQ(scr_width, 1024);
    save_settings_to(path);
    // The mark's 3 bytes, 9 for "[screen]\n" and 11 for "width=1024\n" make 23. The mark has to
    // stay first in the saved file.
    EXPECT_EQ(read().substr(0, 23), "\xEF\xBB\xBF[screen]\nwidth=1024\n");
}

// The first line sets the file's line end. In a file of LF ends a CR before the LF is part of
// its line, so the line is written back as it was, and a second save changes nothing.
TEST_F(SettingsFile, LinesKeepTheirBytesAcrossSaves) {
    // In the second file the line end is CR LF, so "x=1\r\r\n" is the line "x=1\r" and keeps its
    // extra CR, while the last line, ended by LF alone, is written back with CR LF.
    const struct {
        const char* file;
        const char* keptLines;
    } cases[] = {
        {"[other]\nx=1\r\ny=2\r\r\n", "[other]\nx=1\r\ny=2\r\r\n"},
        {"[other]\r\nx=1\r\r\ny=2\n", "[other]\r\nx=1\r\r\ny=2\r\n"},
    };
    for (const auto& c : cases) {
        write(c.file);
        load_settings_from(path);
        ASSERT_TRUE(save_settings_to(path));
        const std::string saved = read();
        // Only the start is compared, since the save adds the sections the file lacks after it.
        EXPECT_EQ(saved.substr(0, std::strlen(c.keptLines)), c.keptLines);
        ASSERT_TRUE(save_settings_to(path));
        EXPECT_EQ(read(), saved);
    }
}

TEST_F(SettingsFile, FreshSaveWritesSectionsInTableOrderWithoutLoadOnlyRows) {
    setting_defs[3].defaultValue = 24;
    // There is no file yet, so this sets the variables to the defaults, with the depth of 24 from
    // the line above.
    load_settings_from(path);
    // Differs from the default, so the row's absence from the saved text comes from its kind and
    // not from its value.
    cfg_dipsw = 1;
    ASSERT_TRUE(save_settings_to(path));
    EXPECT_EQ(read(), fresh_file);
    setting_defs[3].defaultValue = 32;
}

TEST_F(SettingsFile, SaveRewritesInPlaceAndKeepsEveryOtherLine) {
    write("# written by hand\r\n"
          "[Other]\r\n"
          "width=5\r\n"
          "\r\n"
          "[SCREEN]\r\n"
          "; my monitor\r\n"
          "Width = 1\r\n"
          "unknown=keep me\r\n"
          "\r\n"
          "[config]\r\n"
          "dipsw = 1 ; hand-edited\r\n"
          "skipmavuko=1\r\n"
          "[trailing]\r\n"
          "x=y\r\n");
    load_settings_from(path);
    EXPECT_EQ(cfg_dipsw, 0); // "1 ; hand-edited" is not a number
    scr_width = 1280;
    ASSERT_TRUE(save_settings_to(path));
    // Width is replaced where it stood, in the table's spelling. The keys the section lacked go
    // after its last line with text, before the blank line, so they stay with their section. The
    // header keeps its capitals, the width under [Other] is not touched, and the dipsw line stays
    // although its value is not a number.
    std::string expected = "# written by hand\r\n"
                           "[Other]\r\n"
                           "width=5\r\n"
                           "\r\n"
                           "[SCREEN]\r\n"
                           "; my monitor\r\n"
                           "width=1280\r\n"
                           "unknown=keep me\r\n"
                           "height=480\r\n"
                           "bpp=32\r\n"
                           "fullscr=0\r\n"
                           "\r\n"
                           "[config]\r\n"
                           "dipsw = 1 ; hand-edited\r\n"
                           "skipmavuko=1\r\n"
                           "skip=0\r\n"
                           "[trailing]\r\n"
                           "x=y\r\n";
    std::string text = read();
    ASSERT_EQ(text.compare(0, expected.size(), expected), 0) << text;
    // Sections the file did not have are added with the file's own line end.
    EXPECT_NE(text.find("[key]\r\na=32\r\n"), std::string::npos);
    // The variable is 0 after the load, but a load-only row must not be added.
    EXPECT_EQ(text.find("dipsw=0"), std::string::npos);
}

// The browser's panel edits single settings of the file while the game runs on its own.
TEST_F(SettingsFile, OneSettingIsReadAndStoredWithoutTheVariablesOrTheOtherLines) {
    write("; by hand\n[key]\na = 99\nb=x\n");
    // 7 is neither in the file nor a default, so it would show if the calls below read, wrote or
    // reset the variable.
    key_button[LogicalButton::Mark] = 7;
    EXPECT_EQ(stored_setting(path, *find_setting("key", "a")), 99);
    EXPECT_EQ(stored_setting(path, *find_setting("key", "b")), 304); // not a number: default
    EXPECT_EQ(stored_setting(path, *find_setting("key", "c")), 122); // absent: default
    ASSERT_TRUE(store_setting(path, *find_setting("key", "c"), 113));
    // Unlike a full save, this adds no other missing keys and leaves the unreadable b=x as it was.
    EXPECT_EQ(read(), "; by hand\n[key]\na = 99\nb=x\nc=113\n");
    EXPECT_EQ(key_button[LogicalButton::Mark], 7);
}

TEST_F(SettingsFile, SaveThenLoadGivesBackEveryStoredValue) {
    // Negative wherever the row can hold it.
    auto value_of = [](int i) {
        // A different number for each row shows up two rows that are mixed up. Row 1 is tried with
        // -1007 and gets 1007 if that is not usable.
        return setting_usable(setting_defs[i], -1000 * i - 7) ? -1000 * i - 7 : 1000 * i + 7;
    };
    for (int i = 0; i < setting_count; ++i)
        *setting_defs[i].value = value_of(i);
    ASSERT_TRUE(save_settings_to(path));
    scramble();
    load_settings_from(path);
    for (int i = 0; i < setting_count; ++i) {
        const SettingDef& row = setting_defs[i];
        // A load-only row was not written, so the load finds nothing for it and must replace the
        // scrambled value with the default.
        EXPECT_EQ(*row.value, row.kind == SettingKind::LoadOnly ? row.defaultValue : value_of(i))
            << row.key;
    }
}

// Width and height are judged separately: with 5000 and 0 the width is kept and the height alone
// becomes 480. The least accepted size is 1.
TEST_F(SettingsFile, AScreenSizeOfNoPixelsReadsAsTheDefault) {
    const struct {
        const char* text;
        int width, height;
    } cases[] = {
        {"width=0\nheight=0\n", 640, 480},
        {"width=-1\nheight=-2147483648\n", 640, 480},
        {"width=1\nheight=1\n", 1, 1},
        {"width=5000\nheight=0\n", 5000, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write(std::string("[screen]\n") + c.text);
        scramble();
        load_settings_from(path);
        EXPECT_EQ(scr_width, c.width);
        EXPECT_EQ(scr_height, c.height);
        // Reading a single setting must apply the same limit as a full load.
        EXPECT_EQ(stored_setting(path, *find_setting("screen", "height")), c.height);
    }
}

TEST_F(SettingsFile, SaveReplacesTheFileWholeAndKeepsItsMode) {
    write("[screen]\nwidth=1\n");
    // A mode unlike the usual 0644, so a new file that did not take over the old one's mode would
    // show.
    chmod(path.c_str(), 0640);
    // A second name for the old file: a save that rewrote it in place would change it.
    std::string before = dir + "/before.ini";
    ASSERT_EQ(link(path.c_str(), before.c_str()), 0);
    // A temporary file a crashed save of a process with our number left behind.
    write("junk", path + "." + std::to_string(getpid()) + ".tmp");

    load_settings_from(path);
    scr_width = 2;
    ASSERT_TRUE(save_settings_to(path));
    // A rename gives the path a new file, while the second name still leads to the old one with
    // its old text.
    EXPECT_EQ(read(before), "[screen]\nwidth=1\n");
    EXPECT_NE(read().find("width=2\n"), std::string::npos);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // The two entries are the settings file and before.ini, so the junk file must be gone as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
        << "a temporary file was left behind";
}

TEST_F(SettingsFile, SaveThroughASymbolicLinkUpdatesItsTarget) {
    std::string real = dir + "/real.ini";
    write("[screen]\nwidth=1\n", real);
    ASSERT_EQ(symlink(real.c_str(), path.c_str()), 0);
    load_settings_from(path);
    EXPECT_EQ(scr_width, 1);
    scr_width = 3;
    ASSERT_TRUE(save_settings_to(path));
    // A rename onto the link's own path would put a plain file in its place and leave the target
    // old, so the save has to work on the file the link leads to.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_NE(read(real).find("width=3\n"), std::string::npos);
}

TEST_F(SettingsFile, FilesThatAreNoSettingsGiveDefaults) {
    // The length is given because the text has a zero byte after the header, where a string made
    // from the literal alone would end. That byte joins the header and "width=9" into one line,
    // which must set nothing.
    std::string binary("[screen]\0width=9\n\xff\xfe\x00\x01", 20);
    // Three megabytes without a newline, used once as a value and once as a key.
    std::string longLine(3 << 20, 'x');
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"binary", binary},
        {"only newlines", std::string(1000, '\n')},
        {"megabyte line without end", "[screen]\nwidth=" + longLine},
        {"megabyte key", "[screen]\n" + longLine + "=5\n"},
    };
    for (const auto& c : cases) {
        write(c.text);
        scramble();
        load_settings_from(path);
        SCOPED_TRACE(c.what);
        expect_defaults();
    }
}

TEST_F(SettingsFile, LongLinesDoNotHideTheSettingsAfterThem) {
    // The comment is 2097152 signs long. A reader that took lines in pieces of fixed size could
    // mistake the rest of it for lines of their own.
    write("; " + std::string(2 << 20, '#') + "\n[screen]\nwidth=700\n");
    load_settings_from(path);
    EXPECT_EQ(scr_width, 700);
}

TEST_F(SettingsFile, WhatCannotBeReadIsNeitherReadNorReplaced) {
    const struct {
        const char* what;
        // Puts something at the path that must not be taken for a settings file. Opening a pipe to
        // read can wait forever for a writer, and /dev/zero never ends, so a load that simply read
        // to the end would hang.
        void (*make)(const std::string& path);
    } cases[] = {
        {"directory", [](const std::string& p) { mkdir(p.c_str(), 0755); }},
        {"pipe", [](const std::string& p) { mkfifo(p.c_str(), 0644); }},
        {"device", [](const std::string& p) { EXPECT_EQ(symlink("/dev/zero", p.c_str()), 0); }},
        {"too large",
         [](const std::string& p) {
             // The first 17 bytes are a valid setting, and the filling takes the file over the
             // limit. The width must still be the default: a file that is too large is refused
             // whole, not read up to the limit.
             std::ofstream(p) << "[screen]\nwidth=9\n" << std::string(ini_max_bytes, ';');
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(path);
        scramble();
        load_settings_from(path);
        expect_defaults();
        // Looks at the link itself and not at what it leads to, so a save that replaced the link
        // to the device would be noticed.
        fs::file_status before = fs::symlink_status(path);
        EXPECT_FALSE(save_settings_to(path));
        EXPECT_EQ(fs::symlink_status(path).type(), before.type());
        fs::remove_all(path);
    }
    // Each case removed what it made, so anything still here would be a temporary file from a
    // refused save.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 0);
}

TEST_F(SettingsFile, SaveIntoAMissingFolderFailsQuietly) {
    EXPECT_FALSE(save_settings_to(dir + "/no/such/folder/vorkane.ini"));
}

// A save killed between making its temporary file and the rename leaves that file behind;
// the next save of the same settings file takes it away. Another program's save still
// running keeps its file, and files of other names stay.
TEST_F(SettingsFile, ASaveClearsWhatKilledSavesLeft) {
    std::vector<pid_t> dead;
    for (int i = 0; i < 3; ++i) {
        pid_t child = fork();
        // _exit ends the child without running the test program's exit handlers or flushing its
        // copied output buffers a second time.
        if (child == 0) _exit(0);
        // Until it is waited for, an ended child keeps its process number and would still look
        // alive to the save.
        waitpid(child, nullptr, 0);
        dead.push_back(child);
    }
    pid_t running = fork();
    if (running == 0) {
        // Sleeps until the signal below, so that its number belongs to a living process during the
        // save.
        pause();
        _exit(0);
    }
    const std::string ours = dir + "/vorkane.ini.";
    // Each name misses the pattern of a dead save in one way: the process still runs, the settings
    // file is another, the number is lacking in two forms, a letter stands before it, or something
    // follows .tmp.
    std::vector<std::string> kept = {
        ours + std::to_string(running) + ".tmp",
        dir + "/other.ini." + std::to_string(dead[0]) + ".tmp",
        ours + "tmp",
        ours + ".tmp",
        ours + "x" + std::to_string(dead[0]) + ".tmp",
        ours + std::to_string(dead[0]) + ".tmp.keep",
    };
    for (pid_t pid : dead)
        write("partial", ours + std::to_string(pid) + ".tmp");
    for (const std::string& name : kept)
        write("other", name);

    ASSERT_TRUE(save_settings_to(path));
    // Must come after the save; ended earlier, the process would make its file one of those to
    // clear.
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    for (pid_t pid : dead)
        EXPECT_FALSE(fs::exists(ours + std::to_string(pid) + ".tmp")) << pid;
    for (const std::string& name : kept)
        EXPECT_EQ(read(name), "other") << name;
}

// Saves as a user the permission checks apply to: as root, in a child process that has
// become nobody; otherwise as this process's own user.
class SettingsFileOfAUser : public SettingsFile {
  protected:
    void SetUp() override {
        SettingsFile::SetUp();
        // mkdtemp makes a folder that its owner alone may enter, so the other user could not even
        // reach the file.
        chmod(dir.c_str(), 0755);
    }
    // Gives the file or folder to the user who saves.
    void own(const std::string& where) {
        // Giving a file away takes root. Without root the files already belong to the user who
        // saves.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(where.c_str(), nobody, nogroup), 0);
        }
    }
    bool save_as_user() {
        // Root needs the child because a process that has given up its rights cannot take them
        // back for the later tests. The child starts as a copy of this process, so it saves the
        // values the test has just set.
        if (geteuid() != 0) return save_settings_to(path);
        const int status = save_in_child(false);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // The save in a child process, as that user; with dieAtTruncate the kernel kills it the
    // moment it cuts a file's length. Its wait status.
    int save_in_child(bool dieAtTruncate) {
        pid_t child = fork();
        if (child == 0) {
            // The groups go first and the user last: after setuid the process may no longer change
            // its groups. The check for root is needed here too, because one test calls this
            // directly.
            if (geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(nogroup) != 0 || setuid(nobody) != 0))
                _exit(2);
            if (dieAtTruncate && !kill_at_truncate()) _exit(3);
            // Ends with 0 for a save that worked and 1 for one that failed; 2 and 3 mean the child
            // could not be prepared.
            _exit(save_settings_to(path) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // The parent reports these, since a failed check inside the child would be lost with it.
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "could not become nobody";
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "no seccomp filter";
        return status;
    }
    static bool kill_at_truncate() {
        // Loads the number of the system call. If it is ftruncate, the jump skips nothing and
        // reaches the kill; otherwise it skips one step and reaches the allow. Other ways to
        // shorten a file are not caught.
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ftruncate, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
        // The first call has to come before the second, because the kernel takes a filter from a
        // process without root only once it has given up gaining rights. A filter cannot be
        // removed again, so this is for a child process alone.
        return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
               prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
    }
    // The text a save of the current settings over `old` gives when the folder is writable.
    std::string expected_save(const std::string& old) {
        // Made in the test's own folder, so this must run before the folder is closed to writing,
        // and the file is removed again to keep the count of entries right.
        const std::string reference = dir + "/reference.ini";
        write(old, reference);
        EXPECT_TRUE(save_settings_to(reference));
        std::string text = read(reference);
        fs::remove(reference);
        return text;
    }
    size_t entries() {
        return std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    }

    static constexpr uid_t nobody = 65534;
    static constexpr gid_t nogroup = 65534;
};

TEST_F(SettingsFileOfAUser, AFileItsUserMayNotWriteIsLeftAsItIs) {
    // The folder is writable, so a rename could replace the file in spite of its mode. The save
    // has to respect the read-only mode of the file itself.
    own(dir);
    write("[screen]\nwidth=1\n");
    own(path);
    chmod(path.c_str(), 0444);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    load_settings_from(path);
    scr_width = 2;
    EXPECT_FALSE(save_as_user());
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // The same inode number means the same file, not a new one with equal text.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(read(), "[screen]\nwidth=1\n");
    EXPECT_EQ(entries(), 1u);
}

// Where no temporary file can be made beside it, the file itself is rewritten, whether its
// new text is longer or shorter than the old.
TEST_F(SettingsFileOfAUser, AFileInAFolderItsUserMayNotWriteIsRewrittenInPlace) {
    // In the second case the file is already complete, so changing the width from 640 to 8 makes
    // the new text 2 bytes shorter. In the first the missing keys and sections make it longer.
    const struct {
        const char* what;
        std::string old;
        int width;
    } cases[] = {
        {"longer", "; mine\r\n[screen]\r\nwidth=1\r\n", 800},
        {"shorter", std::string(fresh_file) + "[mine]\nx=" + std::string(100, 'x') + "\n", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before left the folder closed, and expected_save needs to make a file in it.
        chmod(dir.c_str(), 0755);
        write(c.old);
        load_settings_from(path);
        scr_width = c.width;
        // Taken after the width is set and before the folder is closed, since it saves the current
        // settings to a second file there.
        const std::string expected = expected_save(c.old);
        own(path);
        chmod(path.c_str(), 0644);
        chmod(dir.c_str(), 0555);
        struct stat before;
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        EXPECT_TRUE(save_as_user());
        struct stat after;
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        // An unchanged inode shows that the file was written over and not replaced.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(read(), expected);
        EXPECT_EQ(entries(), 1u);
    }
    // Without this, a user other than root could not empty the folder at the end of the test.
    chmod(dir.c_str(), 0755);
}

// A rewrite in place cut off between writing the shorter new text and cutting the file to it
// leaves a file that reads as the new settings, not the new text followed by the old one's tail.
TEST_F(SettingsFileOfAUser, AnInPlaceRewriteKilledBeforeItCutsTheFileReadsAsTheNewSettings) {
    // Every value padded with zeros, so the new text is far shorter and the old tail holds keys.
    std::string old;
    for (const char* section : {"config", "screen", "key", "pad"}) {
        old += std::string("[") + section + "]\n";
        // Load-only rows are left out because a save would keep their padded lines instead of
        // shortening them. Negative defaults become 1, since zeros before a minus sign would not
        // be a number.
        for (const SettingDef& row : setting_defs)
            if (ini_same_name(row.section, section) && row.kind != SettingKind::LoadOnly)
                old += std::string(row.key) + "=" + std::string(40, '0') +
                       std::to_string(row.defaultValue < 0 ? 1 : row.defaultValue) + "\n";
    }
    // Belongs to no setting, though [pad] has a key of the same name. It stands at the end, so the
    // save has to move it forward and must not lose it.
    old += "[mine]\nid=7\n";
    write(old);
    load_settings_from(path);
    scr_width = 8;
    const std::string expected = expected_save(old);
    // Only a shorter text leaves something to cut, and without the cut the child would not be
    // killed.
    ASSERT_LT(expected.size(), old.size());
    own(path);
    chmod(path.c_str(), 0644);
    chmod(dir.c_str(), 0555);
    const int status = save_in_child(true);
    // Opened again before the check below, which ends the test if it fails and would leave a
    // folder that cannot be emptied.
    chmod(dir.c_str(), 0755);
    // The filter's kill shows as SIGSYS. A save that never cut the file would end normally and
    // fail here instead of passing untested.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS) << "status " << status;

    const std::string left = read();
    ASSERT_GE(left.size(), expected.size());
    EXPECT_EQ(left.substr(0, expected.size()), expected);
    // What lies after the new text may hold nothing but spaces and newlines, so the old tail has
    // to be overwritten before the file is cut.
    EXPECT_EQ(left.find_first_not_of(" \n", expected.size()), std::string::npos)
        << "after the new text: \"" << left.substr(expected.size()) << '"';
    scramble();
    load_settings_from(path);
    EXPECT_EQ(scr_width, 8);
    IniText text;
    ASSERT_EQ(ini_read(path, &text), IniRead::Ok);
    std::string value;
    // The section from the old end of the file must be found again in its new place.
    EXPECT_TRUE(ini_find(text, "mine", "id", &value));
    EXPECT_EQ(value, "7");
}

// A rewrite in place that runs out of room leaves the old text whole.
TEST_F(SettingsFileOfAUser, AnInPlaceRewriteOnAFullDiskKeepsTheOldText) {
    const SmallDisk disk(dir);
    // Where the small disk cannot be set up, the reason is given and the test is skipped, not
    // failed.
    if (!disk.why().empty()) GTEST_SKIP() << disk.why();
    // An old file of nearly one page, whose new text needs a second page that is not there.
    const std::string old = "; " + std::string(4000, '#') + "\n[screen]\nwidth=1\n";
    write(old);
    own(path);
    {
        std::ofstream filler(dir + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        // At most 64 blocks of 4096 bytes, 256 KiB, are written; a failed write ends the loop
        // sooner. The inner braces close the file before the save starts.
        for (int i = 0; i < 64 && filler; ++i)
            filler.write(block.data(), block.size());
    }
    chmod(dir.c_str(), 0555);
    load_settings_from(path);
    scr_width = 800;
    // The lack of room has to be found before the old text is touched, and reported as a failed
    // save.
    EXPECT_FALSE(save_as_user());
    EXPECT_EQ(read(), old);
    // The settings file and the filler.
    EXPECT_EQ(entries(), 2u);
}

} // namespace
