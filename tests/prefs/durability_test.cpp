// A write that has returned survives the process being killed at any moment.
// The child (prefs_writer) acknowledges each write after it returns; the parent
// kills it at a random point and checks the file holds every acknowledged write
// and at most the one in flight. A SIGKILL leaves the OS cache intact, so this
// proves the commit protocol, not the disk's fsync; synchronous=FULL covers that.
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/prefs/support.h"
#include "tests/prefs/write_script.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

extern char** environ;

namespace prefs_test {
namespace {

using engine::Prefs;

struct Writer {
    pid_t pid = -1;
    int acks = -1;  // read end of the child's stdout
};

Writer spawn_writer(const std::string& db, const char* mode = "") {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // PREFS_WRITER is a command (in a cross build, the writer under its emulator); the shell
    // execs it, so the pid killed is the writer's own.
    const std::string command = std::string("exec ") + PREFS_WRITER + " \"$1\" " + mode;
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(command.c_str()),
                    const_cast<char*>("sh"), const_cast<char*>(db.c_str()), nullptr};
    Writer w;
    if (posix_spawn(&w.pid, "/bin/sh", &actions, nullptr, argv, environ) != 0) w.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    w.acks = fds[0];
    return w;
}

// Reads the next acknowledgement; false at end of stream, or after 10 s of silence.
bool read_ack(int fd, int32_t& n) {
    char* out = reinterpret_cast<char*>(&n);
    size_t got = 0;
    while (got < sizeof n) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) return false;
        ssize_t r = read(fd, out + got, sizeof n - got);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

class DurabilityTest : public PrefsTest {};

TEST_F(DurabilityTest, KilledWriterLosesNoAcknowledgedWrite) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir here;
        const std::string file = here.file("prefs.sqlite");
        const int target = std::uniform_int_distribution<int>(1, 40)(rng);
        const int delay_us = std::uniform_int_distribution<int>(0, 3000)(rng);

        Writer w = spawn_writer(file);
        ASSERT_GT(w.pid, 0);
        int acked = 0;
        int32_t n;
        while (acked < target && read_ack(w.acks, n)) {
            ASSERT_EQ(n, acked);
            ++acked;
        }
        usleep(static_cast<useconds_t>(delay_us));
        kill(w.pid, SIGKILL);
        int status = 0;
        waitpid(w.pid, &status, 0);
        ASSERT_EQ(acked, target) << "the writer stopped early";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // Acknowledgements still in the pipe were sent after their writes returned.
        while (read_ack(w.acks, n)) {
            ASSERT_EQ(n, acked);
            ++acked;
        }
        close(w.acks);

        EXPECT_EQ(integrity_check(file), "ok");
        engine::log::Capture log;
        Prefs p(file);
        const Values got = p.all();
        EXPECT_TRUE(got == state_after(acked) || got == state_after(acked + 1))
            << acked << " writes acknowledged; the store holds " << ::testing::PrintToString(got);
        EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
    }
}

int kills_to_run() {
    const char* text = std::getenv("PREFS_KILLS");
    return text ? std::max(1, std::atoi(text)) : 12;
}

// Purchases are transactions of several writes: a kill at any moment leaves
// either every write of a purchase or none, so cash + the value of what is
// owned is what the player started with, and no acknowledged purchase is lost.
// PREFS_KILLS sets how many kills to run; the figures go to the test's output.
TEST_F(DurabilityTest, KilledBuyerNeitherLosesNorGivesAnything) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const int kills = kills_to_run();
    int total_acked = 0, broken = 0;

    TempDir here;
    const std::string file = here.file("prefs.sqlite");
    // One database through every kill, as a player's is through every crash.
    int acked = 0;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        const int target = acked + std::uniform_int_distribution<int>(1, 30)(rng);
        const int delay_us = std::uniform_int_distribution<int>(0, 3000)(rng);

        Writer w = spawn_writer(file, "purchases");
        ASSERT_GT(w.pid, 0);
        const int before = acked;
        int32_t n;
        // The buyer carries on from the purchases the file holds, which may include one in flight
        // at the last kill that was never acknowledged.
        if (!read_ack(w.acks, n)) FAIL() << "the buyer did not start";
        ASSERT_TRUE(n == acked || n == acked + 1) << n;
        acked = n + 1;
        while (acked < target && read_ack(w.acks, n)) {
            ASSERT_EQ(n, acked);
            ++acked;
        }
        usleep(static_cast<useconds_t>(delay_us));
        kill(w.pid, SIGKILL);
        int status = 0;
        waitpid(w.pid, &status, 0);
        ASSERT_GE(acked, target) << "the buyer stopped early";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        while (read_ack(w.acks, n)) {
            ASSERT_EQ(n, acked);
            ++acked;
        }
        close(w.acks);
        total_acked += acked - before;

        EXPECT_EQ(integrity_check(file), "ok");
        engine::log::Capture log;
        Values got;
        {
            Prefs p(file);
            got = p.all();
        }
        EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
        const bool conserved = value_held(got) == kStartingCash;
        broken += !conserved;
        EXPECT_TRUE(conserved) << "cash + owned value is " << value_held(got) << ", not " << kStartingCash;
        EXPECT_TRUE(got == state_after_purchases(acked) || got == state_after_purchases(acked + 1))
            << acked << " purchases acknowledged; the store holds " << ::testing::PrintToString(got);
    }
    std::printf("purchase kill test: %d kills, %d purchases acknowledged, %d databases broke conservation\n", kills,
                total_acked, broken);
}

}  // namespace
}  // namespace prefs_test
