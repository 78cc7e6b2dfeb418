/*
 * Checks how the command line decides which run the program starts and with what parameters. Each
 * row passes a whole argument list to Entry::select and compares the selection it returns, so
 * nothing is started here. A second test checks the way back, from a run to the name of its
 * switch.
 */
#include "app/entry.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Entry::Run;

// When several switches are given, a fixed ranking picks one, not their position: sync wins over
// logic in both orders, and voice wins over a notif that comes first. The parameter is the word
// after the chosen switch, even if that word is itself a switch, and a default stands in when no
// word follows.
TEST(Entry, TheSwitchTableDecidesWhateverTheOrderOnTheCommandLine)
{
    const QString program = u"/usr/bin/brindlewick"_s;
    const struct
    {
        const char *name;
        QStringList arguments;
        // The run, its parameter and an optional sample. Only speech with two words after it fills
        // the sample: of /r, /s.wav and z, the first two are taken and z is dropped.
        Entry::Selection expected;
    } cases[] = {
        {"no switch", {program}, {Run::app, {}, std::nullopt}},
        {"no arguments at all", {}, {Run::app, {}, std::nullopt}},
        {"logic then sync: the sync check with its default server",
            {program, u"--logic-selftest"_s, u"--sync-selftest"_s},
            {Run::syncSelfTest, u"http://127.0.0.1:8787"_s, std::nullopt}},
        {"sync then logic: the next word is the server",
            {program, u"--sync-selftest"_s, u"--logic-selftest"_s},
            {Run::syncSelfTest, u"--logic-selftest"_s, std::nullopt}},
        {"ai twice: the first path", {program, u"--ai-selftest"_s, u"/a"_s, u"--ai-selftest"_s, u"/b"_s},
            {Run::aiSelfTest, u"/a"_s, std::nullopt}},
        {"notif then voice: voice with its default",
            {program, u"--notif-selftest"_s, u"x"_s, u"--voice-selftest"_s},
            {Run::voiceSelfTest, Entry::reportFolder() + u"/voice-selftest.txt"_s, std::nullopt}},
        {"notif with a path", {program, u"--notif-selftest"_s, u"/r.txt"_s},
            {Run::notifSelfTest, u"/r.txt"_s, std::nullopt}},
        {"speech last", {program, u"--speech-selftest"_s},
            {Run::speechSelfTest, Entry::reportFolder() + u"/speech-selftest.txt"_s, std::nullopt}},
        {"speech and a path", {program, u"--speech-selftest"_s, u"/r"_s},
            {Run::speechSelfTest, u"/r"_s, std::nullopt}},
        {"speech, a path, a sample and one more",
            {program, u"--speech-selftest"_s, u"/r"_s, u"/s.wav"_s, u"z"_s},
            {Run::speechSelfTest, u"/r"_s, u"/s.wav"_s}},
        {"an empty parameter is taken as it is", {program, u"--ai-selftest"_s, u""_s},
            {Run::aiSelfTest, u""_s, std::nullopt}},
        {"logic alone", {program, u"--logic-selftest"_s, u"extra"_s},
            {Run::logicSelfTest, u""_s, std::nullopt}},
        {"another letter case is no switch", {program, u"--Logic-selftest"_s, u"--SYNC-SELFTEST"_s},
            {Run::app, {}, std::nullopt}},
        {"unknown words are ignored", {program, u"-BWDemo"_s, u"YES"_s, u"--voice-selftest"_s, u"/v"_s},
            {Run::voiceSelfTest, u"/v"_s, std::nullopt}},
    };
    // The row's name goes into the message, because the loop continues after a mismatch.
    for (const auto &c : cases)
        EXPECT_EQ(Entry::select(c.arguments), c.expected) << c.name;
}

TEST(Entry, NamesEachSwitch)
{
    EXPECT_EQ(Entry::switchOf(Run::syncSelfTest), u"--sync-selftest"_s);
    EXPECT_EQ(Entry::switchOf(Run::speechSelfTest), u"--speech-selftest"_s);
    EXPECT_EQ(Entry::switchOf(Run::logicSelfTest), u"--logic-selftest"_s);
    // The ordinary start has no switch, which shows as an empty name.
    EXPECT_TRUE(Entry::switchOf(Run::app).isEmpty());
}
