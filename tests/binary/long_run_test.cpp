// Long runs of the built toytown: its memory over a minute, and a run under valgrind's memcheck
// for a counted number of frames, ended as a user ends it, by closing the window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "toytown_process.h"

namespace {

long fromEnvironment(const char* name, long otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atol(value) : otherwise;
}

// Resident memory in KiB, from /proc.
long residentKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// Frames swapped so far, as the preloaded counter writes them.
long framesSwapped(const std::string& path) {
    std::ifstream file(path);
    long frames = 0;
    file >> frames;
    return frames;
}

std::string tail(const std::string& path, std::size_t bytes) {
    const std::string all = slurp(path);
    return all.size() > bytes ? all.substr(all.size() - bytes) : all;
}

// valgrind's closing figures: errors, and the leak summary by kind.
std::string summaryOf(const std::string& path) {
    std::ifstream file(path);
    std::string summary;
    for (std::string line; std::getline(file, line);) {
        const std::size_t text = line.find("== ");
        for (const char* figure : {"ERROR SUMMARY", "lost:", "reachable:", "suppressed:"}) {
            if (text != std::string::npos && line.find(figure) != std::string::npos) {
                summary += line.substr(text + 3) + "\n";
                break;
            }
        }
    }
    return summary;
}

class LongRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(display.name().empty()) << "Xvfb did not start"; }

    PrivateDisplay display;
};

TEST_F(LongRun, ResidentMemoryDoesNotGrowOverAMinute) {
    const long seconds = fromEnvironment("TOYTOWN_RSS_SECONDS", 60);
    const TestFolder files("memory");
    const std::string swaps = files.path() + "/swaps";
    ToytownProcess program({TOYTOWN_BINARY}, display.name().c_str(),
                           {"LD_PRELOAD=" SWAP_COUNTER, "TOYTOWN_SWAPS_FILE=" + swaps});
    ASSERT_NE(program.waitForWindow(10.0), 0u) << program.err();
    pause(5.0);  // past start-up: the driver has compiled its shaders and filled its caches
    const long early = residentKib(program.processId());
    const long framesEarly = framesSwapped(swaps);
    // Read every second. A leak rises in second after second (40 bytes a frame, tried here, rose in
    // 6 of 60 and grew 1.5 MiB; 100 bytes, in 9), while the driver now and then takes a block once
    // (up to a MiB seen here) and keeps it, and otherwise the figure does not move at all.
    long late = early;
    int risingSeconds = 0;
    for (long second = 0; second < seconds; ++second) {
        pause(1.0);
        const long now = residentKib(program.processId());
        risingSeconds += now > late ? 1 : 0;
        late = now;
    }
    const long framesLate = framesSwapped(swaps);
    std::printf(
        "resident memory %ld KiB after 5 s (frame %ld), %ld KiB after %ld s more (frame %ld); "
        "it rose in %d of those seconds\n",
        early, framesEarly, late, seconds, framesLate, risingSeconds);
    RecordProperty("rss_early_kib", int(early));
    RecordProperty("rss_late_kib", int(late));
    ASSERT_GT(early, 0);
    EXPECT_GT(framesLate, framesEarly) << "it stopped drawing";
    EXPECT_LE(risingSeconds, 3) << "it kept growing";
    EXPECT_LE(late - early, 4096) << "grew by more than 4 MiB";
    program.requestClose();
    const Exit exit = program.waitForExit(15.0);
    EXPECT_TRUE(exit.exited) << "still running 15 s after its window was closed";
    EXPECT_EQ(exit.status, 0);
}

TEST_F(LongRun, MemcheckFindsNothingInAFrameCountedRun) {
    const long frames = fromEnvironment("TOYTOWN_MEMCHECK_FRAMES", 300);
    const TestFolder files("memcheck");
    const std::string swaps = files.path() + "/swaps";
    const std::string log = files.path() + "/memcheck.log";
    ToytownProcess program(
        {"valgrind", "--tool=memcheck", "--vgdb=no", "--leak-check=full", "--errors-for-leak-kinds=definite",
         "--keep-debuginfo=yes", std::string("--suppressions=") + MEMCHECK_SUPPRESSIONS, "--error-exitcode=99",
         "--log-file=" + log, TOYTOWN_BINARY},
        display.name().c_str(), {"LD_PRELOAD=" SWAP_COUNTER, "TOYTOWN_SWAPS_FILE=" + swaps});
    ASSERT_NE(program.waitForWindow(120.0), 0u) << program.err();
    // About 1.3 frames a second under memcheck here; allow for a slow machine.
    for (long waited = 0; waited < 20 * frames && framesSwapped(swaps) < frames && program.running(); ++waited) {
        pause(0.5);
    }
    const long drawn = framesSwapped(swaps);
    program.requestClose();
    const Exit exit = program.waitForExit(300.0);
    std::printf("memcheck: %ld frames, then the window closed; valgrind's status %d\n%s", drawn, exit.status,
                summaryOf(log).c_str());
    EXPECT_GE(drawn, frames);
    ASSERT_TRUE(exit.exited) << "still running 300 s after the close";
    EXPECT_EQ(exit.status, 0) << "memcheck reported errors (status 99 counts them):\n" << tail(log, 6000);
    EXPECT_EQ(program.out(), "");
}

}  // namespace
