// Typed reads and writes, persistence across reopening, type mismatches, hostile keys, the consent table and
// retrying a refused flush.
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "tests/engine/prefs/PrefsTestFiles.h"

namespace hh {
namespace {

using test::Query;
using test::TempDir;

// Exercises the store from two sides: through its own getters, and through Query, which opens a
// separate SQLite connection and so sees only what was committed to the file. Tests of persistence
// write inside an inner block, whose end destroys the store and flushes it, and then open a second
// store on the same path. Log captures are placed so that they cover just the calls whose warnings
// are counted. Floats are compared by their bits, since == would miss a lost sign on zero.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// GoogleTest builds a new fixture for each test, so no test sees another's file. The order of the
// members matters: the initializer of file calls dir, which must be constructed first. File only
// joins a path, so the store starts with no file there.
class PrefsStoreTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::string file = dir.File(PrefsStore::kFileName);
};

TEST_F(PrefsStoreTest, AbsentKeysReadAsDefaults) {
    // The capture starts before the store opens, so the zero warnings expected below cover
    // creating a new file as well as reading absent keys.
    LogCapture log;
    PrefsStore store(file);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.GetInt("Level"), 0);
    EXPECT_EQ(store.GetFloat("RemaningTime"), 0.0f);
    EXPECT_EQ(store.GetString("GameOver"), "");
    EXPECT_FALSE(store.HasKey("Level"));
    EXPECT_EQ(store.Find("Level"), nullptr);
    // The one key the game reads with its own default, and the other forms.
    EXPECT_EQ(store.GetInt("ShowRateDialog", 1), 1);
    EXPECT_EQ(store.GetFloat("f", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("s", "fallback"), "fallback");
    EXPECT_EQ(log.Warnings(), 0u);

    // A stored value beats the explicit default, a stored 0 included.
    store.SetInt("ShowRateDialog", 0);
    EXPECT_EQ(store.GetInt("ShowRateDialog", 1), 0);
    // An empty string is a stored key, not an absent one.
    store.SetString("Empty", "");
    EXPECT_TRUE(store.HasKey("Empty"));
    EXPECT_EQ(store.GetString("Empty", "x"), "");
}

TEST_F(PrefsStoreTest, EveryTypeRoundTripsAcrossReopen) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Two literals need care. "Nul" passes its length, 3, because construction from a plain
    // literal would stop at the embedded zero byte. "Unicode" is split before the "e", which would
    // otherwise be read as another hex digit of \x9f.
    const std::vector<std::pair<std::string, PrefValue>> values = {
        {"Level", 3},
        {"IntMin", INT_MIN},
        {"IntMax", INT_MAX},
        {"Negative", -150},
        {"RemaningTime", 59.75f},
        {"Tenth", 0.1f},
        {"NegZero", -0.0f},
        {"Biggest", FLT_MAX},
        {"Tiny", std::numeric_limits<float>::denorm_min()},
        {"Inf", -inf},
        {"NaN", nan},
        {"GameOver", std::string("LevelComplete")},
        {"1", std::string("1 0")},
        {"Unicode", std::string("Gr\xc3\xbc\xc3\x9f"
                                "e \xe2\x9c\x93")},
        {"Nul", std::string("a\0b", 3)},
        {"Lines", std::string("one\ntwo\tthree\\")},
        {"EmptyString", std::string()},
        // Keys are case-sensitive: these two are separate entries.
        {"level", 7},
    };
    {
        PrefsStore store(file);
        for (const auto& [key, v] : values) store.Set(key, v);
    }  // closing flushes
    // Started after the writer has closed, so it records only what loading these values logs,
    // which must be nothing.
    LogCapture log;
    PrefsStore store(file);
    EXPECT_EQ(log.Lines().size(), 0u);
    // The count would fall short if "Level" and "level" were merged into one entry.
    ASSERT_EQ(store.values().size(), values.size());
    for (const auto& [key, v] : values) {
        SCOPED_TRACE(key);
        const PrefValue* got = store.Find(key);
        ASSERT_NE(got, nullptr);
        // The index is the variant's type. It must match before std::get<float> below, which
        // throws if another type is held, and it also catches an int that came back as a float.
        ASSERT_EQ(got->index(), v.index());
        if (const float* f = std::get_if<float>(&v)) {
            // NaN is unequal even to itself, so this case asks only that a NaN came back, not
            // which bits it has.
            if (std::isnan(*f))
                EXPECT_TRUE(std::isnan(std::get<float>(*got)));
            else
                EXPECT_EQ(Bits(std::get<float>(*got)), Bits(*f));
        } else {
            EXPECT_EQ(*got, v);
        }
    }
    EXPECT_EQ(store.GetInt("Level"), 3);
    EXPECT_EQ(store.GetInt("level"), 7);
}

TEST_F(PrefsStoreTest, RewritingAKeyWithAnotherTypeReplacesIt) {
    {
        PrefsStore store(file);
        store.SetInt("Mode", 1);
        // Puts the int row in the file, so the later writes have to replace a stored row of
        // another type, not merely a pending change.
        store.Flush();
        store.SetString("Mode", "time");
        store.SetFloat("Mode", 2.0f);  // the last write of the frame wins
    }
    PrefsStore store(file);
    EXPECT_EQ(store.GetFloat("Mode"), 2.0f);
    // A single row shows that the old one is gone. The text "2.0" is how SQLite renders a REAL; a
    // value stored as an integer would read "2".
    EXPECT_EQ(Query(file, "SELECT type, value FROM prefs WHERE key = 'Mode'"),
              (std::vector<std::vector<std::string>>{{"float", "2.0"}}));
}

TEST_F(PrefsStoreTest, ReadingAsAnotherTypeGivesTheDefaultAndLogsOncePerKey) {
    // asked picks the getter to call, and storedName is the type name the warning must mention.
    struct Case {
        const char* key;
        PrefValue stored;
        const char* asked;
        const char* storedName;
    };
    const Case cases[] = {
        {"Level", 3, "float", "int"},
        {"Earning", 150, "string", "int"},
        {"RemaningTime", 12.5f, "int", "float"},
        {"Speed", 1.5f, "string", "float"},
        {"GameOver", std::string("Crash"), "int", "string"},
        {"Name", std::string("x"), "float", "string"},
    };
    PrefsStore store(file);
    for (const Case& c : cases) store.Set(c.key, c.stored);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new capture per case makes the count below a count for this key alone.
        LogCapture log;
        // Makes two mismatched reads, one with an explicit default and one without. It is called
        // twice, so four reads must leave one warning.
        auto read = [&] {
            const std::string asked = c.asked;
            if (asked == "int") {
                EXPECT_EQ(store.GetInt(c.key, -4), -4);
                EXPECT_EQ(store.GetInt(c.key), 0);
            } else if (asked == "float") {
                EXPECT_EQ(store.GetFloat(c.key, -4.0f), -4.0f);
                EXPECT_EQ(store.GetFloat(c.key), 0.0f);
            } else {
                EXPECT_EQ(store.GetString(c.key, "dflt"), "dflt");
                EXPECT_EQ(store.GetString(c.key), "");
            }
        };
        read();
        read();
        ASSERT_EQ(log.Warnings(), 1u);
        const std::string line = log.Lines().at(0);
        EXPECT_NE(line.find(std::string("\"") + c.key + "\""), std::string::npos) << line;
        EXPECT_NE(line.find(c.storedName), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("read as ") + c.asked), std::string::npos) << line;
        // The stored value is untouched and still reads with its own type.
        EXPECT_EQ(*store.Find(c.key), c.stored);
    }
}

TEST_F(PrefsStoreTest, KeysAndValuesThatLookLikeSqlAreStoredLiterally) {
    // Besides quotes and comment marks, the entries hold the LIKE wildcards % and _, SQLite's
    // parameter forms such as ?1 and :a, and a key with a zero byte inside, given its length of 7
    // so that it isn't cut short.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"x'); DROP TABLE prefs;--", "'; DELETE FROM prefs; --"},
        {"\"; UPDATE prefs SET value = 0; --", "Robert'); DROP TABLE meta;--"},
        {"%", "_"},
        {"car0' OR '1'='1", "1"},
        {std::string("nul\0key", 7), "?1 :a @b $c"},
    };
    {
        PrefsStore store(file);
        store.SetInt("Level", 4);
        for (const auto& [k, v] : entries) store.SetString(k, v);
        // Flushed explicitly because a failure while closing would give the test no result to
        // check.
        ASSERT_TRUE(store.Flush());
    }
    // Every table still stands and holds exactly what was written.
    const auto keys =
        Query(file, "SELECT count(*) FROM prefs; SELECT value FROM meta WHERE name = 'schema_version'");
    // Query appends the rows of both statements to one list: first the count, 5 entries plus
    // "Level" = 6, then the schema version.
    EXPECT_EQ(keys, (std::vector<std::vector<std::string>>{{std::to_string(entries.size() + 1)}, {"1"}}));
    PrefsStore store(file);
    EXPECT_EQ(store.GetInt("Level"), 4);
    // This key would exist if the quote in "car0' OR '1'='1" had ended the string.
    EXPECT_FALSE(store.HasKey("car0"));
    for (const auto& [k, v] : entries) {
        SCOPED_TRACE(k);
        EXPECT_EQ(store.GetString(k), v);
    }
}

TEST_F(PrefsStoreTest, ConsentAnswersLiveInTheirOwnTable) {
    const std::string hostile = "Ads'); DROP TABLE consent;--";
    {
        PrefsStore store(file);
        // An unanswered section gives nullopt, which stays distinct from a stored answer of 0.
        EXPECT_EQ(store.GetConsent("Ads"), std::nullopt);
        store.SetConsent("Ads", 0);
        store.SetConsent("Ads", 1);  // answered again
        store.SetConsent(hostile, 0);
        store.SetInt("Ads", 9);                 // a preference of the same name is a different thing
        EXPECT_EQ(store.GetConsent("Ads"), 1);  // read back before any flush
    }
    PrefsStore store(file);
    EXPECT_EQ(store.GetConsent("Ads"), 1);
    EXPECT_EQ(store.GetConsent(hostile), 0);
    EXPECT_EQ(store.GetConsent("ads"), std::nullopt);
    EXPECT_EQ(store.GetInt("Ads"), 9);
    EXPECT_EQ(store.values().size(), 1u);  // answers never show up as preferences
    // The second answer for "Ads" replaced the first, so it has one row. The hostile name sorts
    // after it because "Ads" is its prefix.
    EXPECT_EQ(Query(file, "SELECT section, answer FROM consent ORDER BY section"),
              (std::vector<std::vector<std::string>>{{"Ads", "1"}, {hostile, "0"}}));
}

TEST_F(PrefsStoreTest, ChangesWaitForFlushAndGoInOneTransaction) {
    PrefsStore store(file);
    store.SetInt("Level", 2);
    store.SetString("GameOver", "TimeUp");
    // Reads see the write at once; the file only gets it at the flush.
    EXPECT_EQ(store.GetInt("Level"), 2);
    EXPECT_TRUE(store.HasPendingWrites());
    // A count of 0, rather than an error from Query, shows that opening the store had already
    // created the table.
    EXPECT_EQ(Query(file, "SELECT count(*) FROM prefs"), (std::vector<std::vector<std::string>>{{"0"}}));
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(store.HasPendingWrites());
    EXPECT_EQ(Query(file, "SELECT key, value FROM prefs ORDER BY key"),
              (std::vector<std::vector<std::string>>{{"GameOver", "TimeUp"}, {"Level", "2"}}));
}

TEST_F(PrefsStoreTest, RefusedFlushKeepsTheChangesAndRetries) {
    PrefsStore store(file);
    store.SetInt("Level", 1);
    ASSERT_TRUE(store.Flush());

    // Another writer makes the file refuse one of the frame's rows for a while ("Level" goes in first).
    test::Exec(file,
               "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'TotalEarning' "
               "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    // "Level" changes along with the row to be refused, so a flush that kept its first rows would
    // leave 2 in the file instead of the committed 1.
    store.SetInt("Level", 2);
    store.SetInt("TotalEarning", 150);
    {
        LogCapture log;
        EXPECT_FALSE(store.Flush());
        // The second attempt fails too, which shows that the first one did not drop the pending
        // changes.
        EXPECT_FALSE(store.Flush());
        ASSERT_EQ(log.Warnings(), 1u);  // one line for the whole run of failures
        EXPECT_TRUE(log.Contains(file)) << log.Lines().at(0);
        EXPECT_TRUE(log.Contains("disk says no"));
    }
    EXPECT_TRUE(store.HasPendingWrites());
    EXPECT_EQ(store.GetInt("Level"), 2);
    // Nothing of the refused frame reached the file: it is all or nothing.
    EXPECT_EQ(Query(file, "SELECT key, value FROM prefs ORDER BY key"),
              (std::vector<std::vector<std::string>>{{"Level", "1"}}));

    test::Exec(file, "DROP TRIGGER refuse");
    LogCapture log;
    // Nothing is set again after the trigger is dropped, so both rows written here come from the
    // changes kept through the two failures.
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(log.Contains("works again"));
    EXPECT_EQ(Query(file, "SELECT key, value FROM prefs ORDER BY key"),
              (std::vector<std::vector<std::string>>{{"Level", "2"}, {"TotalEarning", "150"}}));
}

TEST_F(PrefsStoreTest, MemoryStoreWorksWithoutAFile) {
    PrefsStore store;
    EXPECT_FALSE(store.persistent());
    store.SetInt("Level", 5);
    store.SetConsent("Ads", 1);
    // With no file to write to, Flush still reports success, so a caller need not treat a memory
    // store as a failure.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.GetInt("Level"), 5);
    EXPECT_EQ(store.GetConsent("Ads"), 1);
}

}  // namespace
}  // namespace hh
