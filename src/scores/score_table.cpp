/*
 * Turns the high score table into lines of text and back, and formats it for the console and the
 * overlay. read_score_table gets the file's lines from ini_read and hands them to
 * parse_score_table, which checks the version, the entries and their order, and fills the table
 * only when all of it holds. save_score_table goes the other way, through score_table_lines and
 * ini_write, after checking what is already at the path. score_table_lines and parse_entry share
 * one field order, so a change to a field belongs in both.
 */
#include "scores/scores.h"

#include "settings/ini.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

const char* const version_line_start = "vorkane scores ";
// score, stages cleared, the four tiers, date, recording
constexpr int entry_field_count = 2 + perfect_tier_count + 2;

std::vector<std::string> split_spaces(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    // The <= lets a blank at the end of the line yield a last empty field. Two blanks in a row
    // also give an empty field between them, so stray blanks show up as a wrong field count or an
    // empty field instead of being skipped.
    while (start <= line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// A whole number of at most nine digits, no sign: the counts of a game never reach it.
bool parse_count(const std::string& text, int* value) {
    // Nine digits fit an int. The digit test is needed as well, since ini_parse_int would accept
    // "+5" and "-5".
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return ini_parse_int(text, value);
}

bool parse_entry(const std::string& line, ScoreEntry* entry) {
    const std::vector<std::string> fields = split_spaces(line);
    // Exactly 2 + 4 + 2 = 8 fields; checked first because the indexing below relies on it.
    if (static_cast<int>(fields.size()) != entry_field_count) return false;
    // After the first bad field the && chain parses no more, so on false the entry may be half
    // filled and the caller must discard it.
    bool good =
        parse_count(fields[0], &entry->score) && parse_count(fields[1], &entry->stagesCleared);
    for (int i = 0; i < perfect_tier_count; ++i)
        good = good && parse_count(fields[2 + i], &entry->perfects[i]);
    good = good && parse_score_date(fields[2 + perfect_tier_count], &entry->date);
    entry->recording = fields[3 + perfect_tier_count];
    return good && recording_name_usable(entry->recording);
}

// Why the entries are no table: out of order, or two sharing a recording.
std::string order_fault(const std::vector<ScoreEntry>& entries) {
    // Comparing neighbours is enough to prove the order, but a shared recording can be anywhere,
    // so each entry is checked against all before it. Scores 500, 700 give "entry 2 is out of
    // order"; equal scores with equal dates pass.
    for (size_t i = 1; i < entries.size(); ++i) {
        const ScoreEntry &a = entries[i - 1], &b = entries[i];
        if (a.score < b.score || (a.score == b.score && a.date > b.date))
            return "entry " + std::to_string(i + 1) + " is out of order";
        for (size_t j = 0; j < i; ++j)
            if (entries[j].recording == b.recording)
                return "entries " + std::to_string(j + 1) + " and " + std::to_string(i + 1) +
                       " share a recording";
    }
    return "";
}

} // namespace

// Barring the blank also protects the file format: a name with one in it would split into two
// fields and make the line unreadable.
bool recording_name_usable(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    for (char c : name)
        if (!std::strchr("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-", c))
            return false;
    return true;
}

std::string format_score_date(long long date) {
    const std::time_t seconds = static_cast<std::time_t>(date);
    std::tm parts{};
    char text[32] = "";
    // gmtime_r gives null for a date whose year does not fit, and the text then stays empty.
    if (gmtime_r(&seconds, &parts)) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

bool parse_score_date(const std::string& text, long long* date) {
    std::tm parts{};
    char end = 0;
    // The %c is there to fail: a character after the Z would make the count 7. The scan alone is
    // loose, as it still counts 6 when the Z is missing and takes "+1" for a two-digit field; the
    // comparison with the formatted date at the end catches both.
    if (text.size() != 20 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%c", &parts.tm_year, &parts.tm_mon,
                    &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &end) != 6)
        return false;
    // tm counts years from 1900 and months from 0, so 2027-01 becomes 127 and 0.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    *date = static_cast<long long>(timegm(&parts));
    // A field out of range (a 13th month, a 61st second) would be carried over: refused.
    return *date >= 0 && format_score_date(*date) == text;
}

bool parse_score_table(const std::vector<std::string>& lines, ScoreTable* table,
                       std::string* error) {
    // Emptied before any check, so every failure below leaves the table empty; the entries gather
    // in a local vector until the whole file has passed.
    table->entries.clear();
    const std::string version = lines.empty() ? "" : lines[0];
    int number = 0;
    // The prefix test must come first: substr throws when the line is shorter than the prefix, and
    // || stops before it in that case.
    if (version.compare(0, std::strlen(version_line_start), version_line_start) != 0 ||
        !parse_count(version.substr(std::strlen(version_line_start)), &number)) {
        *error = "not a vorkane scores file";
        return false;
    }
    if (number != score_table_version) {
        *error = "scores file version " + std::to_string(number) + " is not supported (this is " +
                 std::to_string(score_table_version) + ")";
        return false;
    }
    std::vector<ScoreEntry> entries;
    for (size_t i = 1; i < lines.size(); ++i) {
        ScoreEntry entry{};
        // An eleventh entry counts as damage, not as something to cut off. So does an empty line,
        // which splits into a single field.
        if (static_cast<int>(entries.size()) == score_table_size ||
            !parse_entry(lines[i], &entry)) {
            *error = "damaged scores file at line " + std::to_string(i + 1);
            return false;
        }
        entries.push_back(entry);
    }
    const std::string fault = order_fault(entries);
    if (!fault.empty()) {
        *error = "damaged scores file: " + fault;
        return false;
    }
    table->entries = std::move(entries);
    return true;
}

std::vector<std::string> score_table_lines(const ScoreTable& table) {
    std::vector<std::string> lines{version_line_start + std::to_string(score_table_version)};
    for (const ScoreEntry& e : table.entries) {
        // Gives lines such as "12500 7 0 1 2 3 2027-01-03T09:38:19Z game1", the perfects in array
        // order with the no-par count first.
        std::string line = std::to_string(e.score) + " " + std::to_string(e.stagesCleared);
        for (int count : e.perfects)
            line += " " + std::to_string(count);
        lines.push_back(line + " " + format_score_date(e.date) + " " + e.recording);
    }
    return lines;
}

int insert_score(ScoreTable* table, const ScoreEntry& entry, std::vector<ScoreEntry>* dropped) {
    std::vector<ScoreEntry>& entries = table->entries;
    size_t place = 0;
    // With 900, 700, 700, 500 in the table a new 700 stops at place 3, behind its equals. Dates
    // are not compared here, so the order of ties rests on entry being the newest.
    while (place < entries.size() && entries[place].score >= entry.score)
        ++place;
    // Reached only with a full table whose entries all score at least as much; the table and
    // *dropped are then untouched.
    if (place >= static_cast<size_t>(score_table_size)) return -1;
    entries.insert(entries.begin() + static_cast<long>(place), entry);
    while (entries.size() > static_cast<size_t>(score_table_size)) {
        dropped->push_back(entries.back());
        entries.pop_back();
    }
    return static_cast<int>(place);
}

std::string score_table_report(const ScoreTable& table) {
    if (table.entries.empty()) return "No high scores yet.\n";
    std::string report = " #     score  stages  genius  perfect  great  no par  date\n";
    char line[160];
    for (size_t i = 0; i < table.entries.size(); ++i) {
        const ScoreEntry& e = table.entries[i];
        std::string date = format_score_date(e.date);
        // "2027-01-03T09:38:19Z" becomes "2027-01-03 09:38 UTC".
        date = date.substr(0, 10) + " " + date.substr(11, 5) + " UTC";
        // The columns run genius, perfect, great, no par, so perfects[0] is printed last although
        // it is stored first.
        std::snprintf(line, sizeof line, "%2zu %9d %7d %7d %8d %6d %7d  %s\n", i + 1, e.score,
                      e.stagesCleared, e.perfects[1], e.perfects[2], e.perfects[3], e.perfects[0],
                      date.c_str());
        report += line;
    }
    return report;
}

const char* const score_overlay_heading = "NO    SCORE STG GEN PER GRT  NP  DATE";

std::string score_overlay_row(const ScoreEntry& e, int number) {
    std::string date = format_score_date(e.date).substr(0, 10);
    // The font has no glyph for '-' (see how_to_play.h), hence the dots.
    std::replace(date.begin(), date.end(), '-', '.');
    char row[96];
    // The widths add up to 43 characters as long as the score has at most eight digits and the
    // other counts three. score_overlay_heading is spaced by hand to match, so change the two
    // together.
    std::snprintf(row, sizeof row, "%2d %8d %3d %3d %3d %3d %3d  %s", number, e.score,
                  e.stagesCleared, e.perfects[1], e.perfects[2], e.perfects[3], e.perfects[0],
                  date.c_str());
    return row;
}

std::string score_table_path(const std::string& folder) {
    return folder + "/scores.txt";
}

ScoreRead read_score_table(const std::string& path, ScoreTable* table, std::string* error) {
    table->entries.clear();
    IniText text;
    const IniRead read = ini_read(path, &text);
    // A missing file is no error and leaves *error alone.
    if (read == IniRead::Missing) return ScoreRead::Missing;
    if (read == IniRead::Unusable) {
        *error = "cannot read \"" + path + "\"";
        return ScoreRead::Damaged;
    }
    std::string why;
    if (parse_score_table(text.lines, table, &why)) return ScoreRead::Ok;
    *error = "\"" + path + "\": " + why;
    return ScoreRead::Damaged;
}

bool save_score_table(const std::string& path, const ScoreTable& table) {
    // Read only for its status. Missing passes the test below, so a first save can create the
    // file.
    ScoreTable old;
    std::string error;
    // What does not read as a table is not ours to replace.
    if (read_score_table(path, &old, &error) == ScoreRead::Damaged) return false;
    IniText text;
    text.lines = score_table_lines(table);
    return ini_write(path, text);
}
