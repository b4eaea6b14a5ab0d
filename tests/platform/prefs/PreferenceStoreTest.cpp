/*
 * Exercises the preference store against real folders and SQLite files, often by closing one store
 * and opening another on the same folder. Values must be visible in memory at once, while disk
 * writes gather and are pushed out by a timer, by commit, by pause, quit and scene change, or by
 * the destructor. When the database cannot be used, the store either moves it aside and starts
 * afresh or keeps values in memory, and one log entry tells of it. The fixture gives each of its
 * tests a folder of its own.
 */
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/UserDataFolder.h"

namespace sl {
namespace {
namespace fs = std::filesystem;

class PreferenceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and a random number keep tests running in parallel out of each other's
        // folders.
        folder_ = fs::temp_directory_path() / ("sl_prefs_" + std::to_string(getpid()) + "_" +
                                               std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        // A test may have taken write permission from the folder, and without it the files inside
        // could not be removed.
        fs::permissions(folder_, fs::perms::owner_all, ec);
        fs::remove_all(folder_, ec);
    }
    // Databases moved aside (their log files, moved with them, are not counted).
    std::vector<fs::path> movedAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            std::string name = entry.path().filename().string();
            if (name.starts_with("preferences.db.broken-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                found.push_back(entry.path());
        }
        return found;
    }
    void writeFile(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder_;
};

TEST_F(PreferenceStoreTest, KeepsValuesAcrossARestart) {
    // This key would end the SQL string early if it were pasted into a statement.
    const std::string trickyKey = "x'); DROP TABLE preferences; --";
    // The explicit length of 5 keeps the zero byte and what follows it: a, 0, b and the two UTF-8
    // bytes of é.
    const std::string binary("a\0b\xC3\xA9", 5);
    {
        PreferenceStore prefs(folder_);
        EXPECT_TRUE(prefs.persistent());
        prefs.setString("GAME_DATA_USER_ID_KEY", "u-17");
        prefs.setInt("GAME_DATA_GEM_KEY", 12);
        prefs.setInt("BIG", INT64_MIN);
        prefs.setString(trickyKey, binary);
        prefs.setString("EMPTY", "");
        prefs.setString("GONE", "soon");
        prefs.deleteKey("GONE");
        prefs.setInt("GAME_DATA_GEM_KEY", 13);
        // SQLite normally removes the write-ahead log when the last connection closes, so this is
        // checked while the store is open.
        EXPECT_TRUE(fs::exists(folder_ / "preferences.db-wal"));
    }
    PreferenceStore again(folder_);
    EXPECT_EQ(again.getString("GAME_DATA_USER_ID_KEY"), "u-17");
    EXPECT_EQ(again.getInt("GAME_DATA_GEM_KEY", 0), 13);
    EXPECT_EQ(again.getInt("BIG"), INT64_MIN);
    EXPECT_EQ(again.getString(trickyKey), binary);
    EXPECT_TRUE(again.hasKey("EMPTY"));
    // A stored empty string is a value, not a missing key, so the default is not used.
    EXPECT_EQ(again.getString("EMPTY", "default"), "");
    EXPECT_FALSE(again.hasKey("GONE"));
    EXPECT_EQ(again.getString("GONE", "default"), "default");
}

TEST_F(PreferenceStoreTest, AKeyReadAsTheOtherKindGivesTheDefault) {
    PreferenceStore prefs(folder_);
    prefs.setString("A", "12");
    prefs.setInt("B", 5);
    EXPECT_EQ(prefs.getInt("A", -1), -1);
    EXPECT_EQ(prefs.getString("B", "none"), "none");
    prefs.setInt("A", 3);  // a set replaces the kind too
    EXPECT_EQ(prefs.getInt("A", -1), 3);
    EXPECT_EQ(prefs.getString("A", "none"), "none");
}

TEST_F(PreferenceStoreTest, DeleteAllEmptiesTheStoreForGood) {
    {
        PreferenceStore prefs(folder_);
        prefs.setInt("A", 1);
        prefs.setString("B", "b");
        prefs.deleteAll();
        EXPECT_FALSE(prefs.hasKey("A"));
        // Set after the deletion, C must survive it: deleteAll clears what came before and does
        // not stop later writes.
        prefs.setInt("C", 3);
        prefs.save();
    }
    PreferenceStore again(folder_);
    EXPECT_FALSE(again.hasKey("A"));
    EXPECT_FALSE(again.hasKey("B"));
    EXPECT_EQ(again.getInt("C"), 3);
}

// A killed process keeps what was committed and what was set more than a moment before.
TEST_F(PreferenceStoreTest, AKilledProcessLosesAtMostTheLastMoment) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        PreferenceStore prefs(folder_);
        for (int i = 0; i < 50; ++i) prefs.setInt("KEY_" + std::to_string(i), i);
        // The first 50 keys rest on this commit, LATER on the store's own timed write.
        prefs.commit();
        prefs.setString("LATER", "written");
        usleep(200'000);  // well past the moment changes gather for
        kill(getpid(), SIGKILL);  // no destructor, no commit
        // Keeps the child from running on into the parent's tests, should the signal not end it.
        _exit(1);
    }
    int status = 0;
    // The child must be gone before this process opens the same folder.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Shows that a signal ended the child, not the _exit(1) fallback.
    ASSERT_TRUE(WIFSIGNALED(status));
    PreferenceStore prefs(folder_);
    EXPECT_TRUE(prefs.persistent());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(prefs.getInt("KEY_" + std::to_string(i), -1), i);
    EXPECT_EQ(prefs.getString("LATER"), "written");
}

// With changes held back for long, only the moments that commit put them on disk.
TEST_F(PreferenceStoreTest, SetsAreSeenAtOnceAndWrittenOnPauseQuitSceneChangeAndCommit) {
    Engine engine{Clock::fixedStep()};
    // An hour is far longer than the test, so the timed write cannot put a key on disk ahead of
    // the moment under test.
    PreferenceStore prefs(folder_, std::chrono::hours(1));
    // Read by a connection of its own (another store would have this one commit first).
    auto onDisk = [&](const std::string& key) {
        sqlite3* db = nullptr;
        sqlite3_open_v2((folder_ / "preferences.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, "SELECT 1 FROM preferences WHERE key = ?1", -1, &query, nullptr);
        sqlite3_bind_text(query, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // A failed open or prepare leaves no statement to step, so it too counts as not found.
        const bool found = sqlite3_step(query) == SQLITE_ROW;
        sqlite3_finalize(query);
        sqlite3_close(db);
        return found;
    };
    // Each moment has its own key, since one that an earlier moment wrote would already be on
    // disk.
    const std::pair<const char*, std::function<void()>> moments[] = {
        {"PAUSE", [&] { engine.applicationPause(true); }},
        {"QUIT", [&] { engine.applicationQuit(); }},
        {"SCENE", [&] { engine.scenes().loadScene("next"); }},
        {"COMMIT", [&] { prefs.commit(); }},
    };
    for (const auto& [key, moment] : moments) {
        prefs.setString(key, "1");
        EXPECT_EQ(prefs.getString(key), "1") << key;
        EXPECT_FALSE(onDisk(key)) << key;
        moment();
        EXPECT_TRUE(onDisk(key)) << key;
    }
    prefs.setString("RESUME", "1");
    engine.applicationPause(false);  // resuming writes nothing early
    EXPECT_FALSE(onDisk("RESUME"));
    // PAUSE reached the disk in the loop above, so its absence afterwards shows that deletions are
    // written too.
    prefs.deleteKey("PAUSE");
    prefs.commit();
    EXPECT_FALSE(onDisk("PAUSE"));
}

TEST_F(PreferenceStoreTest, DestroyingTheStoreWritesWhatIsLeft) {
    {
        PreferenceStore prefs(folder_, std::chrono::hours(1));
        prefs.setInt("GEMS", 7);
    }
    EXPECT_EQ(PreferenceStore(folder_).getInt("GEMS"), 7);
}

TEST_F(PreferenceStoreTest, MovesACorruptFileAsideAndGoesOnWithDefaults) {
    std::string garbage(4096, '\0');
    // A fixed seed gives the same garbage in each run.
    std::mt19937 rng(3);
    for (char& c : garbage) c = static_cast<char>(rng());
    writeFile(folder_ / "preferences.db", garbage);
    LogRecorder log;
    {
        PreferenceStore prefs(folder_);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, LogLevel::error);
        EXPECT_EQ(log.count("could not be used"), 1);
        EXPECT_EQ(log.count("moved to"), 1);
        EXPECT_TRUE(prefs.persistent());
        EXPECT_EQ(prefs.getInt("GAME_DATA_GEM_KEY", 7), 7);
        prefs.setInt("GAME_DATA_GEM_KEY", 8);
    }
    auto aside = movedAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), garbage);  // kept, byte for byte
    // Cleared so that the second store is judged alone: the replacement file must open without a
    // message.
    log.clear();
    PreferenceStore again(folder_);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(again.getInt("GAME_DATA_GEM_KEY", 7), 8);
}

TEST_F(PreferenceStoreTest, AFolderThatCannotBeCreatedKeepsValuesInMemory) {
    writeFile(folder_ / "file", "not a folder");
    LogRecorder log;
    // A folder cannot be made below a regular file, not even by root, so this case needs no skip.
    PreferenceStore prefs(folder_ / "file" / "data");
    EXPECT_FALSE(prefs.persistent());
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.count("kept in memory only"), 1);
    prefs.setString("A", "a");
    prefs.setInt("B", 2);
    EXPECT_EQ(prefs.getString("A"), "a");
    EXPECT_EQ(prefs.getInt("B"), 2);
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST_F(PreferenceStoreTest, AReadOnlyFolderKeepsValuesInMemoryAndTheFileUntouched) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    { PreferenceStore(folder_).setInt("A", 1); }
    // The temporary store above wrote its value and closed on destruction, so this is the finished
    // file, with A at 1.
    std::string before = readFile(folder_ / "preferences.db");
    // Read and search rights remain, so existing files can be opened but none can be created
    // beside them.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    LogRecorder log;
    PreferenceStore prefs(folder_);
    EXPECT_FALSE(prefs.persistent());
    EXPECT_EQ(log.entries().size(), 1u);
    prefs.setInt("A", 5);
    EXPECT_EQ(prefs.getInt("A"), 5);
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(readFile(folder_ / "preferences.db"), before);
}

TEST_F(PreferenceStoreTest, AReadOnlyFileIsMovedAsideAndANewOneStarted) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    { PreferenceStore(folder_).setInt("A", 1); }
    // The folder stays writable, and renaming a file needs rights on the folder rather than on the
    // file.
    fs::permissions(folder_ / "preferences.db", fs::perms::owner_read);
    LogRecorder log;
    {
        PreferenceStore prefs(folder_);
        EXPECT_TRUE(prefs.persistent());
        EXPECT_EQ(log.count("the file is read-only"), 1);
        EXPECT_EQ(log.entries().size(), 1u);
        // The old value 1 is not carried into the new file.
        EXPECT_EQ(prefs.getInt("A", -1), -1);
        prefs.setInt("A", 2);
    }
    EXPECT_EQ(movedAside().size(), 1u);
    EXPECT_EQ(PreferenceStore(folder_).getInt("A", -1), 2);
}

TEST(UserDataFolder, IsAnAbsoluteFolderNamedForTheGame) {
    fs::path folder = defaultUserDataFolder();
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_NE(folder.string().find("storyloom"), std::string::npos);
}

}  // namespace
}  // namespace sl
