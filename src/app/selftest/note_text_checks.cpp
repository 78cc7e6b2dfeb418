/*
 * Checks how a note's text is read for tags, links, headings and checklist items, and how the
 * speech input tells a new sentence from a corrected one. Each check compares a fixed Korean text
 * with its expected reading.
 */
#include "app/selftest/logic_checks.h"
#include "core/notes/note_text.h"
#include "core/voice/speech_input.h"

using namespace Qt::StringLiterals;

namespace LogicChecks {

void noteText(LogicSelfTest::Run &run)
{
    // Holds near misses on purpose: heading marks and "#1" must not be taken for tags.
    const QString text = QStringList{
        u"# 펀드 권유자"_s,
        u"일정 : 개인금융부 미팅 후 정리 #개인금융부 #회의"_s,
        u"## 체크"_s,
        u"- [ ] [[주담대 심사 체크리스트]]"_s,
        u"- [x] 투자권유대행인 등록 요건 확인"_s,
        u"## 참고"_s,
        u"[[개인금융부 미팅]] ↗ 이슈 #1"_s,
    }.join(u'\n');

    const QStringList tags = NoteText::tags(text);
    run.check(
        tags == QStringList{u"개인금융부"_s, u"회의"_s}, u"태그 (헤딩·#숫자 제외): "_s + Printed::of(tags));
    run.check(
        NoteText::links(text) == QStringList{u"주담대 심사 체크리스트"_s, u"개인금융부 미팅"_s}, u"링크"_s);

    QStringList headingTitles;
    for (const NoteText::Heading &h : NoteText::headings(text))
        headingTitles << h.title;
    run.check(headingTitles == QStringList{u"펀드 권유자"_s, u"체크"_s, u"참고"_s}, u"개요"_s);

    const QList<NoteText::ChecklistItem> items = NoteText::checklist(text);
    run.check(items.size() == 2 && items.at(1).done, u"체크리스트"_s);
    run.check(!items.isEmpty() && NoteText::linkedTitle(items.first().text) == u"주담대 심사 체크리스트"_s,
        u"체크 항목 = 할 일 링크"_s);
    bool ticked = false;
    if (!items.isEmpty()) {
        // Ticks the item by the line number the first reading gave, then reads the new text again,
        // so reading and editing must agree on line numbers.
        const QList<NoteText::ChecklistItem> after
            = NoteText::checklist(NoteText::settingChecklist(text, items.first().line, true));
        ticked = !after.isEmpty() && after.first().done;
    }
    run.check(ticked, u"체크 토글"_s);
    run.check(NoteText::excerpt(u"## 체크\n- [ ] 항목"_s) == u"체크", u"발췌"_s);
}
void speechRestart(LogicSelfTest::Run &run)
{
    run.check(SpeechInput::looksRestarted(u"오늘 오후 6시 40분에 회의"_s, u"10분 전에"_s),
        u"멈춘 뒤 새 문장 감지"_s);
    run.check(!SpeechInput::looksRestarted(u"오늘 오후 6시"_s, u"오늘 오후 6시 40분에"_s),
        u"이어지는 결과는 그대로"_s);
    // "여섯 시" and "6시" differ in spelling, yet the shared beginning marks a correction.
    run.check(!SpeechInput::looksRestarted(u"오늘 오후 여섯 시"_s, u"오늘 오후 6시"_s),
        u"앞부분 고침은 새 문장 아님"_s);
}

} // namespace LogicChecks
