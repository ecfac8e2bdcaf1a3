/*
 * Checks replay scripts at three levels: splitting a line into words, parsing a whole script, and
 * reading one word as a number. Each level has a table of cases, and its test body runs once per
 * entry. Script errors are checked by line number and by part of the reason, while split errors
 * need only some message.
 */
#include <gtest/gtest.h>

#include "ReplayScript.h"
#include "ScriptTokenizer.h"
#include "ScriptValue.h"

namespace replay {
namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, SplitsIntoWords) {
    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(ScriptTokenizer::split(GetParam().line, words, error)) << error;
    EXPECT_EQ(words, GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTest,
    ::testing::Values(SplitCase{"tap 10 20", {"tap", "10", "20"}},
                      SplitCase{"  wait\t0.5  \r", {"wait", "0.5"}},
                      SplitCase{R"(tap-label "Play now" 2)", {"tap-label", "Play now", "2"}},
                      SplitCase{R"(text "say \"hi\" \\o/")", {"text", R"(say "hi" \o/)"}},
                      SplitCase{R"(text "")", {"text", ""}},
                      SplitCase{R"(text "a#b" # not a comment)",
                                {"text", "a#b", "#", "not", "a", "comment"}}));

class SplitErrorTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SplitErrorTest, RefusesTheLine) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(ScriptTokenizer::split(GetParam(), words, error));
    EXPECT_FALSE(error.empty());
}

// In the second case the escaped quote belongs to the text, so the string never closes. A
// backslash before n is refused, and a quoted part must be a whole word: nothing may touch it on
// either side.
INSTANTIATE_TEST_SUITE_P(Lines, SplitErrorTest,
                         ::testing::Values(R"(text "never closed)", R"(text "ends in \")",
                                           R"(text "bad \n escape")", R"(text ab"cd")",
                                           R"(text "glued"on)"));

// Lines count from 1, which leaves 0 free to mark a good script; reasonPart is not looked at then.
struct ParseCase {
    const char* script;
    int badLine;  // 0: the script is well formed
    const char* reasonPart;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, ChecksEveryLineBeforeRunning) {
    ReplayScript script;
    ReplayScript::Error error;
    const bool ok = ReplayScript::parse(GetParam().script, script, error);
    // For a good script the error is only printed if parsing fails, so its contents are not
    // checked.
    if (GetParam().badLine == 0) {
        EXPECT_TRUE(ok) << "line " << error.line << ": " << error.reason;
        return;
    }
    ASSERT_FALSE(ok);
    EXPECT_EQ(error.line, GetParam().badLine);
    // Matches a fragment, so the rest of the message can be reworded without breaking the case.
    EXPECT_NE(error.reason.find(GetParam().reasonPart), std::string::npos) << error.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ParseTest,
    ::testing::Values(
        ParseCase{"# comment\n\n   \nwait 1\nclock +1800\nclock 5\nbackground\nforeground\n"
                  "tap 1.5 -2\nswipe 0 0 700 1000\ntap-frame \"a.png\"\ntap-frame a.png 3\n"
                  "tap-label \"Go on\" 1\ntext \"hi there\"\nbackspace\nkey back\nkey shift-tab\n"
                  "key page-down\nshot s1\n"
                  "tree menu.tree\nsettings after_run\nexpect-scene KXZMainMenuLayer\n"
                  "expect-label \"Level 1\"\nexpect-no-label X\nexpect-frame f.png\n"
                  "expect-setting music 1\ngoto KXZStageSelection\nset-stage 2\nset-level -1\n"
                  "set-stars 0 11 2\n"
                  "loadout\nhost productPurchaseFailed\nhost onFriendListAchieved a,b \"A, B\" x\n"
                  "host-mode never-answers\nhost-mode purchases-succeed\nask getFriendList\n"
                  "ask getResultsForLevel 1 2\nexpect-host \"reply onFacebookSignin 1\"\n"
                  "measure-start level\nmeasure-start word_1\nmeasure-stop level\n"
                  "measure-stop word_1\nmeasure-start level\nmeasure-stop level\n"
                  "coach on\ncoach off\nexpect-node \"coach-next:a\"\nexpect-no-node x\n",
                  0, ""},
        ParseCase{"wait 1\n\ntapp 1 2\n", 3, "unknown command 'tapp'"},
        ParseCase{"wait 1\nwait 2\nwaitt 3", 3, "unknown command"},
        ParseCase{"text \"open\n", 1, "unterminated quote"},
        ParseCase{"tap 1\n", 1, "usage: tap X Y"}, ParseCase{"tap 1 2 3\n", 1, "usage: tap X Y"},
        ParseCase{"tap one 2\n", 1, "argument 1"}, ParseCase{"wait -1\n", 1, "seconds"},
        ParseCase{"wait 1s\n", 1, "seconds"}, ParseCase{"clock -5\n", 1, "+N"},
        ParseCase{"clock +1.5\n", 1, "+N"},
        ParseCase{"clock +9223372036854775807\n", 1, "a century"},
        ParseCase{"wait 86401\n", 1, "a day"}, ParseCase{"tap-label Play 0\n", 1, "a count from 1"},
        ParseCase{"tap-label Play 1 2\n", 1, "usage"},
        ParseCase{"key home\n", 1, "back, tab, shift-tab"},
        ParseCase{"shot ../escape\n", 1, "plain file name"},
        ParseCase{"shot .hidden\n", 1, "plain file name"}, ParseCase{"tree log\n", 1, "records"},
        ParseCase{"tree host.txt\n", 1, "records"}, ParseCase{"expect-setting music\n", 1, "usage"},
        ParseCase{"set-stage two\n", 1, "whole number"}, ParseCase{"loadout now\n", 1, "usage"},
        ParseCase{"set-stars 0 11\n", 1, "usage: set-stars STAGE LEVEL STARS"},
        ParseCase{"host\n", 1, "usage: host METHOD [ARGS...]"},
        ParseCase{"ask\n", 1, "usage: ask REQUEST [ARGS...]"},
        ParseCase{"host-mode sometimes\n", 1, "never-answers, answers, purchases-fail or"},
        ParseCase{"host-mode\n", 1, "usage: host-mode"},
        ParseCase{"expect-host a b\n", 1, "usage: expect-host"},
        ParseCase{"measure-start ../up\n", 1, "plain file name"},
        ParseCase{"wait 1\nmeasure-stop level\n", 2, "no measure-start before it"},
        ParseCase{"measure-start a\nwait 1\nmeasure-start a\n", 3, "already open since line 1"},
        ParseCase{"wait 1\nmeasure-start a\nmeasure-start b\nmeasure-stop b\n", 2,
                  "measure-start a is never stopped"},
        ParseCase{"coach\n", 1, "usage: coach on|off"}, ParseCase{"coach yes\n", 1, "on or off"},
        ParseCase{"expect-node\n", 1, "usage: expect-node"}));

// An empty optional means that reader must refuse the word; the two readers may disagree.
struct NumberCase {
    const char* word;
    std::optional<double> real;
    std::optional<long long> integer;
};

class NumberTest : public ::testing::TestWithParam<NumberCase> {};

// Both readers get the same word, which shows where a valid real is no valid integer.
TEST_P(NumberTest, ReadsWholeWordsOnly) {
    EXPECT_EQ(ScriptValue::real(GetParam().word), GetParam().real);
    EXPECT_EQ(ScriptValue::integer(GetParam().word), GetParam().integer);
}

// A trailing point is enough to rule out an integer: 5. reads as 5.0 only. Exponents, inf and
// trailing letters are refused by both readers, so 1e3 is not 1000. The twenty nines overflow long
// long, so integer gives nothing, while real rounds them to 1e20.
INSTANTIATE_TEST_SUITE_P(Words, NumberTest,
                         ::testing::Values(NumberCase{"3", 3.0, 3}, NumberCase{"+7", 7.0, 7},
                                           NumberCase{"-2.5", -2.5, std::nullopt},
                                           NumberCase{"5.", 5.0, std::nullopt},
                                           NumberCase{".25", 0.25, std::nullopt},
                                           NumberCase{"", std::nullopt, std::nullopt},
                                           NumberCase{"-", std::nullopt, std::nullopt},
                                           NumberCase{"1e3", std::nullopt, std::nullopt},
                                           NumberCase{"inf", std::nullopt, std::nullopt},
                                           NumberCase{"2x", std::nullopt, std::nullopt},
                                           NumberCase{"99999999999999999999", 1e20, std::nullopt}));

}  // namespace
}  // namespace replay
