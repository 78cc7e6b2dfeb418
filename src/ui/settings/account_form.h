#pragma once

#include "ui/settings/account_session.h"

#include <QString>
#include <optional>

// The rules of the account page's forms, apart from any widget.
namespace AccountForm {

// Passwords need at least this many characters as the user sees them.
inline constexpr int minimumPasswordLength = 8;
// Sign-up IDs need at least this many characters before the check may run.
inline constexpr int minimumIDLength = 3;

// The ID without spaces and tabs at either end, in lower case (line breaks stay).
QString normalizedID(const QString &typed);
// User-perceived characters: eight Korean syllables are eight.
int characterCount(const QString &text);

struct SignInState
{
    bool signUp = false;
    QString loginID{};
    QString name{};
    QString password{};
    QString confirm{};
    bool isWorking = false;
    std::optional<AccountSession::IDAnswer> idCheck{};
};

// The last check answered for the ID now typed, and it is free.
bool idConfirmed(const SignInState &state);
// Whether the check's message belongs to the ID now typed.
bool showsIDCheck(const SignInState &state);
bool canCheckID(const SignInState &state, bool isChecking);
bool canSubmit(const SignInState &state);

struct PasswordState
{
    bool requireCurrent = true;
    QString current{};
    QString replacement{};
    QString confirm{};
    bool isWorking = false;
};

bool canChangePassword(const PasswordState &state);

// The first-login notice and the login introduction, naming the invited accounts' initial
// password only when the setting gives one.
QString firstLoginNotice(const QString &initialPassword);
QString loginIntroduction(const QString &initialPassword);

} // namespace AccountForm
