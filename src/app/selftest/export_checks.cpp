#include "app/selftest/logic_checks.h"
#include "core/store/dates.h"
#include "core/transfer/note_export.h"

using namespace Qt::StringLiterals;

namespace LogicChecks {

void exportFormats(LogicSelfTest::Run &run)
{
    run.check(NoteExport::baseName(u"a/b: c?"_s, run.today, false) == u"a-b- c-"_s, u"파일 이름 정리"_s);
    run.check(NoteExport::baseName(u"아무거나"_s, run.today, true) == u"2026-10-16"_s, u"데일리 파일 이름"_s);
    run.check(NoteExport::baseName(u" "_s, run.today, false) == u"노트 2026-10-16"_s,
        u"제목 없는 노트 파일 이름"_s);

    QSet<QString> used;
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names.append(NoteExport::unique(u"메모"_s, used));
    run.check(
        names == QStringList{u"메모"_s, u"메모 2"_s, u"메모 3"_s}, u"같은 이름 "_s + Printed::of(names));

    const QString document = NoteExport::markdownDocument(
        u"제주 \"여행\""_s, u"일정 #여행 #가족\n본문"_s, run.today, true, u"../손글씨/제주.png"_s);
    run.check(document.startsWith(u"---\ntitle: \"제주 \\\"여행\\\"\"\ndate: 2026-10-16\npinned: true\n"
                                  "tags: [여행, 가족]\nhandwriting: \"../손글씨/제주.png\"\n---\n\n"
                                  "# 제주 \"여행\"\n\n일정"_s),
        u"노트 .md 머리말"_s);

    NoteExport::TaskLine booking;
    booking.title = u"숙소 예약"_s;
    booking.due = Dates::at(run.today, 14, 0);
    booking.hasTime = true;
    booking.priority = 3;
    booking.note = u"조식\n바다"_s;
    booking.subtasks = {{u"비교"_s, true}};
    booking.project = u"가족 여행"_s;
    NoteExport::TaskLine water;
    water.title = u"물"_s;
    water.done = true;
    water.due = run.today;
    water.repeatLabel = u"매일"_s;
    const QString tasks = NoteExport::tasksMarkdown({booking, water}, {u"가족 여행"_s});
    run.check(tasks
            == u"# 할 일\n\n## 가족 여행\n\n- [ ] 숙소 예약 (마감 2026-10-16 14:00, P1)\n  - [x] 비교\n"
               "    > 조식\n    > 바다\n\n## 수신함\n\n- [x] 물 (마감 2026-10-16, 매일)\n"_s,
        u"할 일.md\n"_s + tasks);
}

} // namespace LogicChecks
