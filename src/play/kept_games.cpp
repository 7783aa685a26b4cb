#include "play/kept_games.h"

#include "game/game.h"
#include "input/input.h"
#include "play/play.h"
#include "play/recording.h"
#include "title/title.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

KeptGames kept_games;
bool scores_shown;

static_assert(perfect_tier_count == OverPar + 1, "a tier for every grade of a perfect");

namespace {

void say(const std::string& line) {
    std::fprintf(stderr, "vorkane: %s\n", line.c_str());
}

std::string table_path() {
    return score_table_path(kept_games.folder);
}

std::string in_folder(const std::string& name) {
    return kept_games.folder + "/" + name;
}

// The table as the file holds it now (another program may have saved since); false, and
// nothing is saved from now on, when it no longer reads as one.
bool reread_table() {
    KeptGames& k = kept_games;
    if (k.tableDamaged) return false;
    std::string error;
    if (read_score_table(table_path(), &k.table, &error) != ScoreRead::Damaged) return true;
    say(error + "; it is left as it is and no high score is saved");
    k.tableDamaged = true;
    return false;
}

// Moves the finished recording to a name of its own, never over another file: the name is
// taken by creating it first. Empty on failure.
std::string keep_recording(long long date) {
    std::string stamp = format_score_date(date);
    for (char c : std::string("-:TZ"))
        stamp.erase(std::remove(stamp.begin(), stamp.end(), c), stamp.end());
    for (int n = 1; n < 1000; ++n) {
        const std::string name = "game-" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".vkr";
        const int fd =
            ::open(in_folder(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return "";
        ::close(fd);
        if (::rename(kept_games.recordingPath.c_str(), in_folder(name).c_str()) == 0) return name;
        ::unlink(in_folder(name).c_str());
        return "";
    }
    return "";
}

ScoreEntry entry_of_game() {
    const KeptGames& k = kept_games;
    const GameState& g = game_state;
    ScoreEntry entry{};
    entry.score = g.score;
    entry.stagesCleared = g.stageIndex - k.firstStage + g.allStagesCleared;
    std::memcpy(entry.perfects, k.perfects, sizeof entry.perfects);
    entry.date = static_cast<long long>(std::time(nullptr));
    return entry;
}

// The game that has just ended: its recording closed, and kept with its entry when it makes
// the table; else deleted.
void keep_game() {
    KeptGames& k = kept_games;
    if (k.recordingPath.empty()) return;
    const bool whole = finish_game_recording();
    const std::string recording = k.recordingPath;
    ScoreTable next;
    std::vector<ScoreEntry> dropped;
    ScoreEntry entry = entry_of_game();
    int place = -1;
    if (whole && reread_table()) {
        next = k.table;
        place = insert_score(&next, entry, &dropped);
    }
    if (!whole) say("the game's recording could not be written whole; it is not kept");
    std::string name = place >= 0 ? keep_recording(entry.date) : "";
    if (place >= 0 && name.empty()) say("cannot keep the game's recording in \"" + k.folder + "\"");
    k.recordingPath.clear();
    if (name.empty()) {
        ::unlink(recording.c_str());
        return;
    }
    next.entries[static_cast<size_t>(place)].recording = name;
    if (!save_score_table(table_path(), next)) {
        say("cannot save the high scores in \"" + table_path() + "\"; the old table is kept");
        ::unlink(in_folder(name).c_str());
        return;
    }
    k.table = next;
    ++k.tablesSaved;
    for (const ScoreEntry& gone : dropped)
        ::unlink(in_folder(gone.recording).c_str());
}

void record_next_game() {
    KeptGames& k = kept_games;
    k.recordingPath = in_folder("game-in-progress-" + std::to_string(getpid()) + ".vkr");
    begin_game_recording(k.recordingPath);
}

// A game has begun: its recording goes into its file from now on.
void open_game_file() {
    KeptGames& k = kept_games;
    std::string error;
    if (k.recordingPath.empty() || open_game_recording(&error)) return;
    say(error + "; the game is not kept");
    finish_game_recording();
    k.recordingPath.clear();
}

void start_tally() {
    KeptGames& k = kept_games;
    k.firstStage = game_state.stageIndex;
    k.lastPerfectTimer = 0;
    std::memset(k.perfects, 0, sizeof k.perfects);
}

} // namespace

void clear_game_memory() {
    const GameState old = game_state;
    game_state = GameState{};
    game_state.cameraEye = old.cameraEye;
    game_state.cameraTarget = old.cameraTarget;
    std::memcpy(game_state.messages, old.messages, sizeof old.messages);
    game_srand(1);
}

void begin_keeping_games(const std::string& folder) {
    KeptGames& k = kept_games;
    k = KeptGames{};
    k.on = true;
    k.folder = folder;
    reread_table();
    record_next_game();
}

void keep_games_after_tick() {
    KeptGames& k = kept_games;
    if (!k.on) return;
    const GameState& g = game_state;
    if (in_game) {
        if (!k.playing) open_game_file();
        if (!k.playing || g.score < k.lastScore) start_tally();
        k.playing = true;
        if (g.perfectTimer > k.lastPerfectTimer) ++k.perfects[par_grade()];
        k.lastPerfectTimer = g.perfectTimer;
        k.lastScore = g.score;
        return;
    }
    if (!k.playing) return;
    k.playing = false;
    keep_game();
    // A whole run's recording (--record) goes on from the state as the game left it, and a
    // recording's start holds no switch menu cursor: then no fresh title, and no next game kept.
    if (replay.mode == ReplayMode::Recording || switch_menu.cursor != 0) return;
    clear_game_memory();
    record_next_game();
}

void stop_keeping_games() {
    KeptGames& k = kept_games;
    if (!k.on) return;
    k.on = false;
    if (k.recordingPath.empty()) return;
    finish_game_recording();
    ::unlink(k.recordingPath.c_str());
    k.recordingPath.clear();
}

bool toggle_scores() {
    if (!scores_shown && (in_game || title_state.greetingTimer > 0 || title_state.startDelay > 0))
        return false;
    scores_shown = !scores_shown;
    return true;
}

void take_scores_input() {
    if (!scores_shown) return;
    InputState& s = input_state;
    if (s.pressed[LogicalButton::Mark] || in_game) scores_shown = false;
    // Held inputs stay: what is held when the overlay closes is not newly pressed then.
    s.pressed = {};
    s.dirPressed = {};
    s.dirRepeat = {};
    s.anyPressed = false;
}
