/*
 * Maps the settings sections to their stored names and their titles, picks the section a screen
 * starts on and composes the version line. The functions keep no state; fromRawValue() inverts
 * rawValue() by searching, so the two cannot drift apart.
 */
#include "ui/settings/settings_section.h"

#include "platform/api/platform_texts.h"

using namespace Qt::StringLiterals;

namespace SettingsSections {

QString rawValue(SettingsSection section)
{
    switch (section) {
    case SettingsSection::general:
        return u"general"_s;
    case SettingsSection::calendars:
        return u"calendars"_s;
    case SettingsSection::tasks:
        return u"tasks"_s;
    case SettingsSection::notes:
        return u"notes"_s;
    case SettingsSection::focus:
        return u"focus"_s;
    case SettingsSection::notifications:
        return u"notifications"_s;
    case SettingsSection::shortcuts:
        return u"shortcuts"_s;
    case SettingsSection::sync:
        return u"sync"_s;
    }
    // Reached only by a value that no case names; the result is then an empty string.
    return {};
}

// The match is exact and case-sensitive: "notes" gives the notes section, "Notes" gives nullopt.
std::optional<SettingsSection> fromRawValue(const QString &raw)
{
    for (const SettingsSection section : all) {
        if (rawValue(section) == raw)
            return section;
    }
    return std::nullopt;
}

QString title(SettingsSection section)
{
    switch (section) {
    case SettingsSection::general:
        return u"일반"_s;
    case SettingsSection::calendars:
        return u"캘린더 계정"_s;
    case SettingsSection::tasks:
        return u"할 일"_s;
    case SettingsSection::notes:
        return u"노트"_s;
    case SettingsSection::focus:
        return u"집중"_s;
    case SettingsSection::notifications:
        return u"알림"_s;
    case SettingsSection::shortcuts:
        return u"단축키"_s;
    case SettingsSection::sync:
        return u"동기화"_s;
    }
    return {};
}

SettingsSection initial(bool showsClose, bool signedIn)
{
    // Only the sheet, which has a close button, starts on sync, and only while signed out.
    return showsClose && !signedIn ? SettingsSection::sync : SettingsSection::general;
}

QString versionLine(const QString &shortVersion, const QString &build)
{
    // An empty part shows as a question mark: version "1.2" without a build begins "v1.2 (?)".
    const auto part = [](const QString &text) { return text.isEmpty() ? u"?"_s : text; };
    return u"v"_s + part(shortVersion) + u" ("_s + part(build) + u")"_s + PlatformTexts::versionPlatforms();
}

} // namespace SettingsSections
