#include "core/voice/speech_input.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SpeechInput, ARestartIsAMuchShorterTextThatStartsAnotherWay)
{
    const struct
    {
        const char *name;
        QString old;
        QString now;
        bool restarted;
    } cases[] = {
        {"a new sentence after a pause", u"오늘 오후 6시 40분에 회의"_s, u"10분 전에"_s, true},
        {"a longer memo, then one word", u"회의자료 준비 메모"_s, u"내일"_s, true},
        {"the result goes on", u"오늘 오후 6시"_s, u"오늘 오후 6시 40분에"_s, false},
        {"the beginning corrected, not short enough", u"오늘 오후 여섯 시"_s, u"오늘 오후 6시"_s, false},
        {"an old text of three characters", u"회의록"_s, u"네"_s, false},
        {"an empty new text", u"회의자료 준비"_s, u""_s, false},
        {"a blank new text", u"회의자료 준비"_s, u" \t "_s, false},
        {"the new text is a prefix of the old", u"회의자료 준비"_s, u"회의"_s, false},
        {"the same first word", u"회의 자료 준비하기"_s, u"회의 끝"_s, false},
        {"blanks around count for nothing", u"  회의자료 준비 메모\t"_s, u" 내일 "_s, true},
        {"two accented letters are two characters, not four", u"e\u0301e\u0301"_s, u"x"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpeechInput::looksRestarted(c.old, c.now), c.restarted);
    }
}
