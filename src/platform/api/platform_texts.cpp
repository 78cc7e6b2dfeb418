/*
 * Returns fixed Korean interface strings with no state and no lookup of other languages. The one
 * composed text is the error for a new event without a calendar, which takes the name of the
 * settings section from calendarAccessPlace(), so a change there shows up in both.
 */
#include "platform/api/platform_texts.h"

using namespace Qt::StringLiterals;

namespace PlatformTexts {

QString versionPlatforms()
{
    return u" · Linux / iPadOS / iOS"_s;
}

QString appearanceHelp()
{
    return u"데스크톱 설정을 따르거나 직접 고릅니다"_s;
}

QString trayWindowHelp()
{
    return u"트레이 아이콘을 보여 주는 데스크톱에서만 보입니다"_s;
}

QString signUpHelp()
{
    return u"아이디·이름·비밀번호로 계정을 만들면 바로 무료로 동기화됩니다. 같은 아이디로 로그인한 "
           u"iPhone·iPad·Linux·Android·Windows의 할 일·노트(손글씨 포함)·식단·집중 기록이 자동으로 "
           u"합쳐집니다. 식사 사진 AI 분석은 관리자가 가입한 아이디·이름을 확인한 뒤 열어 드립니다."_s;
}

QString calendarAccountsHelp()
{
    return u"Outlook·Google 등은 캘린더 동기화 프로그램으로 캘린더 폴더에 연결합니다"_s;
}

QString noWritableCalendar()
{
    return u"쓸 수 있는 캘린더가 없습니다. 캘린더 폴더에 쓸 수 있는지 확인해 주세요"_s;
}

QString localCalendarSuffix()
{
    // The leading space and dash belong to the text, so it joins straight onto a calendar's name.
    return u" — 이 기기에만 저장되어 다른 기기·캘린더 계정에 안 보입니다. 다른 기기에서도 보려면 캘린더 "
           u"동기화 프로그램으로 캘린더 폴더를 연결해 주세요"_s;
}

QString noCalendarForEvent()
{
    // The particle "에서" attaches directly to the place, so calendarAccessPlace() must end in a
    // noun without punctuation.
    return u"일정을 넣을 캘린더가 없어요. "_s + calendarAccessPlace()
        + u"에서 캘린더 폴더를 확인해 주세요."_s;
}

QString readOnlyCalendar()
{
    return u"이 캘린더에는 일정을 넣을 수 없어요(읽기 전용). CALENDAR 칸에서 다른 캘린더를 골라 주세요."_s;
}

QString thinPenCheck()
{
    return u"리눅스 가는 펜: 배율로 줄이기"_s;
}

QString calendarAccessPlace()
{
    return u"설정 › 캘린더 계정"_s;
}

QString microphoneAccessPlace()
{
    return u"데스크톱 설정 › 개인정보 › 마이크"_s;
}

QString soundInputPlace()
{
    return u"데스크톱 설정 › 사운드 › 입력"_s;
}

} // namespace PlatformTexts
