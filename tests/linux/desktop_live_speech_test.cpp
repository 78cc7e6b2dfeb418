#include "linux/desktop_live_speech.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// speech-dispatcher's client library keeps a message it formats when it cannot reach the service
// (tests/sanitize/lsan.supp names it). The C library that formats it has no frame pointers, so the
// leak checker's quick unwinding stops there and never reaches the library to be named; this
// program, the one that starts the engine, unwinds from its call tables instead.
extern "C" const char *__lsan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

namespace {

using Choice = DesktopLiveSpeech::Choice;
using Offer = DesktopLiveSpeech::Offer;
using Voice = DesktopLiveSpeech::Voice;

const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
const QLocale english(QLocale::English, QLocale::UnitedStates);

} // namespace

TEST(DesktopLiveSpeech, ChoosesSpeechDispatchersKoreanVoiceOrNone)
{
    const struct
    {
        const char *name;
        QStringList engines;
        // What speech-dispatcher's engine offers once started; none when it cannot start.
        std::optional<Offer> offer;
        std::optional<Choice> choice;
    } cases[] = {
        {"the desktop's own voice speaks Korean", {u"flite"_s, u"speechd"_s},
            Offer{{u"Yumi"_s, korean}, {{u"Minjun"_s, korean}, {u"Yumi"_s, korean}}},
            Choice{u"speechd"_s, u"Yumi"_s}},
        {"the desktop's voice is English: its first Korean voice", {u"speechd"_s},
            Offer{{u"Alan"_s, english}, {{u"Minjun"_s, korean}, {u"Yumi"_s, korean}}},
            Choice{u"speechd"_s, u"Minjun"_s}},
        {"a Korean voice without a region", {u"speechd"_s},
            Offer{{u"default"_s, english}, {{u"korean"_s, QLocale(u"ko"_s)}}},
            Choice{u"speechd"_s, u"korean"_s}},
        {"no Korean voice", {u"speechd"_s}, Offer{{u"Alan"_s, english}, {}}, std::nullopt},
        {"speech-dispatcher is not running", {u"speechd"_s}, std::nullopt, std::nullopt},
        {"no speech-dispatcher engine", {u"flite"_s}, Offer{{u"Yumi"_s, korean}, {}}, std::nullopt},
        {"no engine at all", {}, Offer{{u"Yumi"_s, korean}, {}}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        const std::optional<Choice> choice = DesktopLiveSpeech::choose(c.engines, [&](const QString &engine) {
            asked.append(engine);
            return c.offer;
        });
        EXPECT_EQ(choice, c.choice);
        EXPECT_TRUE(asked.isEmpty() || asked == QStringList{u"speechd"_s})
            << "only speech-dispatcher is started";
    }
}

// The engine starts on a thread of its own at the first need; once it has, a sentence is said
// exactly when a Korean voice is named, and the speech goes with its thread.
TEST(DesktopLiveSpeech, SpeaksOnceItsEngineHasStartedAsItsVoiceSays)
{
    DesktopLiveSpeech speech;
    const QString voice = speech.voiceName();
    EXPECT_TRUE(voice.isEmpty() || voice.startsWith(DesktopLiveSpeech::engineName + u' '));
    EXPECT_EQ(speech.say(u"안녕하세요"_s), !voice.isEmpty());
    speech.stop();
}
