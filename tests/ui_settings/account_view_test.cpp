/*
 * Drives the account settings UI without a server: form rules are called directly, and a whole
 * view is operated with clicks and keys. A scripted session stands in for the sync engine. A press
 * in the view reaches it as a recorded call and parks a completion callback; the test then changes
 * the session's state and runs the callback, as a finished request would. Where a request changes
 * the account, the state has to be set before the callback is answered, since the page shown
 * follows the session. The recorded strings are compared literally, so their spacing is part of
 * what is checked.
 */
#include "core/store/defaults.h"
#include "ui/design/link_button.h"
#include "ui/design/mono_button.h"
#include "ui/settings/account_form.h"
#include "ui/settings/account_view.h"
#include "ui/settings/setting_blocks.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An engine that answers when the test says so and records what it was asked.
class ScriptedSession : public AccountSession
{
public:
    std::optional<Account> account() const override { return m_account; }
    std::optional<Account> pendingLogin() const override { return m_pending; }
    Phase phase() const override { return m_phase; }
    QString phaseMessage() const override { return m_message; }
    std::optional<QDateTime> lastSyncDate() const override { return m_last; }

    // Joins the arguments with single spaces and escapes nothing. Blanks inside an argument
    // therefore show up in the record, and an empty name leaves a trailing space: " Kim ", "pw",
    // login and no name give "signIn  Kim  pw login ".
    void signIn(const QString &email, const QString &password, bool createAccount, const QString &name,
        QObject *, Done done) override
    {
        calls << u"signIn %1 %2 %3 %4"_s.arg(email, password, createAccount ? u"create"_s : u"login"_s, name);
        // The request stays open until answer() runs this, which lets a test look at the view
        // while it is waiting.
        m_done = std::move(done);
    }
    void checkID(const QString &id, QObject *, std::function<void(const IDAnswer &)> done) override
    {
        calls << u"checkID "_s + id;
        m_idDone = std::move(done);
    }
    void setName(const QString &name, QObject *, Done done) override
    {
        calls << u"setName "_s + name;
        m_done = std::move(done);
    }
    void changePassword(const QString &current, const QString &replacement, QObject *, Done done) override
    {
        calls << u"changePassword %1 %2"_s.arg(current, replacement);
        m_done = std::move(done);
    }
    void deleteAccount(const QString &password, QObject *, Done done) override
    {
        calls << u"deleteAccount "_s + password;
        m_done = std::move(done);
    }
    // Completes at once, without a callback: changed() is emitted before this returns, so a click
    // on the sign-out button has already switched the page when the click call comes back.
    void signOut() override
    {
        calls << u"signOut"_s;
        set(std::nullopt, std::nullopt);
    }
    // Keeps the signed-in account, if there is one, and drops just the pending login.
    void cancelPendingLogin() override
    {
        calls << u"cancelPendingLogin"_s;
        set(m_account, std::nullopt);
    }
    void syncNow() override { calls << u"syncNow"_s; }

    // Both values are assigned before the signal, so a listener that reads account() and
    // pendingLogin() from its slot sees the new pair and not half of the change.
    void set(std::optional<Account> account, std::optional<Account> pending)
    {
        m_account = std::move(account);
        m_pending = std::move(pending);
        Q_EMIT changed();
    }
    // Leaving out the message clears the previous one, so a text from a failed phase does not
    // linger into the next phase.
    void setPhase(Phase phase, const QString &message = {})
    {
        m_phase = phase;
        m_message = message;
        Q_EMIT changed();
    }
    // Answers the last operation.
    void answer(const std::optional<QString> &failure = std::nullopt)
    {
        // ASSERT leaves this helper but not the calling test, which goes on and is marked as
        // failed. It also needs a function returning void.
        ASSERT_TRUE(m_done);
        // The slot is emptied before the callback runs. A callback that starts another request can
        // then store its own continuation without it being wiped afterwards, and a second answer()
        // without a new request fails the assertion above.
        auto done = std::exchange(m_done, nullptr);
        done(failure);
    }
    void answerID(const IDAnswer &answer)
    {
        ASSERT_TRUE(m_idDone);
        auto done = std::exchange(m_idDone, nullptr);
        done(answer);
    }

    // Requests in the order they arrived. Tests compare last() to see what was sent and the size
    // to see that nothing was; last() needs a list that is not empty.
    QStringList calls;

private:
    std::optional<Account> m_account;
    std::optional<Account> m_pending;
    Phase m_phase = Phase::idle;
    QString m_message;
    // No method here assigns it, so the session reports that it has not synced yet, which the
    // signed-in page test relies on.
    std::optional<QDateTime> m_last;
    // One slot shared by sign-in, renaming, password change and deletion: a second request before
    // answer() replaces the first callback. The ID check has its own slot, so the two kinds can be
    // open side by side.
    Done m_done;
    std::function<void(const IDAnswer &)> m_idDone;
};

class AccountViewTest : public ::testing::Test
{
protected:
    // Replaces the whole content in two steps. A field that held text reports a change to empty
    // first and then the new text, so the view also reacts to the empty state in between.
    void type(QLineEdit *field, const QString &text)
    {
        // As typed: keyClicks cannot type Hangul.
        field->clear();
        field->insert(text);
    }

    // Has to be declared before m_defaults, whose initializer takes the file path from it. Views
    // are locals of the tests and so are destroyed before the settings and session they refer to.
    QTemporaryDir m_dir;
    Defaults m_defaults{m_dir.filePath(u"defaults.json"_s)};
    ScriptedSession m_session;
};

} // namespace

TEST(AccountFormTest, TheIDIsTrimmedOfBlanksAndLowered)
{
    // Spaces and tabs are cut from the ends, but a line break is not: "abc\n" comes back
    // unchanged.
    const struct
    {
        const char16_t *typed;
        const char16_t *normalized;
    } cases[] = {
        {u"  Kim.Min\t", u"kim.min"},
        {u"abc\n", u"abc\n"},
        {u"\t ab ", u"ab"},
        {u"", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AccountForm::normalizedID(QString::fromUtf16(c.typed)), QString::fromUtf16(c.normalized));
    // Length is counted in characters as a reader sees them. Eight Hangul syllables are 8,
    // although they take 24 bytes in UTF-8, and an e followed by a combining accent is 1, although
    // it is two UTF-16 units.
    EXPECT_EQ(AccountForm::characterCount(u"가나다라마바사아"_s), 8);
    EXPECT_EQ(AccountForm::characterCount(u"e\u0301"_s), 1);
}

TEST(AccountFormTest, SubmitRulesFollowTheirOrder)
{
    // A login accepts a password of one character; the minimum of eight is asked for on sign-up.
    AccountForm::SignInState login{.loginID = u"Kim"_s, .password = u"x"_s};
    EXPECT_TRUE(AccountForm::canSubmit(login));
    login.isWorking = true;
    EXPECT_FALSE(AccountForm::canSubmit(login));

    // A sign-up that passes, from which the lines below change one field at a time and put it
    // right again, so each refusal has a single cause. " New " normalizes to "new", the ID the
    // stored answer was given for.
    AccountForm::SignInState signUp{.signUp = true,
        .loginID = u" New "_s,
        .name = u"민"_s,
        .password = u"12345678"_s,
        .confirm = u"other"_s,
        .idCheck = AccountSession::IDAnswer{u"new"_s, true, u"ok"_s}};
    EXPECT_TRUE(AccountForm::canSubmit(signUp)) << "the passwords are compared on submit, not here";
    signUp.password = u"1234567"_s;
    EXPECT_FALSE(AccountForm::canSubmit(signUp));
    signUp.password = u"가나다라마바사아"_s;
    EXPECT_TRUE(AccountForm::canSubmit(signUp));
    // A line break counts as blank in the name, unlike in the ID, where it is kept.
    signUp.name = u" \n"_s;
    EXPECT_FALSE(AccountForm::canSubmit(signUp));
    signUp.name = u"민"_s;
    signUp.loginID = u"news"_s;
    EXPECT_FALSE(AccountForm::canSubmit(signUp)) << "the check was for another ID";
    signUp.loginID = u"NEW"_s;
    EXPECT_TRUE(AccountForm::canSubmit(signUp));
    // An empty confirmation blocks the form, whereas the differing "other" above did not: presence
    // is checked here and equality on submit.
    signUp.confirm.clear();
    EXPECT_FALSE(AccountForm::canSubmit(signUp));

    // " ab\t" is measured after trimming, so it has two characters and is refused, while three are
    // enough. The second argument being true turns down an ID that is otherwise fine.
    EXPECT_FALSE(AccountForm::canCheckID({.loginID = u" ab\t"_s}, false));
    EXPECT_TRUE(AccountForm::canCheckID({.loginID = u"abc"_s}, false));
    EXPECT_FALSE(AccountForm::canCheckID({.loginID = u"abc"_s}, true));

    // The first value says whether the current password is required: with true an empty one is
    // refused, with false it is accepted. Unlike on sign-up, differing new passwords already block
    // here, as the last case shows.
    EXPECT_FALSE(AccountForm::canChangePassword({true, {}, u"12345678"_s, u"12345678"_s, false}));
    EXPECT_TRUE(AccountForm::canChangePassword({true, u"old"_s, u"12345678"_s, u"12345678"_s, false}));
    EXPECT_TRUE(AccountForm::canChangePassword({false, {}, u"12345678"_s, u"12345678"_s, false}));
    EXPECT_FALSE(AccountForm::canChangePassword({false, {}, u"12345678"_s, u"12345679"_s, false}));
}

TEST(AccountFormTest, TheInitialPasswordIsNamedOnlyWhenSet)
{
    EXPECT_EQ(AccountForm::firstLoginNotice({}),
        u"처음 로그인하셨습니다. 초기 비밀번호 대신 사용할 새 비밀번호를 정하면 동기화가 시작됩니다."_s);
    EXPECT_EQ(AccountForm::firstLoginNotice(u"0000"_s),
        u"처음 로그인하셨습니다. 초기 비밀번호(0000) 대신 사용할 새 비밀번호를 정하면 동기화가 시작됩니다."_s);
    // With no initial password the sentence must close up around the missing value; the search for
    // two blanks in a row would find the gap it left.
    EXPECT_TRUE(AccountForm::loginIntroduction({}).contains(u"처음에 초기 비밀번호로 들어와"_s));
    EXPECT_TRUE(AccountForm::loginIntroduction(u"0000"_s).contains(u"처음에 비밀번호 0000로 들어와"_s));
    EXPECT_FALSE(AccountForm::loginIntroduction({}).contains(u"  "_s));
}

TEST_F(AccountViewTest, SignUpChecksTheLoweredIDAndComparesThePasswordsOnSubmit)
{
    AccountView view(m_session, m_defaults);
    QTest::mouseClick(view.signUpMode(), Qt::LeftButton);
    ASSERT_TRUE(view.isSignUp());
    type(view.idField(), u" Ab"_s);
    EXPECT_FALSE(view.checkButton()->isEnabled()) << "two characters once trimmed";
    // The field keeps the blanks and capitals, and the request below carries "minji".
    type(view.idField(), u" MinJi "_s);
    ASSERT_TRUE(view.checkButton()->isEnabled());
    QTest::mouseClick(view.checkButton(), Qt::LeftButton);
    EXPECT_EQ(m_session.calls.last(), u"checkID minji"_s);
    EXPECT_FALSE(view.checkButton()->isEnabled()) << "one check at a time";
    // The answer contains tags on purpose: the text has to come out with them intact, so a
    // server's message is not interpreted as markup.
    m_session.answerID({u"minji"_s, true, u"<b>사용할 수 있는</b> 아이디입니다"_s});
    EXPECT_EQ(view.idCheckText(), u"<b>사용할 수 있는</b> 아이디입니다"_s);
    EXPECT_TRUE(view.checkButton()->isEnabled());

    type(view.nameField(), u" 민지 "_s);
    type(view.passwordField(), u"1234567"_s);
    // One wrong character is enough for the confirmation to count as filled in, so the button's
    // state below depends on the password's length alone.
    type(view.confirmField(), u"x"_s);
    EXPECT_FALSE(view.submitButton()->isEnabled()) << "seven characters";
    type(view.passwordField(), u"12345678"_s);
    EXPECT_TRUE(view.submitButton()->isEnabled());
    QTest::keyClick(view.passwordField(), Qt::Key_Return);
    EXPECT_EQ(m_session.calls.size(), 1) << "Return in the sign-up password does nothing";
    QTest::mouseClick(view.submitButton(), Qt::LeftButton);
    EXPECT_EQ(view.errorText(), u"비밀번호가 서로 다릅니다."_s);
    // Still just the ID check from above; the mismatch was reported without contacting the
    // session.
    EXPECT_EQ(m_session.calls.size(), 1);

    // The availability answer belongs to "minji", so another ID hides it and blocks submitting.
    // Returning to that ID in a different case brings it back without a new check.
    type(view.idField(), u"minjj"_s);
    EXPECT_TRUE(view.idCheckText().isEmpty());
    EXPECT_FALSE(view.submitButton()->isEnabled());
    type(view.idField(), u"MinJi"_s);
    EXPECT_FALSE(view.idCheckText().isEmpty()) << "edited back to the checked ID";

    type(view.confirmField(), u"12345678"_s);
    QTest::keyClick(view.confirmField(), Qt::Key_Return);
    // ID and name are sent normalized, " 민지 " having lost its blanks, and Return in the
    // confirmation field submits like the button.
    EXPECT_EQ(m_session.calls.last(), u"signIn minji 12345678 create 민지"_s);
    EXPECT_TRUE(view.errorText().isEmpty());
    EXPECT_FALSE(view.submitButton()->isEnabled()) << "one request at a time";
    // The account comes first, so the session already reports who is signed in when the success
    // callback runs.
    m_session.set(AccountSession::Account{u"minji"_s, u"민지"_s}, std::nullopt);
    m_session.answer();
    EXPECT_EQ(view.page(), AccountView::Page::signedIn);
    EXPECT_TRUE(view.passwordField()->text().isEmpty());
    EXPECT_TRUE(view.confirmField()->text().isEmpty());
}

TEST_F(AccountViewTest, LoginSendsTheIDAsTypedAndShowsTheServersTextPlainly)
{
    AccountView view(m_session, m_defaults);
    EXPECT_FALSE(view.submitButton()->isEnabled());
    type(view.idField(), u" Kim "_s);
    type(view.passwordField(), u"pw"_s);
    QTest::keyClick(view.passwordField(), Qt::Key_Return);
    // A login does not normalize the ID: the double spaces are the blanks of " Kim " next to the
    // separators, and the one at the end precedes the empty name.
    EXPECT_EQ(m_session.calls.last(), u"signIn  Kim  pw login "_s);
    m_session.answer(u"<i>아이디</i> 또는 비밀번호가 맞지 않습니다."_s);
    EXPECT_EQ(view.errorText(), u"<i>아이디</i> 또는 비밀번호가 맞지 않습니다."_s);
    EXPECT_EQ(view.passwordField()->text(), u"pw"_s) << "a failure keeps the fields";

    QTest::mouseClick(view.signUpMode(), Qt::LeftButton);
    EXPECT_TRUE(view.errorText().isEmpty()) << "switching the mode clears the error";
    EXPECT_EQ(view.idField()->text(), u" Kim "_s);
    QTest::mouseClick(view.loginMode(), Qt::LeftButton);
    // Switching to sign-up and back has cleared the form's own error, which leaves room for the
    // session's message.
    m_session.setPhase(AccountSession::Phase::failed, u"다시 로그인해 주세요"_s);
    EXPECT_EQ(view.errorText(), u"다시 로그인해 주세요"_s) << "the engine's failure while the form has none";
}

TEST_F(AccountViewTest, AFirstLoginReplacesTheInitialPasswordWhichNoFieldKeeps)
{
    m_defaults.set(Settings::syncInitialPassword, u"0000"_s);
    AccountView view(m_session, m_defaults);
    type(view.idField(), u"invited"_s);
    type(view.passwordField(), u"0000"_s);
    QTest::mouseClick(view.submitButton(), Qt::LeftButton);
    // A pending login without an account is what puts the view on the first-login page.
    m_session.set(std::nullopt, AccountSession::Account{u"invited"_s, std::nullopt});
    m_session.answer();
    ASSERT_EQ(view.page(), AccountView::Page::firstLogin);
    EXPECT_TRUE(view.passwordField()->text().isEmpty());
    EXPECT_EQ(view.firstLoginNotice(),
        u"처음 로그인하셨습니다. 초기 비밀번호(0000) 대신 사용할 새 비밀번호를 정하면 동기화가 시작됩니다."_s);

    PasswordChangeSection *form = view.firstLoginPassword();
    // This form does not ask for the current password, yet the request below has to carry it. Here
    // 0000 is both the stored initial password and the one typed at login.
    EXPECT_EQ(form->currentField(), nullptr);
    // Eight syllables, just long enough to be accepted.
    type(form->newField(), u"새비밀번호입니다"_s);
    type(form->confirmField(), u"새비밀번호입니다"_s);
    QTest::mouseClick(form->button(), Qt::LeftButton);
    EXPECT_EQ(m_session.calls.last(), u"changePassword 0000 새비밀번호입니다"_s);
    m_session.set(AccountSession::Account{u"invited"_s, std::nullopt}, std::nullopt);
    m_session.answer();
    EXPECT_EQ(view.page(), AccountView::Page::signedIn);
    EXPECT_TRUE(form->newField()->text().isEmpty());
    EXPECT_TRUE(form->message().isEmpty());
}

TEST_F(AccountViewTest, ThePasswordChangeReportsMismatchAndSuccess)
{
    m_session.set(AccountSession::Account{u"kim"_s, std::nullopt}, std::nullopt);
    AccountView view(m_session, m_defaults);
    PasswordChangeSection *form = view.passwordChange();
    type(form->newField(), u"12345678"_s);
    type(form->confirmField(), u"12345679"_s);
    EXPECT_FALSE(form->button()->isEnabled());
    // Return is handled even while the button is disabled, which is how the user learns why it is.
    QTest::keyClick(form->confirmField(), Qt::Key_Return);
    EXPECT_EQ(form->message(), u"새 비밀번호가 서로 다릅니다."_s);
    type(form->confirmField(), u"12345678"_s);
    EXPECT_FALSE(form->button()->isEnabled()) << "the current password is missing";
    type(form->currentField(), u"old"_s);
    QTest::mouseClick(form->button(), Qt::LeftButton);
    EXPECT_EQ(m_session.calls.last(), u"changePassword old 12345678"_s);
    m_session.answer();
    EXPECT_EQ(form->message(), u"비밀번호를 변경했습니다."_s);
    for (QLineEdit *field : {form->currentField(), form->newField(), form->confirmField()})
        EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(AccountViewTest, DeletionTakesTwoPressesAndEditingThePasswordStartsOver)
{
    m_session.set(AccountSession::Account{u"kim"_s, std::nullopt}, std::nullopt);
    AccountView view(m_session, m_defaults);
    DeleteAccountSection *deletion = view.deletion();
    EXPECT_FALSE(deletion->deleteButton()->isEnabled());
    type(deletion->passwordField(), u"secret"_s);
    QTest::mouseClick(deletion->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(m_session.calls.isEmpty()) << "the first press sends nothing";
    EXPECT_EQ(deletion->deleteButton()->text(), u"삭제 확인 — 되돌릴 수 없음"_s);
    EXPECT_TRUE(deletion->cancelButton()->isVisibleTo(deletion));
    // Appends to the field, giving "secret!", and takes the confirmation back, so two further
    // presses are needed below.
    QTest::keyClicks(deletion->passwordField(), u"!"_s);
    EXPECT_EQ(deletion->deleteButton()->text(), u"계정 삭제"_s);
    QTest::mouseClick(deletion->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(deletion->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(m_session.calls.last(), u"deleteAccount secret!"_s);
    // A refusal also returns the button to its first step.
    m_session.answer(u"비밀번호가 맞지 않습니다."_s);
    EXPECT_EQ(deletion->errorText(), u"비밀번호가 맞지 않습니다."_s);
    EXPECT_EQ(deletion->deleteButton()->text(), u"계정 삭제"_s);

    // Works without retyping because the refusal kept the password. With an empty field the button
    // would be disabled, no request would start and answer() below would find no callback.
    QTest::mouseClick(deletion->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(deletion->deleteButton(), Qt::LeftButton);
    m_session.set(std::nullopt, std::nullopt);
    m_session.answer();
    EXPECT_EQ(view.page(), AccountView::Page::signedOut);
    EXPECT_TRUE(deletion->passwordField()->text().isEmpty());
}

TEST_F(AccountViewTest, TheSignedInPageShowsNameStatusAndSync)
{
    m_session.set(AccountSession::Account{u"kim"_s, std::nullopt}, std::nullopt);
    AccountView view(m_session, m_defaults);
    EXPECT_EQ(view.nameText(), u"없음"_s);
    EXPECT_EQ(view.nameButton()->text(), u"적기"_s);
    EXPECT_EQ(view.lastSyncText(), u"아직 없음"_s);
    EXPECT_EQ(view.status()->text(), u"● 최신 상태"_s);
    // No message is passed, so the status text comes from the phase itself.
    m_session.setPhase(AccountSession::Phase::syncing);
    EXPECT_FALSE(view.syncButton()->isEnabled());
    EXPECT_EQ(view.status()->text(), u"동기화 중입니다…"_s);
    m_session.setPhase(AccountSession::Phase::failed, u"서버 오류 (500)"_s);
    EXPECT_TRUE(view.syncButton()->isEnabled());
    EXPECT_EQ(view.status()->text(), u"✕ 서버 오류 (500)"_s);
    QTest::mouseClick(view.syncButton(), Qt::LeftButton);
    EXPECT_EQ(m_session.calls.last(), u"syncNow"_s);

    QTest::mouseClick(view.nameButton(), Qt::LeftButton);
    // Visibility is asked relative to the view because the view is never shown; isVisible() would
    // be false for all of its children.
    ASSERT_TRUE(view.nameEditor()->isVisibleTo(&view));
    QTest::keyClicks(view.nameEditor(), u"   "_s);
    view.nameEditor()->setFocus();
    const qsizetype before = m_session.calls.size();
    // "저장" of blanks sends nothing.
    for (MonoButton *button : view.findChildren<MonoButton *>()) {
        if (button->text() == u"저장"_s)
            QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(m_session.calls.size(), before);
    // Goes in after the three blanks typed earlier; the name is sent trimmed at both ends.
    view.nameEditor()->insert(u"김민 "_s);
    for (MonoButton *button : view.findChildren<MonoButton *>()) {
        if (button->text() == u"저장"_s)
            QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(m_session.calls.last(), u"setName 김민"_s);
    // The new name reaches the view through the session, and the answer then closes the editor.
    m_session.set(AccountSession::Account{u"kim"_s, u"김민"_s}, std::nullopt);
    m_session.answer();
    EXPECT_FALSE(view.nameEditor()->isVisibleTo(&view));
    EXPECT_EQ(view.nameText(), u"김민"_s);
    EXPECT_EQ(view.nameButton()->text(), u"바꾸기"_s);

    QTest::mouseClick(view.signOutButton(), Qt::LeftButton);
    EXPECT_EQ(view.page(), AccountView::Page::signedOut);
}

TEST_F(AccountViewTest, TheContactGroupShowsOnlyWithAnAddress)
{
    // Text that is blank hides the group, a mail address is shown as a link, and other text still
    // shows the group but without a link.
    const struct
    {
        const char *name;
        QString address;
        int groups; // one on the signed-out page and one on the signed-in page
        bool link;
    } cases[] = {
        {"unset", QString(), 0, false},
        {"blank", u"  "_s, 0, false},
        {"a mail address", u"help@example.com"_s, 2, true},
        {"not a whole mail address", u"help desk"_s, 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_defaults.set(Settings::syncSupportEmail, c.address);
        // Built anew for each case, after the address is stored. The search below covers both
        // pages whichever is current, hence two groups for one address.
        const AccountView view(m_session, m_defaults);
        QList<SettingGroup *> contact;
        for (SettingGroup *group : view.findChildren<SettingGroup *>()) {
            if (group->title() == u"Contact"_s)
                contact << group;
        }
        ASSERT_EQ(contact.size(), c.groups);
        for (SettingGroup *group : contact) {
            const LinkButton *link = group->findChild<LinkButton *>();
            EXPECT_EQ(link != nullptr, c.link);
            if (link) {
                EXPECT_EQ(link->text(), c.address);
            }
        }
    }
}
