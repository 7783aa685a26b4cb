// High scores: the ten best games, each with its score, the stages it cleared, its perfects by
// tier, its date and the recording of the game, kept in a small text file (docs/scores.md). No
// SDL, no GL: the desktop and the page read and write the table through the same code.
#pragma once

#include <string>
#include <vector>

constexpr int score_table_size = 10;
constexpr int score_table_version = 1;

// The perfect's tiers, in the order of the rules' ParGrade: a generated puzzle's (no par), then
// under, at and over the par of a file puzzle ("TRUE GENIUS!!", "PERFECT!", "GREAT!").
constexpr int perfect_tier_count = 4;

struct ScoreEntry {
    int score;
    int stagesCleared;
    int perfects[perfect_tier_count];
    long long date;        // seconds since 1970 (UTC) when the game ended
    std::string recording; // file name of the game's recording, in the table's folder
};

struct ScoreTable {
    std::vector<ScoreEntry> entries; // best first; of equal scores the older first
};

// The table in TEXT (the file's lines, without their ends). False, with the table empty and a
// one-line reason, for anything that is not a table of this version: damaged, foreign, newer.
bool parse_score_table(const std::vector<std::string>& lines, ScoreTable* table,
                       std::string* error);
// The file's lines for the table.
std::vector<std::string> score_table_lines(const ScoreTable& table);

// Puts entry in its place: after every entry of the same score or more. Gives its place
// (0-based), or -1 when it does not make the table; an entry pushed off the end goes into
// *dropped (its recording is then no longer needed).
int insert_score(ScoreTable* table, const ScoreEntry& entry, std::vector<ScoreEntry>* dropped);

// A name made only of letters, digits, '.', '-' and '_', not starting with '.': a file of the
// table's own folder.
bool recording_name_usable(const std::string& name);

// "2027-01-03T09:38:19Z", and back; false for any other text.
std::string format_score_date(long long date);
bool parse_score_date(const std::string& text, long long* date);

// The table as `vorkane --scores` prints it: a heading and a line per entry, numbered from 1;
// a single line saying so when it is empty.
std::string score_table_report(const ScoreTable& table);

// The table as the title's overlay shows it, in the bitmap font's characters: the heading over
// its columns, and entry number's row (from 1). The date goes as "2027.01.03".
extern const char* const score_overlay_heading;
std::string score_overlay_row(const ScoreEntry& entry, int number);

// Where the table lives in FOLDER.
std::string score_table_path(const std::string& folder);

enum class ScoreRead { Ok, Missing, Damaged };
// Reads the table at path; Missing and Damaged both leave it empty, Damaged with a one-line
// reason in *error. A damaged file is never written over (save_score_table refuses).
ScoreRead read_score_table(const std::string& path, ScoreTable* table, std::string* error);
// Writes the table through a temporary file and a rename, synced: the file then holds the old
// table or the new one, whole, and on any failure (a full disk) the old one.
bool save_score_table(const std::string& path, const ScoreTable& table);
