// Any bytes as a recording. The reader must refuse what is damaged with a message and never
// crash; what it accepts is played through the real tick, the first ticks of it at least.
#include "game/game.h"
#include "input/input.h"
#include "play/recording.h"
#include "shell/shell.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Enough for the game to start and play its first puzzle.
constexpr long long ticks_played = 1500;

// Made once under a name of its own, never one a link planted in the temporary folder could
// stand at; removed as the fuzzer ends.
const std::string& scratch_file() {
    // Never destroyed, so the removal at exit still has it.
    static const std::string& path = *[] {
        const char* folder = std::getenv("TMPDIR");
        auto* pattern = new std::string(std::string(folder && *folder ? folder : "/tmp") +
                                        "/vorkane-fuzz-recording-XXXXXX");
        const int fd = mkstemp(pattern->data());
        if (fd < 0) std::abort();
        close(fd);
        std::atexit([] { unlink(scratch_file().c_str()); });
        return pattern;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordingStart start;
    long long ticks = 0;
    std::string error;
    if (!parse_recording(data, size, &start, &ticks, &error)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    std::FILE* file = std::fopen(scratch_file().c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
    if (!begin_playback(scratch_file(), &error)) std::abort();
    game_state = GameState{};
    input_state = InputState{};
    input_devices = no_input_devices;
    return_to_title();
    apply_switch_defaults();
    for (long long n = 0; n < ticks_played && !replay.over; ++n)
        update_tick();
    if (replay.ticks > ticks) std::abort();
    replay = Replay{};
    return 0;
}
