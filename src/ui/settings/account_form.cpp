/*
 * Decides what the account forms accept and words their notices, from a state struct or string
 * alone, keeping nothing between calls. The ID rules share one normal form, so the check, its
 * message and the sign-up gate compare the same string, and lengths are counted in graphemes, not
 * QString units.
 */
#include "ui/settings/account_form.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace AccountForm {

QString normalizedID(const QString &typed)
{
    // Both ends move inward before one copy: for " Abc\t" start stops at 1 and end at 4, so mid(1,
    // 3) gives "Abc", then "abc". With blanks alone start meets end and the result is empty.
    qsizetype start = 0;
    qsizetype end = typed.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(typed.at(start)))
        ++start;
    while (end > start && blank(typed.at(end - 1)))
        --end;
    return typed.mid(start, end - start).toLower();
}

int characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // toNextBoundary() gives -1 past the last boundary, so empty text counts 0.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool showsIDCheck(const SignInState &state)
{
    return state.idCheck && state.idCheck->id == normalizedID(state.loginID);
}

bool idConfirmed(const SignInState &state)
{
    return showsIDCheck(state) && state.idCheck->available;
}

bool canCheckID(const SignInState &state, bool isChecking)
{
    return !isChecking && characterCount(normalizedID(state.loginID)) >= minimumIDLength;
}

bool canSubmit(const SignInState &state)
{
    if (state.isWorking || state.loginID.isEmpty() || state.password.isEmpty())
        return false;
    if (!state.signUp)
        return true;
    if (!idConfirmed(state) || state.name.trimmed().isEmpty())
        return false;
    if (characterCount(state.password) < minimumPasswordLength)
        return false;
    // Differing passwords still pass here, so that the caller can report the mismatch instead of
    // leaving a dead button.
    return !state.confirm.isEmpty();
}

bool canChangePassword(const PasswordState &state)
{
    if (state.isWorking || characterCount(state.replacement) < minimumPasswordLength)
        return false;
    if (state.replacement != state.confirm)
        return false;
    return !state.requireCurrent || !state.current.isEmpty();
}

QString firstLoginNotice(const QString &initialPassword)
{
    const QString password
        = initialPassword.isEmpty() ? u"초기 비밀번호"_s : u"초기 비밀번호("_s + initialPassword + u')';
    return u"처음 로그인하셨습니다. "_s + password
        + u" 대신 사용할 새 비밀번호를 정하면 동기화가 시작됩니다."_s;
}

QString loginIntroduction(const QString &initialPassword)
{
    const QString invited = initialPassword.isEmpty()
        ? u"관리자가 등록해 준 아이디는 처음에 초기 비밀번호로 들어와 새 비밀번호를 정합니다."_s
        : u"관리자가 등록해 준 아이디는 처음에 비밀번호 "_s + initialPassword
            + u"로 들어와 새 비밀번호를 정합니다."_s;
    return u"가입한 아이디로 로그인하세요. "_s + invited
        + u" 로그인하면 이 기기의 할 일·노트(손글씨 포함)·집중 기록이 내 계정에 올라가고, 같은 아이디로 "
          u"로그인한 다른 기기와 "
          u"합쳐집니다."_s;
}

} // namespace AccountForm
