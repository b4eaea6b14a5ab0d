// A game killed mid-chapter (SIGKILL: no pause, no quit) comes back at the row that was on
// screen: the row is written locally as each one is shown, and the next start sends it to
// the server before going on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "support/GameServerProcess.h"
#include "support/TempFolder.h"

extern char** environ;

namespace sl {
namespace {

// storyloom --headless --auto --transcript against the server, its transcript read line by line.
class GameProcess {
  public:
    GameProcess(const std::string& server, const std::string& dataDir, const std::string& log)
        : log_(log) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, fds[1], 1);
        posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addclose(&files, fds[0]);
        const std::string program = std::string(STORYLOOM_BUILD_DIR) + "/src/app/storyloom";
        std::vector<std::string> args = {program, "--headless", "--auto", "--transcript",
                                         "--server", server, "--content", server + "/content/",
                                         "--data-dir", dataDir};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &files, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);
        ::close(fds[1]);
        out_ = ::fdopen(fds[0], "r");
    }
    ~GameProcess() {
        if (pid_ > 0) kill();
        if (out_) std::fclose(out_);
    }
    // The next transcript line's des_id; -1 at the end of the output.
    int nextRow() {
        char line[4096];
        if (!out_ || !std::fgets(line, sizeof line, out_)) return -1;
        rows.push_back(std::atoi(line));
        return rows.back();
    }
    void kill() {
        ::kill(pid_, SIGKILL);
        waitForExit();
    }
    int waitForExit() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    // The end of the game's log, for a failure message.
    std::string logTail() const {
        std::ifstream in(log_);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
    }
    std::vector<int> rows;

  private:
    std::string log_;
    pid_t pid_ = -1;
    std::FILE* out_ = nullptr;
};

std::string storedRow(const std::string& dataDir) {
    return PreferenceStore(dataDir).getString("book_1_chapter_1_GAME_DATA_CHAPTER_CURRECT_ROW_KEY", "");
}

TEST(OnlineResume, AGameKilledMidChapterResumesAtTheRowOnScreen) {
    test::GameServerProcess server{test::GameServerProcess::Content::demoBooks};
    testing::TempFolder player("storyloom-e2e-killed");
    testing::TempFolder logs("storyloom-e2e-killed-logs");
    int killedAt = 0;
    {
        GameProcess first(server.address(), player.path().string(), (logs.path() / "first.log").string());
        for (int row; (row = first.nextRow()) >= 0;)
            if (row >= 200) {
                killedAt = row;
                break;
            }
        ASSERT_GE(killedAt, 200) << "the chapter never got that far";
        first.kill();
        while (first.nextRow() >= 0) {
        }
        killedAt = first.rows.back();
    }
    const std::string stored = storedRow(player.path().string());
    ASSERT_FALSE(stored.empty());
    const int onScreen = std::stoi(stored);
    // Written before the line is printed: the stored row is the last printed or the one after.
    EXPECT_GE(onScreen, killedAt);

    GameProcess second(server.address(), player.path().string(), (logs.path() / "second.log").string());
    EXPECT_EQ(second.nextRow(), onScreen) << "the chapter starts again where it was left";
    while (second.nextRow() >= 0) {
    }
    EXPECT_EQ(second.waitForExit(), 0) << "it plays on to the chapter's end and goes home\n"
                                        << second.logTail();
    EXPECT_EQ(second.rows.back(), 480);
}

}  // namespace
}  // namespace sl
