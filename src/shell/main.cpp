/*
 * Carries a run from the command line to its exit status. Parsing may end it at once, and so does
 * printing the scores; otherwise a high score's number is turned into a recording's path, and
 * recording or playback begins before the shell starts. Once the shell returns, what was begun is
 * ended.
 */
#include "shell/options.h"
#include "play/kept_games.h"
#include "play/recording.h"
#include "desktop/desktop.h"
#include "shell/shell_platform.h"

namespace {

ProgramOptions options;

// --scores: the table on standard output.
int print_scores() {
    ScoreTable table;
    std::string error;
    // Only a damaged table is an error; after any other result the report is made from the table
    // as it stands.
    if (read_score_table(score_table_path(scores_folder()), &table, &error) == ScoreRead::Damaged) {
        std::fprintf(stderr, "vorkane: %s\n", error.c_str());
        return 1;
    }
    std::fputs(score_table_report(table).c_str(), stdout);
    return 0;
}

// --play-best N: the path of entry N's recording, or a one-line reason.
bool best_game_path(int number, std::string* path, std::string* error) {
    const std::string folder = scores_folder();
    ScoreTable table;
    if (read_score_table(score_table_path(folder), &table, error) == ScoreRead::Damaged)
        return false;
    const int count = static_cast<int>(table.entries.size());
    // The parser lets through no number below 1, so only the upper end is checked here. Entry 1 is
    // index 0.
    if (number > count) {
        *error = "there is no high score " + std::to_string(number) + " (the table holds " +
                 std::to_string(count) + ")";
        return false;
    }
    *path = folder + "/" + table.entries[static_cast<size_t>(number - 1)].recording;
    return true;
}

} // namespace

void end_program() {
    stop_keeping_games();
    if (!finish_recording())
        std::fprintf(stderr, "vorkane: the recording \"%s\" could not be written whole\n",
                     options.recordPath.c_str());
    if (!replay.failure.empty()) show_message_box(replay.failure.c_str(), "Error", true);
}

int main(int argc, char** argv) {
    int status = parse_program_options(argc, argv, &options, stdout, stderr);
    if (status >= 0) return status;
    if (options.printScores) return print_scores();
    std::string error;
    bool ready = true;
    // Fills in playPath, so the playback step below serves both ways of watching. Each step runs
    // only while ready holds, which leaves error with the first failure's reason.
    if (options.playBest) ready = best_game_path(options.playBest, &options.playPath, &error);
    if (ready && !options.recordPath.empty()) ready = begin_recording(options.recordPath, &error);
    if (ready && !options.playPath.empty()) ready = begin_playback(options.playPath, &error);
    if (!ready) {
        std::fprintf(stderr, "vorkane: %s\n", error.c_str());
        return 2;
    }
    // In a browser the main loop outlives main, and calls end_program itself.
    run_program(sdl_startup_platform);
    end_program();
    return 0;
}
