#pragma once

#include "ui/settings/account_form.h"
#include "ui/settings/account_session.h"

#include <QPointer>
#include <QWidget>

class Defaults;
class MonoButton;
class QAbstractButton;
class QLineEdit;
class SettingGroup;
class SettingRow;
class ToneLabel;
class WrappedLabel;

// The state of synchronisation in one line: syncing, the failure, up to date or signed out.
class SyncStatusLabel : public QWidget
{
    Q_OBJECT

public:
    explicit SyncStatusLabel(AccountSession &session, QWidget *parent = nullptr);

    QString text() const;

private:
    void refresh();

    AccountSession &m_session;
    WrappedLabel *m_label;
};

// The password form: the normal change while signed in (asks for the current password) or the
// first login's change, which sends the initial password the login was accepted with.
class PasswordChangeSection : public QWidget
{
    Q_OBJECT

public:
    PasswordChangeSection(AccountSession &session, bool requireCurrent, QWidget *parent = nullptr);

    // The password the first login was accepted with; forgotten after a change or when cleared.
    void setInitialPassword(const QString &password) { m_initialPassword = password; }
    void clear();
    void submit();

    QLineEdit *currentField() const { return m_current; }
    QLineEdit *newField() const { return m_new; }
    QLineEdit *confirmField() const { return m_confirm; }
    MonoButton *button() const { return m_button; }
    // The line under the fields; empty when there is none.
    QString message() const;

private:
    AccountForm::PasswordState state() const;
    void refresh();
    void showMessage(const QString &text, bool isError);

    AccountSession &m_session;
    bool m_requireCurrent;
    QString m_initialPassword;
    bool m_isWorking = false;
    QLineEdit *m_current = nullptr;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
    WrappedLabel *m_message;
    MonoButton *m_button;
};

// Deleting the account on the server, guarded by the password and a second press.
class DeleteAccountSection : public QWidget
{
    Q_OBJECT

public:
    explicit DeleteAccountSection(AccountSession &session, QWidget *parent = nullptr);

    QLineEdit *passwordField() const { return m_password; }
    MonoButton *deleteButton() const { return m_delete; }
    MonoButton *cancelButton() const { return m_cancel; }
    QString errorText() const;

private:
    void press();
    void refresh();

    AccountSession &m_session;
    bool m_confirming = false;
    bool m_isWorking = false;
    QLineEdit *m_password;
    WrappedLabel *m_error;
    MonoButton *m_delete;
    MonoButton *m_cancel;
};

// The page of the settings' sync section: sign-in and sign-up while signed out, the new password
// of a first login, and the account while signed in. It keeps only what the user is typing; the
// rest comes from the session, which it follows. Passwords never stay in a field once used.
class AccountView : public QWidget
{
    Q_OBJECT

public:
    enum class Page { signedOut, firstLogin, signedIn };

    // The address of the contact link and the invited accounts' initial password come from the
    // settings; the session must outlive the page.
    AccountView(AccountSession &session, Defaults &defaults, QWidget *parent = nullptr);

    Page page() const { return m_page; }
    void setSignUp(bool signUp);
    bool isSignUp() const { return m_state.signUp; }
    void checkID();
    void submit();

    // Signed out.
    QAbstractButton *loginMode() const { return m_loginMode; }
    QAbstractButton *signUpMode() const { return m_signUpMode; }
    QLineEdit *idField() const { return m_id; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *passwordField() const { return m_password; }
    QLineEdit *confirmField() const { return m_confirm; }
    MonoButton *checkButton() const { return m_check; }
    MonoButton *submitButton() const { return m_submit; }
    // The check's message under the ID while it belongs to the ID typed; empty otherwise.
    QString idCheckText() const;
    // The error line of the form; empty when none is shown.
    QString errorText() const;
    QString introduction() const;
    // First login.
    QString firstLoginNotice() const;
    PasswordChangeSection *firstLoginPassword() const { return m_firstLoginPassword; }
    MonoButton *cancelFirstLogin() const { return m_cancelFirstLogin; }
    // Signed in.
    QString nameText() const;
    MonoButton *nameButton() const { return m_nameButton; }
    QLineEdit *nameEditor() const { return m_nameEditor; }
    QString lastSyncText() const;
    MonoButton *syncButton() const { return m_syncButton; }
    MonoButton *signOutButton() const { return m_signOut; }
    PasswordChangeSection *passwordChange() const { return m_passwordChange; }
    DeleteAccountSection *deletion() const { return m_deletion; }
    SyncStatusLabel *status() const { return m_status; }

private:
    QWidget *makeSignedOut();
    QWidget *makeFirstLogin();
    QWidget *makeSignedIn();
    // The support address's group; none while no address is set.
    SettingGroup *makeContact();
    void refresh();
    void refreshForm();
    void refreshAccount();
    void readFields();

    AccountSession &m_session;
    Defaults &m_defaults;
    Page m_page = Page::signedOut;
    AccountForm::SignInState m_state;
    std::optional<QString> m_errorText;
    bool m_isChecking = false;
    std::optional<QString> m_editingName;

    QWidget *m_signedOut = nullptr;
    QWidget *m_firstLogin = nullptr;
    QWidget *m_signedIn = nullptr;

    SettingGroup *m_formGroup = nullptr;
    QAbstractButton *m_loginMode = nullptr;
    QAbstractButton *m_signUpMode = nullptr;
    QLineEdit *m_id = nullptr;
    MonoButton *m_check = nullptr;
    QWidget *m_idRow = nullptr;
    WrappedLabel *m_idCheck = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirm = nullptr;
    WrappedLabel *m_error = nullptr;
    MonoButton *m_submit = nullptr;
    WrappedLabel *m_intro = nullptr;

    ToneLabel *m_pendingID = nullptr;
    WrappedLabel *m_notice = nullptr;
    PasswordChangeSection *m_firstLoginPassword = nullptr;
    MonoButton *m_cancelFirstLogin = nullptr;

    ToneLabel *m_accountID = nullptr;
    SettingRow *m_nameRow = nullptr;
    ToneLabel *m_nameLabel = nullptr;
    MonoButton *m_nameButton = nullptr;
    QLineEdit *m_nameEditor = nullptr;
    MonoButton *m_nameSave = nullptr;
    ToneLabel *m_lastSync = nullptr;
    MonoButton *m_syncButton = nullptr;
    MonoButton *m_signOut = nullptr;
    PasswordChangeSection *m_passwordChange = nullptr;
    DeleteAccountSection *m_deletion = nullptr;
    SyncStatusLabel *m_status = nullptr;
};
