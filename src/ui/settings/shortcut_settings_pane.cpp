/*
 * Builds a read-only list of key hints: the constructor turns each line it is given into a row
 * with the keys in muted monospace type, and standardLines() supplies the default lines, taking
 * its key texts from the Shortcuts table except for the space key, whose sign is written out.
 */
#include "ui/settings/shortcut_settings_pane.h"

#include "ui/design/design_font.h"
#include "ui/design/tone_label.h"
#include "ui/settings/setting_blocks.h"
#include "ui/state/shortcuts.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ShortcutSettingsPane::ShortcutSettingsPane(const QList<ShortcutLine> &lines, QWidget *parent)
    : QWidget(parent)
{
    auto *group = new SettingGroup(u"Shortcuts"_s);
    for (const ShortcutLine &line : lines) {
        auto *keys = new ToneLabel(DesignFont::mono(12), ToneLabel::Tone::muted);
        keys->setText(line.keys);
        group->add(new SettingRow(line.description, {}, keys));
    }
    // Adding the group to this layout makes the pane its parent, so the pane deletes it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
}

QList<ShortcutLine> ShortcutSettingsPane::standardLines()
{
    using Shortcuts::hint;
    // The list names the first four tabs only, although the diet tab has the fifth digit.
    return {
        {hint(Shortcuts::tab(MainTab::calendar)) + u" – "_s + hint(Shortcuts::tab(MainTab::focus)),
            u"캘린더 · 할 일 · 노트 · 집중"_s},
        {hint(Shortcuts::palette()), u"검색 또는 명령"_s},
        {hint(Shortcuts::newTask()), u"새 할 일"_s},
        {hint(Shortcuts::newNote()), u"새 노트"_s},
        {hint(Shortcuts::newEvent()), u"새 일정"_s},
        {hint(Shortcuts::previous()) + u"  "_s + hint(Shortcuts::next()), u"이전 / 다음 (일·주·월)"_s},
        {hint(Shortcuts::today()), u"오늘로 이동"_s},
        {u"␣"_s, u"집중 시작 / 일시정지 (집중 탭)"_s},
        {hint(Shortcuts::deleteShown()), u"선택한 할 일 삭제"_s},
        {hint(Shortcuts::settings()), u"설정"_s},
    };
}
