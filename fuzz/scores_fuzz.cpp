// The high score table as any bytes: a file that reads as a table writes back the same lines
// and takes a new game in order; one that does not is never written over.
#include "fuzz_files.h"
#include "scores/scores.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string table_path() {
    char pattern[] = "/tmp/vorkane-fuzz-scores-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    return score_table_path(pattern);
}

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = table_path();
    write_file(path, data, size);
    ScoreTable table;
    std::string error;
    const ScoreRead read = read_score_table(path, &table, &error);
    if (read != ScoreRead::Ok) {
        if (!table.entries.empty() || error.empty() || error.find('\n') != std::string::npos)
            fail("a refused table is not empty with a one-line reason");
        if (save_score_table(path, table) || read_file(path) != std::string(data, data + size))
            fail("a refused table was written over");
        return 0;
    }
    const std::vector<std::string> lines = score_table_lines(table);
    ScoreTable again;
    if (!parse_score_table(lines, &again, &error) || score_table_lines(again) != lines)
        fail("a table does not write back as itself");
    // A later game under a name of its own goes in without breaking the order.
    ScoreEntry game{500, 1, {0, 1, 0, 0}, 0, "fuzz-new.vkr"};
    for (const ScoreEntry& e : table.entries) {
        if (e.date >= game.date) game.date = e.date + 1;
        if (e.recording == game.recording) game.recording = "fuzz-other.vkr";
    }
    std::vector<ScoreEntry> dropped;
    insert_score(&table, game, &dropped);
    if (!save_score_table(path, table)) fail("a table could not be saved over itself");
    if (read_score_table(path, &again, &error) != ScoreRead::Ok)
        fail(("the table with a new game does not read back: " + error).c_str());
    return 0;
}
