/*
 * Builds the account page and keeps it in step with an AccountSession: a signed-out form for login
 * and sign-up, a first-login page that asks for a new password, and a signed-in page. Input is
 * copied into a state struct, judged by the AccountForm rules, and sent to the session; the answer
 * comes back later through a callback that updates flags and refreshes the widgets. The session's
 * changed() signal drives the same refresh, so what is shown is derived again from session and
 * state each time. A busy flag is set before a sign-in, ID check, password change or deletion goes
 * out, and its callback drops it.
 */
#include "ui/settings/account_view.h"

#include "core/store/defaults.h"
#include "core/store/fmt.h"
#include "platform/api/platform_texts.h"
#include "ui/design/design_font.h"
#include "ui/design/link_button.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_field_style.h"
#include "ui/design/tone_label.h"
#include "ui/design/wrapped_text.h"
#include "ui/settings/setting_blocks.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr MonoButtonStyle compact{.filled = false, .mono = false, .compact = true};
constexpr MonoButtonStyle dangerCompact{.filled = false, .mono = false, .compact = true, .danger = true};
constexpr MonoButtonStyle filled{.filled = true, .mono = false, .compact = false};
// Shown before a button's title while its request runs.
const QString workingMark = u"… "_s;

QLineEdit *field(const QString &placeholder, bool secret, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    if (secret) {
        edit->setEchoMode(QLineEdit::Password);
        // Qt passes the request on to the parent widget, so the line edit's own menu does not open
        // over a secret.
        edit->setContextMenuPolicy(Qt::NoContextMenu);
    }
    MonoFieldStyle::apply(edit);
    return edit;
}

WrappedLabel *line(WrappedLabel::Tone tone, QWidget *parent)
{
    auto *label = new WrappedLabel(QString(), parent);
    label->setFont(DesignFont::body(12));
    label->setTone(tone);
    return label;
}

ToneLabel *monoText(QWidget *parent)
{
    return new ToneLabel(DesignFont::mono(12), ToneLabel::Tone::text, parent);
}

// A column of the form's parts, 10 apart and 8 below the group caption.
QVBoxLayout *formColumn(QWidget *host)
{
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(10);
    return column;
}

// Absent and empty text both hide the label, so the layout gives it neither height nor spacing.
// The readers that test isVisibleTo() depend on this to tell a current message from none.
void setLine(WrappedLabel *label, const std::optional<QString> &text)
{
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value() && !text->isEmpty());
}

// The look of the signed-out form's two modes.
constexpr PlateButton::Look modeLook{12, 8, false, true};

} // namespace

// Keeps a reference to the session, which must outlive the label. changed() tells only of later
// changes, so the constructor calls refresh() itself for the first text.
SyncStatusLabel::SyncStatusLabel(AccountSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_label(new WrappedLabel(QString(), this))
{
    m_label->setFont(DesignFont::mono(11));
    m_label->setMaxLines(2);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    setMinimumWidth(180);
    connect(&session, &AccountSession::changed, this, &SyncStatusLabel::refresh);
    refresh();
}

QString SyncStatusLabel::text() const
{
    return m_label->text();
}

void SyncStatusLabel::refresh()
{
    // The phase is looked at before the account: a failed phase shows its message even with nobody
    // signed in, and only idle asks whether there is an account.
    switch (m_session.phase()) {
    case AccountSession::Phase::syncing:
        m_label->setText(u"동기화 중입니다…"_s);
        m_label->setTone(WrappedLabel::Tone::text);
        break;
    case AccountSession::Phase::failed:
        m_label->setText(u"✕ "_s + m_session.phaseMessage());
        m_label->setTone(WrappedLabel::Tone::danger);
        break;
    // signedIn can be declared without braces because this is the last label. A case added below
    // would jump over its initialisation, which C++ rejects.
    case AccountSession::Phase::idle:
        const bool signedIn = m_session.account().has_value();
        m_label->setText(signedIn ? u"● 최신 상태"_s : u"○ 로그인 안 됨"_s);
        m_label->setTone(signedIn ? WrappedLabel::Tone::accent : WrappedLabel::Tone::muted);
        break;
    }
}

// Serves two places. With requireCurrent the user types the current password into a field of its
// own; without it that field is never made, m_current stays unset, and the initial password handed
// over beforehand is sent in its place. The button is filled only in the second use, where it is
// the page's main step.
PasswordChangeSection::PasswordChangeSection(AccountSession &session, bool requireCurrent, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_requireCurrent(requireCurrent)
    , m_new(field(u"새 비밀번호 (8자 이상)"_s, true, this))
    , m_confirm(field(u"새 비밀번호 확인"_s, true, this))
    , m_message(line(WrappedLabel::Tone::danger, this))
    , m_button(new MonoButton(requireCurrent ? u"비밀번호 변경"_s : u"새 비밀번호로 시작"_s,
          MonoButtonStyle{.filled = !requireCurrent, .mono = false, .compact = false}, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *group = new SettingGroup(requireCurrent ? u"Change password"_s : u"Password"_s, this);
    auto *form = new QWidget;
    auto *column = formColumn(form);
    if (requireCurrent) {
        m_current = field(u"현재 비밀번호"_s, true, form);
        column->addWidget(m_current);
        connect(m_current, &QLineEdit::textChanged, this, &PasswordChangeSection::refresh);
    }
    // These widgets were made in the initialiser list, before form existed, with the section as
    // parent. Adding them to form's layout moves them under form.
    column->addWidget(m_new);
    column->addWidget(m_confirm);
    column->addWidget(m_message);
    // Hidden explicitly, so that message() reads as empty until something has been reported.
    m_message->hide();
    column->addWidget(m_button, 0, Qt::AlignLeft);
    if (requireCurrent) {
        auto *note = line(WrappedLabel::Tone::muted, form);
        note->setText(u"변경하면 다른 기기는 로그아웃되므로 새 비밀번호로 다시 로그인해야 합니다."_s);
        column->addWidget(note);
    }
    group->add(form);
    layout->addWidget(group);
    connect(m_new, &QLineEdit::textChanged, this, &PasswordChangeSection::refresh);
    connect(m_confirm, &QLineEdit::textChanged, this, &PasswordChangeSection::refresh);
    // Return reaches submit() even while the button is disabled, so submit() has to test the rules
    // itself and not count on the button's state.
    connect(m_confirm, &QLineEdit::returnPressed, this, &PasswordChangeSection::submit);
    connect(m_button, &QAbstractButton::clicked, this, &PasswordChangeSection::submit);
    refresh();
}

// Forgets the handed-over initial password along with the fields. The message line is left alone,
// and emptying a filled field runs refresh() through textChanged, which disables the button again.
void PasswordChangeSection::clear()
{
    m_initialPassword.clear();
    if (m_current)
        m_current->clear();
    m_new->clear();
    m_confirm->clear();
}

QString PasswordChangeSection::message() const
{
    // isVisibleTo() asks whether the label would show if this section did, so the message can be
    // read while the page or window is still hidden.
    return m_message->isVisibleTo(this) ? m_message->text() : QString();
}

AccountForm::PasswordState PasswordChangeSection::state() const
{
    // Filled by position, so the order must follow the members of PasswordState: two QStrings
    // swapped here would still compile.
    return {m_requireCurrent, m_current ? m_current->text() : QString(), m_new->text(), m_confirm->text(),
        m_isWorking};
}

void PasswordChangeSection::refresh()
{
    // canChangePassword() is false while a request runs, so this one call also locks the button
    // for that time.
    m_button->setEnabled(AccountForm::canChangePassword(state()));
    const QString title = m_requireCurrent ? u"비밀번호 변경"_s : u"새 비밀번호로 시작"_s;
    m_button->setText(m_isWorking ? workingMark + title : title);
}

void PasswordChangeSection::showMessage(const QString &text, bool isError)
{
    m_message->setText(text);
    m_message->setTone(isError ? WrappedLabel::Tone::danger : WrappedLabel::Tone::accent);
    m_message->setVisible(!text.isEmpty());
}

// Sends the change at most once at a time. An unequal pair is reported, whereas a short password
// or an empty current one is refused silently, since the button is disabled for those already.
void PasswordChangeSection::submit()
{
    // Before the button's own rule, so Return in the confirmation reports a mismatch.
    if (m_new->text() != m_confirm->text()) {
        showMessage(u"새 비밀번호가 서로 다릅니다."_s, true);
        return;
    }
    if (!AccountForm::canChangePassword(state()))
        return;
    // Set before the request goes out: from here canChangePassword() refuses, so a second Return
    // or click sends nothing until the answer has come.
    m_isWorking = true;
    showMessage({}, false);
    refresh();
    const QString current = m_requireCurrent ? m_current->text() : m_initialPassword;
    // Passing this as context ties the callback to the section's life, which is what makes the
    // captured pointer valid when the answer arrives from the event loop.
    m_session.changePassword(current, m_new->text(), this, [this](const std::optional<QString> &failure) {
        m_isWorking = false;
        if (failure) {
            showMessage(*failure, true);
        } else {
            // Only success empties the fields. After a failure they stay, as does the initial
            // password, so another press can send the same values again. A first login passes an
            // empty text here, which hides the line.
            clear();
            showMessage(m_requireCurrent ? u"비밀번호를 변경했습니다."_s : QString(), false);
        }
        refresh();
    });
}

// Deletion takes two presses of the same button with a password typed. m_confirming holds the step
// between them, and refresh() turns it into the button's title and the cancel button.
DeleteAccountSection::DeleteAccountSection(AccountSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_password(field(u"비밀번호"_s, true, this))
    , m_error(line(WrappedLabel::Tone::danger, this))
    , m_delete(new MonoButton(u"계정 삭제"_s, dangerCompact, this))
    , m_cancel(new MonoButton(u"취소"_s, compact, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *group = new SettingGroup(u"Delete account"_s, this);
    auto *form = new QWidget;
    auto *column = formColumn(form);
    auto *warning = line(WrappedLabel::Tone::muted, form);
    warning->setText(u"서버에서 계정과 동기화된 모든 데이터(할 일·노트·손글씨·집중 기록)를 지웁니다. 되돌릴 "
                     u"수 없습니다. 이 "
                     u"기기에 저장된 데이터는 그대로 남습니다."_s);
    column->addWidget(warning);
    column->addWidget(m_password);
    column->addWidget(m_error);
    m_error->hide();
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    column->addLayout(buttons);
    group->add(form);
    layout->addWidget(group);
    // An edit takes the confirmation back: the second press must follow a first one made with the
    // same password in the field.
    connect(m_password, &QLineEdit::textChanged, this, [this] {
        m_confirming = false;
        refresh();
    });
    connect(m_delete, &QAbstractButton::clicked, this, &DeleteAccountSection::press);
    // Cancelling returns to the first step and leaves the typed password in place.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        m_confirming = false;
        refresh();
    });
    refresh();
}

QString DeleteAccountSection::errorText() const
{
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

// With "pw" typed, the first press only sets m_confirming, clears an old error and changes the
// title; the second finds it set and sends "pw". An empty field or a running request stops either
// press.
void DeleteAccountSection::press()
{
    if (m_isWorking || m_password->text().isEmpty())
        return;
    if (!m_confirming) {
        m_confirming = true;
        setLine(m_error, std::nullopt);
        refresh();
        return;
    }
    m_isWorking = true;
    refresh();
    m_session.deleteAccount(m_password->text(), this, [this](const std::optional<QString> &failure) {
        m_isWorking = false;
        if (failure) {
            setLine(m_error, *failure);
            // A failed try starts over at the first step, so sending again takes two presses even
            // with the same password.
            m_confirming = false;
        } else {
            m_password->clear();
            m_confirming = false;
        }
        refresh();
    });
}

void DeleteAccountSection::refresh()
{
    const QString title = m_confirming ? u"삭제 확인 — 되돌릴 수 없음"_s : u"계정 삭제"_s;
    m_delete->setText(m_isWorking ? workingMark + title : title);
    m_delete->setEnabled(!m_isWorking && !m_password->text().isEmpty());
    m_cancel->setVisible(m_confirming);
}

// Makes all three pages once and from then on only shows or hides them, so typed text survives a
// change of page. They must exist before the first refresh(), which writes into widgets of the
// signed-out and signed-in pages whichever one is shown.
AccountView::AccountView(AccountSession &session, Defaults &defaults, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_defaults(defaults)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_signedOut = makeSignedOut();
    m_firstLogin = makeFirstLogin();
    m_signedIn = makeSignedIn();
    layout->addWidget(m_signedOut);
    layout->addWidget(m_firstLogin);
    layout->addWidget(m_signedIn);
    connect(&session, &AccountSession::changed, this, &AccountView::refresh);
    refresh();
}

// Called once for each of two pages, because a widget can have only one parent. The address is
// read while the pages are built, so a setting changed later does not alter the group. Callers
// must expect nullptr.
SettingGroup *AccountView::makeContact()
{
    const QString address = m_defaults.value(Settings::syncSupportEmail).trimmed();
    // "Write to us" with nowhere to write to helps no one: without an address there is no group.
    if (address.isEmpty())
        return nullptr;
    auto *group = new SettingGroup(u"Contact"_s);
    // StrictMode makes the URL invalid when it holds a character that should have been escaped,
    // where the tolerant mode would repair it. A "?" in the address would pass but start the query
    // early, so the condition below looks for it separately.
    const QUrl url(
        u"mailto:"_s + address + u"?subject=Brindlewick%20%EB%8F%99%EA%B8%B0%ED%99%94%20%EB%AC%B8%EC%9D%98"_s,
        QUrl::StrictMode);
    QWidget *control = nullptr;
    // Only an address that makes a whole mail link opens the mail program; another shows as text.
    if (url.isValid() && !address.contains(u'?') && !address.contains(u' ')) {
        auto *link = new LinkButton(address);
        // The lambda holds its own copy of url, since the local one is gone by the time of a
        // click.
        connect(link, &QAbstractButton::clicked, this, [url] { QDesktopServices::openUrl(url); });
        control = link;
    } else {
        auto *text = monoText(nullptr);
        text->setText(address);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        control = text;
    }
    group->add(new SettingRow(
        u"동기화 문의"_s, u"비밀번호 초기화, AI 사용 문의 등은 메일로 문의해 주세요"_s, control));
    return group;
}

// One form serves login and sign-up. Every field of both modes is made here, and refreshForm()
// decides which of them show and how they are titled, so a new field needs a line there as well.
QWidget *AccountView::makeSignedOut()
{
    auto *page = new QWidget(this);
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(28);
    m_formGroup = new SettingGroup(u"Sign in"_s);
    auto *form = new QWidget;
    auto *column = formColumn(form);

    auto *modes = new QHBoxLayout;
    modes->setSpacing(6);
    modes->setContentsMargins(0, 0, 0, 4);
    m_loginMode = new PlateButton(u"로그인"_s, modeLook, form);
    m_signUpMode = new PlateButton(u"회원가입"_s, modeLook, form);
    modes->addWidget(m_loginMode);
    modes->addWidget(m_signUpMode);
    modes->addStretch(1);
    column->addLayout(modes);
    connect(m_loginMode, &QAbstractButton::clicked, this, [this] { setSignUp(false); });
    connect(m_signUpMode, &QAbstractButton::clicked, this, [this] { setSignUp(true); });

    m_idRow = new QWidget(form);
    auto *idRow = new QHBoxLayout(m_idRow);
    idRow->setContentsMargins(0, 0, 0, 0);
    idRow->setSpacing(8);
    m_id = field(u"아이디"_s, false, m_idRow);
    // Asks on-screen keyboards not to capitalise or complete an ID. These are hints only:
    // normalizedID() still lowers the case for the check and for sign-up.
    m_id->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_check = new MonoButton(u"중복 확인"_s, compact, m_idRow);
    idRow->addWidget(m_id, 1);
    idRow->addWidget(m_check);
    column->addWidget(m_idRow);
    m_idCheck = line(WrappedLabel::Tone::accent, form);
    column->addWidget(m_idCheck);
    m_name = field(u"이름 (관리자가 계정을 확인할 때 봅니다)"_s, false, form);
    column->addWidget(m_name);
    m_password = field(u"비밀번호"_s, true, form);
    column->addWidget(m_password);
    m_confirm = field(u"비밀번호 확인"_s, true, form);
    column->addWidget(m_confirm);
    m_error = line(WrappedLabel::Tone::danger, form);
    column->addWidget(m_error);
    m_submit = new MonoButton(u"로그인"_s, filled, form);
    column->addWidget(m_submit, 0, Qt::AlignLeft);
    m_intro = line(WrappedLabel::Tone::muted, form);
    column->addSpacing(-4); // 6 below the button
    column->addWidget(m_intro);
    m_formGroup->add(form);
    pageColumn->addWidget(m_formGroup);
    if (SettingGroup *contact = makeContact())
        pageColumn->addWidget(contact);

    // textChanged also fires for changes made in code, so a clear() on a filled field refreshes
    // the form too. refreshForm() must therefore never set the text of these fields.
    for (QLineEdit *edit : {m_id, m_name, m_password, m_confirm})
        connect(edit, &QLineEdit::textChanged, this, &AccountView::refreshForm);
    connect(m_check, &QAbstractButton::clicked, this, &AccountView::checkID);
    connect(m_submit, &QAbstractButton::clicked, this, &AccountView::submit);
    // Return submits from the login password and the sign-up confirmation only.
    connect(m_password, &QLineEdit::returnPressed, this, [this] {
        if (!m_state.signUp)
            submit();
    });
    // Needs no test of the mode, as this field is hidden during login.
    connect(m_confirm, &QLineEdit::returnPressed, this, &AccountView::submit);
    // setChecked() does not emit clicked, so setSignUp() does not run while the page is still
    // being built.
    m_loginMode->setChecked(true);
    return page;
}

// Shown while the session has a pending login. The new password goes through the section made
// without a current-password field, and the password just accepted at login reaches it from
// submit().
QWidget *AccountView::makeFirstLogin()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(28);
    auto *group = new SettingGroup(u"New password"_s);
    m_pendingID = monoText(nullptr);
    group->add(new SettingRow(u"아이디"_s, {}, m_pendingID));
    auto *noticeBox = new QWidget;
    auto *noticeColumn = new QVBoxLayout(noticeBox);
    noticeColumn->setContentsMargins(0, 10, 0, 10);
    m_notice = line(WrappedLabel::Tone::muted, noticeBox);
    noticeColumn->addWidget(m_notice);
    group->add(noticeBox);
    column->addWidget(group);
    m_firstLoginPassword = new PasswordChangeSection(m_session, false, page);
    column->addWidget(m_firstLoginPassword);
    m_cancelFirstLogin = new MonoButton(u"취소"_s, compact, page);
    column->addWidget(m_cancelFirstLogin, 0, Qt::AlignLeft);
    connect(m_cancelFirstLogin, &QAbstractButton::clicked, this, [this] {
        // Cleared first, so neither the half-typed new password nor the initial one is still held
        // when the session drops the login.
        m_firstLoginPassword->clear();
        m_session.cancelPendingLogin();
    });
    return page;
}

// The name row has two faces, chosen by m_editingName: without a value the label and its button
// show, with one the editor and the save button. The handlers here change that value and
// refreshAccount() applies it.
QWidget *AccountView::makeSignedIn()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(28);

    auto *account = new SettingGroup(u"Account"_s);
    m_accountID = monoText(nullptr);
    account->add(new SettingRow(u"아이디"_s, {}, m_accountID));

    auto *nameControl = new QWidget;
    auto *nameRow = new QHBoxLayout(nameControl);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(8);
    m_nameLabel = new ToneLabel(DesignFont::body(12), ToneLabel::Tone::text, nameControl);
    m_nameButton = new MonoButton(u"적기"_s, compact, nameControl);
    m_nameEditor = field(u"이름"_s, false, nameControl);
    m_nameEditor->setMaximumWidth(160);
    m_nameSave = new MonoButton(u"저장"_s, compact, nameControl);
    nameRow->addWidget(m_nameLabel);
    nameRow->addWidget(m_nameButton);
    nameRow->addWidget(m_nameEditor);
    nameRow->addWidget(m_nameSave);
    m_nameRow = new SettingRow(u"이름"_s, {}, nameControl);
    account->add(m_nameRow);
    connect(m_nameButton, &QAbstractButton::clicked, this, [this] {
        const std::optional<AccountSession::Account> current = m_session.account();
        // An account without a name still gives the optional a value, an empty string, and it is
        // having a value that opens the editor.
        m_editingName = current ? current->name.value_or(QString()) : QString();
        m_nameEditor->setText(*m_editingName);
        refreshAccount();
    });
    // textEdited reports the user's typing only, so the setText() above does not come back through
    // here.
    connect(
        m_nameEditor, &QLineEdit::textEdited, this, [this](const QString &text) { m_editingName = text; });
    connect(m_nameSave, &QAbstractButton::clicked, this, [this] {
        // "  Kim " is saved as "Kim". A name of spaces alone sends nothing and leaves the editor
        // open.
        const QString name = m_editingName.value_or(QString()).trimmed();
        if (name.isEmpty())
            return;
        m_session.setName(name, this, [this](const std::optional<QString> &failure) {
            if (failure) {
                // The signed-in page has no error line: the editor stays for another try.
                m_errorText = failure;
                return;
            }
            // Reset before the refresh, which would otherwise find a value and keep the editor
            // open.
            m_editingName.reset();
            refreshAccount();
        });
    });

    m_status = new SyncStatusLabel(m_session);
    account->add(new SettingRow(u"상태"_s, {}, m_status));
    m_lastSync = monoText(nullptr);
    account->add(new SettingRow(u"마지막 동기화"_s, {}, m_lastSync));
    m_syncButton = new MonoButton(u"동기화"_s, compact);
    connect(m_syncButton, &QAbstractButton::clicked, this, [this] { m_session.syncNow(); });
    account->add(new SettingRow(u"지금 동기화"_s,
        u"로컬 저장 2초 뒤, 1분마다, 앱으로 돌아올 때 자동으로 동기화됩니다"_s, m_syncButton));
    column->addWidget(account);

    m_passwordChange = new PasswordChangeSection(m_session, true, page);
    column->addWidget(m_passwordChange);

    auto *signOut = new SettingGroup(u"Sign out"_s);
    m_signOut = new MonoButton(u"로그아웃"_s, dangerCompact);
    connect(m_signOut, &QAbstractButton::clicked, this, [this] { m_session.signOut(); });
    signOut->add(new SettingRow(
        u"로그아웃"_s, u"로그아웃해도 이 기기에 저장된 데이터는 그대로 남습니다"_s, m_signOut));
    column->addWidget(signOut);
    m_deletion = new DeleteAccountSection(m_session, page);
    column->addWidget(m_deletion);
    if (SettingGroup *contact = makeContact())
        column->addWidget(contact);
    return page;
}

// Switching modes drops what belongs to the old one: the error, the confirmation and the ID
// answer, so a return to sign-up needs a new check. The ID, name and password typed so far stay.
void AccountView::setSignUp(bool signUp)
{
    if (signUp != m_state.signUp) {
        m_state.signUp = signUp;
        m_errorText.reset();
        m_confirm->clear();
        m_state.idCheck.reset();
    }
    // Runs even when the mode did not change, so that both buttons take their checked state from
    // m_state, whatever the click did to it.
    refreshForm();
}

// Copies the fields into m_state, which the form rules read. The mode, the busy flag and the ID
// answer have no field and are left as they are.
void AccountView::readFields()
{
    m_state.loginID = m_id->text();
    m_state.name = m_name->text();
    m_state.password = m_password->text();
    m_state.confirm = m_confirm->text();
}

// Asks the session whether the normalised ID is free. The answer carries the ID it was given for,
// so one that comes late does no harm: if "abc" was asked and the field now says "abcd",
// showsIDCheck() finds them different, no message shows and sign-up stays closed.
void AccountView::checkID()
{
    readFields();
    if (!AccountForm::canCheckID(m_state, m_isChecking))
        return;
    const QString id = AccountForm::normalizedID(m_state.loginID);
    m_isChecking = true;
    // Shows the busy mark and disables the button while m_isChecking holds.
    refreshForm();
    m_session.checkID(id, this, [this](const AccountSession::IDAnswer &answer) {
        m_state.idCheck = answer;
        m_isChecking = false;
        refreshForm();
    });
}

// Reached from the button and from Return alike, so it reads the fields and applies canSubmit()
// again. Unequal passwords are caught after that rule, which lets them through on purpose, and are
// reported without a request.
void AccountView::submit()
{
    readFields();
    if (!AccountForm::canSubmit(m_state))
        return;
    if (m_state.signUp && m_state.password != m_state.confirm) {
        m_errorText = u"비밀번호가 서로 다릅니다."_s;
        refreshForm();
        return;
    }
    // From here canSubmit() is false, so neither Return nor the button can send a second request
    // before the answer.
    m_state.isWorking = true;
    m_errorText.reset();
    refreshForm();
    // Sign-up sends the very form of the ID that was checked as free. A login sends it as typed,
    // spaces and capitals included.
    const QString id = m_state.signUp ? AccountForm::normalizedID(m_state.loginID) : m_state.loginID;
    // Copied for the callback, because the field and m_state.password may have changed by the time
    // the answer comes.
    const QString password = m_state.password;
    m_session.signIn(id, password, m_state.signUp, m_state.name.trimmed(), this,
        [this, password](const std::optional<QString> &failure) {
            // Dropped first, since the clear() calls below refresh the form through textChanged
            // and should find it idle.
            m_state.isWorking = false;
            if (failure) {
                m_errorText = failure;
            } else {
                // A first login still needs the accepted password; no field keeps it.
                if (m_session.pendingLogin())
                    m_firstLoginPassword->setInitialPassword(password);
                m_password->clear();
                m_confirm->clear();
            }
            // A full refresh, not just the form's: a login that succeeded may call for another
            // page. After a failure the fields keep their text for another try.
            refresh();
        });
}

QString AccountView::idCheckText() const
{
    // Gives the line only while it would show with the page, so an answer hidden because the ID
    // was edited reads as empty.
    return m_idCheck->isVisibleTo(this) ? m_idCheck->text() : QString();
}

QString AccountView::errorText() const
{
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

QString AccountView::introduction() const
{
    return m_intro->text();
}

// refresh() writes this label only during a pending login, so afterwards it still holds the last
// notice.
QString AccountView::firstLoginNotice() const
{
    return m_notice->text();
}

QString AccountView::nameText() const
{
    return m_nameLabel->text();
}

QString AccountView::lastSyncText() const
{
    return m_lastSync->text();
}

// Picks the page from the session alone. An account wins over a pending login, and with neither
// the signed-out form shows.
void AccountView::refresh()
{
    const bool signedIn = m_session.account().has_value();
    const bool pending = !signedIn && m_session.pendingLogin().has_value();
    m_page = signedIn ? Page::signedIn : (pending ? Page::firstLogin : Page::signedOut);
    m_signedOut->setVisible(m_page == Page::signedOut);
    m_firstLogin->setVisible(m_page == Page::firstLogin);
    m_signedIn->setVisible(m_page == Page::signedIn);
    if (pending) {
        m_pendingID->setText(m_session.pendingLogin()->email);
        m_notice->setText(AccountForm::firstLoginNotice(m_defaults.value(Settings::syncInitialPassword)));
    }
    // Both run whatever page is shown: the form needs no account, and refreshAccount() returns at
    // once without one.
    refreshForm();
    refreshAccount();
}

// Rebuilds the form from the fields, m_state and the session. It runs on every change of a field,
// so it must stay cheap and must not send requests.
void AccountView::refreshForm()
{
    readFields();
    const bool signUp = m_state.signUp;
    m_formGroup->setTitle(signUp ? u"Create account"_s : u"Sign in"_s);
    m_loginMode->setChecked(!signUp);
    m_signUpMode->setChecked(signUp);
    m_id->setPlaceholderText(signUp ? u"아이디 (영문 소문자·숫자 3자 이상)"_s : u"아이디"_s);
    m_check->setVisible(signUp);
    m_check->setText(m_isChecking ? u"…"_s : u"중복 확인"_s);
    m_check->setEnabled(AccountForm::canCheckID(m_state, m_isChecking));
    // The answer is shown only for the ID now typed: after a check of "abc" the line goes away at
    // "abcd" and comes back when the "d" is deleted.
    if (signUp && AccountForm::showsIDCheck(m_state)) {
        m_idCheck->setTone(
            m_state.idCheck->available ? WrappedLabel::Tone::accent : WrappedLabel::Tone::danger);
        setLine(m_idCheck, m_state.idCheck->message);
    } else {
        setLine(m_idCheck, std::nullopt);
    }
    m_name->setVisible(signUp);
    m_password->setPlaceholderText(signUp ? u"비밀번호 (8자 이상)"_s : u"비밀번호"_s);
    m_confirm->setVisible(signUp);
    // The form's own error comes before the session's failed phase. It lasts until the next
    // accepted submit or a change of mode; after that a phase still failed shows its text here.
    if (m_errorText)
        setLine(m_error, m_errorText);
    else if (m_session.phase() == AccountSession::Phase::failed)
        setLine(m_error, m_session.phaseMessage());
    else
        setLine(m_error, std::nullopt);
    const QString title = signUp ? u"계정 만들기"_s : u"로그인"_s;
    m_submit->setText(m_state.isWorking ? workingMark + title : title);
    m_submit->setEnabled(AccountForm::canSubmit(m_state));
    // The setting is read at each refresh, so a changed initial password reaches the text without
    // the page being rebuilt.
    m_intro->setText(signUp
            ? PlatformTexts::signUpHelp()
            : AccountForm::loginIntroduction(m_defaults.value(Settings::syncInitialPassword)));
}

// Writes the account's values into the signed-in page. It never touches the editor's text, so a
// changed() during typing does not overwrite the name being written.
void AccountView::refreshAccount()
{
    const std::optional<AccountSession::Account> account = m_session.account();
    if (!account)
        return;
    m_accountID->setText(account->email);
    // A missing name and an empty one are treated alike: a muted placeholder, a hint in the row,
    // and a button that offers to write a name instead of changing it.
    const QString name = account->name.value_or(QString());
    m_nameRow->setDetail(
        name.isEmpty() ? u"AI 사용을 허용할 때 누구인지 알아볼 수 있게 적어 주세요"_s : QString());
    const bool editing = m_editingName.has_value();
    m_nameLabel->setText(name.isEmpty() ? u"없음"_s : name);
    m_nameLabel->setTone(name.isEmpty() ? ToneLabel::Tone::muted : ToneLabel::Tone::text);
    m_nameLabel->setVisible(!editing);
    m_nameButton->setText(name.isEmpty() ? u"적기"_s : u"바꾸기"_s);
    m_nameButton->setVisible(!editing);
    m_nameEditor->setVisible(editing);
    m_nameSave->setVisible(editing);
    const std::optional<QDateTime> last = m_session.lastSyncDate();
    m_lastSync->setText(last ? Fmt::mmddTime(*last) : u"아직 없음"_s);
    // Disabled only during a running sync; the refresh after the next changed() enables it again
    // once the phase has moved on, a failed one included.
    m_syncButton->setEnabled(m_session.phase() != AccountSession::Phase::syncing);
}
