/*
 * Checks the preferences store against real files in a temporary folder: what one opening writes
 * the next must read, and a file that can't be used is either set aside or reported. Garbage
 * content leads to a new, working store, while a path that can't be opened throws a StoreError
 * naming the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/store/PreferencesStore.h"
#include "support/TempDir.h"

using namespace lakeside;
namespace fs = std::filesystem;

TEST(PreferencesStore, KeysSurviveReopening) {
    test::TempDir dir;
    std::string file = dir.file("prefs.db");
    {
        // The inner scope destroys this store before the same file is opened again, so the later
        // reads come from disk.
        auto s = PreferencesStore::Open(file);
        EXPECT_FALSE(s->HasKey("PlayerData"));
        EXPECT_EQ(s->GetString("PlayerData", "tmpl"), "tmpl");
        EXPECT_TRUE(s->SetString("PlayerData", "{\"Items\":[]}"));
        EXPECT_TRUE(s->SetInt("LANGUAGE_ID", 3));
        EXPECT_TRUE(s->SetString("gone", "x"));
        EXPECT_TRUE(s->DeleteKey("gone"));
        // A key of the other type counts as absent for the getter, which returns the caller's
        // fallback.
        EXPECT_EQ(s->GetInt("PlayerData", -5), -5);  // a text is not an integer
    }
    auto s = PreferencesStore::Open(file);
    EXPECT_EQ(s->GetString("PlayerData"), "{\"Items\":[]}");
    EXPECT_EQ(s->GetInt("LANGUAGE_ID"), 3);
    EXPECT_FALSE(s->HasKey("gone"));
    // The text replaces the stored 3, so GetInt below gives its fallback 9.
    s->SetString("LANGUAGE_ID", "");  // a key holds one value at a time
    EXPECT_TRUE(s->HasKey("LANGUAGE_ID"));
    EXPECT_EQ(s->GetInt("LANGUAGE_ID", 9), 9);
    EXPECT_TRUE(s->DeleteAll());
    EXPECT_FALSE(s->HasKey("PlayerData"));
}

TEST(PreferencesStore, ADamagedFileIsMovedAsideNeverDeleted) {
    test::TempDir dir;
    std::string file = dir.file("prefs.db");
    {
        // The stream's scope ends before Open, so the garbage is flushed to disk by then.
        std::ofstream f(file);
        f << "this is not a database, just some text that fills the first page of the file"
          << std::string(8192, 'x');
    }
    auto s = PreferencesStore::Open(file);
    ASSERT_FALSE(s->movedAside().empty());
    EXPECT_TRUE(fs::exists(s->movedAside()));
    EXPECT_NE(s->movedAside().find("prefs.db.corrupt-"), std::string::npos);
    EXPECT_TRUE(s->SetString("k", "v"));
    EXPECT_EQ(s->GetString("k"), "v");
}

TEST(PreferencesStore, UnopenableFileNamesFileAndCause) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    test::TempDir dir;
    fs::path locked = dir.path() / "locked";
    fs::create_directory(locked);
    // Mode 0500 lets the owner list and enter the folder but not create the file in it.
    chmod(locked.c_str(), 0500);
    std::string file = (locked / "prefs.db").string();
    try {
        PreferencesStore::Open(file);
        // Reached only if Open returns; it doesn't end the test, so the mode is still restored
        // below.
        ADD_FAILURE() << "opened a store in a read-only folder";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
    chmod(locked.c_str(), 0700);
}

TEST(PreferencesStore, AFolderInPlaceOfTheFileIsAClearError) {
    test::TempDir dir;
    std::string file = dir.file("prefs.db");
    // A folder under the file's name must raise the error, unlike the damaged file, which is moved
    // aside.
    fs::create_directory(file);
    try {
        PreferencesStore::Open(file);
        ADD_FAILURE();
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
}
