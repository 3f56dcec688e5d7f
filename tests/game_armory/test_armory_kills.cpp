// The armory killed at random while it buys: the real menu over a real file,
// in a child process (armory_buyer) killed again and again on one database.
// After every kill the file must hold every acknowledged purchase and at most
// the one in flight, and cash + the value of what is owned must be what the
// player started with. ARMORY_KILLS sets how many kills (default 12); the
// figures go to the test's output.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>

#include "engine/core/log.h"
#include "tests/game_armory/armory_value.h"
#include "tests/game_frontend/menu_scene.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Buyer {
    pid_t pid = -1;
    int acks = -1;
};

Buyer spawn_buyer(const std::string& db) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const std::string command = std::string("exec ") + ARMORY_BUYER + " \"$1\"";
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(command.c_str()),
                    const_cast<char*>("sh"), const_cast<char*>(db.c_str()), nullptr};
    Buyer b;
    if (posix_spawn(&b.pid, "/bin/sh", &actions, nullptr, argv, environ) != 0) b.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    b.acks = fds[0];
    return b;
}

// The next acknowledgement; false at the end of the stream or after 20 s of silence.
bool read_ack(int fd, int32_t& n) {
    char* out = reinterpret_cast<char*>(&n);
    size_t got = 0;
    while (got < sizeof n) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0) return false;
        const ssize_t r = read(fd, out + got, sizeof n - got);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

int kills_to_run() {
    const char* text = std::getenv("ARMORY_KILLS");
    return text ? std::max(1, std::atoi(text)) : 12;
}

TEST(ArmoryKills, AKilledArmoryNeitherLosesNorGivesAnything) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // The prices, from the armory of the real menu.
    test::MenuScene menu;
    const auto items = armory_test::catalogue(*menu.at("Canvas/Weapons_Panel/Armory").get_component<Weapon_Purchase>());

    const fs::path dir = fs::temp_directory_path() / ("armory-kills-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    int database = 0;
    std::string file = (dir / "prefs-0.sqlite").string();
    const int kills = kills_to_run();
    int killed = 0, acknowledged = 0, broken = 0, lost = 0, completed = 0;
    int32_t acked = 0;  // purchases the current file must hold
    while (killed < kills) {
        SCOPED_TRACE("kill " + std::to_string(killed));
        Buyer b = spawn_buyer(file);
        ASSERT_GT(b.pid, 0);
        // Kill after a random number of this run's purchases, somewhere inside the next one.
        const int purchases = std::uniform_int_distribution<int>(0, 12)(rng);
        const int delay_us = std::uniform_int_distribution<int>(0, 40000)(rng);
        int32_t n = 0;
        bool ended = false;
        for (int i = 0; i < purchases; ++i) {
            if (!read_ack(b.acks, n)) {
                ended = true;
                break;
            }
            // Each purchase adds exactly one to what the file holds, the one in flight at the last
            // kill included.
            ASSERT_EQ(n, acked + 1) << "each purchase adds one to what the file holds";
            ++acknowledged;
            acked = n;
        }
        int status = 0;
        if (!ended) {
            usleep(static_cast<useconds_t>(delay_us));
            kill(b.pid, SIGKILL);
        }
        waitpid(b.pid, &status, 0);
        while (read_ack(b.acks, n)) {
            ASSERT_EQ(n, acked + 1) << "each purchase adds one to what the file holds";
            ++acknowledged;
            acked = n;
        }
        close(b.acks);
        const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ASSERT_TRUE(finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
            << "the buyer failed, status " << status;
        killed += !finished;

        engine::log::Capture log;
        engine::Prefs saved(file);
        const armory_test::Held h = armory_test::held(items, saved);
        EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
        // A file the buyer was killed in before it saved its starting cash holds nothing yet.
        const bool started = saved.has_key(keys::Cash);
        const bool conserved = !started || h.value == armory_test::kStartingCash;
        broken += !conserved;
        EXPECT_TRUE(conserved) << "cash + owned value is " << h.value << ", not " << armory_test::kStartingCash;
        lost += h.purchases < acked;
        EXPECT_TRUE(h.purchases == acked || h.purchases == acked + 1)
            << acked << " purchases acknowledged; the file holds " << h.purchases;
        // One item of each tag is equipped at most: equipping demotes the one it replaces.
        std::map<std::string, int> equipped;
        for (const auto& item : items) {
            if (saved.get_string(keys::Status(item.name), "") == keys::Equipped) ++equipped[item.tag];
        }
        for (const auto& [tag, count] : equipped) EXPECT_LE(count, 1) << tag;
        acked = h.purchases;
        if (finished) {
            // Everything bought: the next runs start a new player.
            ++completed;
            file = (dir / ("prefs-" + std::to_string(++database) + ".sqlite")).string();
            acked = 0;
        }
    }
    fs::remove_all(dir);
    std::printf(
        "armory kill test: %d kills, %d purchases acknowledged, %d databases broke conservation, %d lost an "
        "acknowledged purchase, %d players bought everything\n",
        killed, acknowledged, broken, lost, completed);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(lost, 0);
}

}  // namespace
