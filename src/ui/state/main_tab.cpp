/*
 * Gives each tab its raw text, shown label and shortcut digit; only the raw text is read back, by
 * comparing it with rawValue() of each tab.
 */
#include "ui/state/main_tab.h"

using namespace Qt::StringLiterals;

namespace MainTabs {

QString rawValue(MainTab tab)
{
    switch (tab) {
    case MainTab::calendar:
        return u"calendar"_s;
    case MainTab::tasks:
        return u"tasks"_s;
    case MainTab::notes:
        return u"notes"_s;
    case MainTab::focus:
        return u"focus"_s;
    case MainTab::diet:
        return u"diet"_s;
    }
    return {};
}

// The match is case-sensitive, so "Tasks" gives nothing.
std::optional<MainTab> fromRawValue(const QString &raw)
{
    for (MainTab tab : all) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

QString label(MainTab tab)
{
    switch (tab) {
    case MainTab::calendar:
        return u"캘린더"_s;
    case MainTab::tasks:
        return u"할 일"_s;
    case MainTab::notes:
        return u"노트"_s;
    case MainTab::focus:
        return u"집중"_s;
    case MainTab::diet:
        return u"식단"_s;
    }
    return {};
}

// Counts on the enum's values running from 0 in the order of `all`: calendar gives 1, diet 5.
int shortcut(MainTab tab)
{
    return static_cast<int>(tab) + 1;
}

} // namespace MainTabs
