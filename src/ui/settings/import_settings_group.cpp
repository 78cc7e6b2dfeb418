/*
 * Runs two kinds of import from a settings group, and shows their progress, question and result.
 * Both start in importFile(), which checks and reads the file. A zip is turned into a plan that
 * waits until confirm() applies it or cancel() drops it, while a PDF is rendered in the background
 * and made into notes as soon as the render ends. Three optionals, m_working, m_message and
 * m_plan, hold the whole visible state. A change to them shows only after refresh(), and
 * placeKeyboard() has to come after that.
 */
#include "ui/settings/import_settings_group.h"

#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/transfer/pdf_import.h"
#include "core/transfer/zip_reader.h"
#include "platform/api/clock.h"
#include "ui/design/design_font.h"
#include "ui/design/mono_border.h"
#include "ui/design/mono_button.h"
#include "ui/design/wrapped_text.h"
#include "ui/settings/setting_blocks.h"
#include "ui/state/app_state.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A plain button in an outline, as the import rows and the backup row have.
MonoButton *rowButton(const QString &title)
{
    return new MonoButton(title, MonoButtonStyle{.filled = false, .mono = false, .compact = true});
}

// Starts hidden, because refresh() decides from the state whether the line shows.
WrappedLabel *mutedLine(QWidget *parent)
{
    auto *label = new WrappedLabel(QString(), parent);
    label->setFont(DesignFont::body(12));
    label->setTone(WrappedLabel::Tone::muted);
    label->hide();
    return label;
}

// The filters list both letter cases because file name matching can be case sensitive. A cancelled
// dialog gives an empty path, which choose() takes as nothing to do.
QString standardChoice(ImportSettingsGroup::Kind kind, QWidget *parent)
{
    const bool pdf = kind == ImportSettingsGroup::Kind::pdf;
    return QFileDialog::getOpenFileName(parent, pdf ? u"PDF 고르기"_s : u"zip 고르기"_s, QString(),
        pdf ? u"PDF (*.pdf *.PDF)"_s : u"zip (*.zip *.ZIP)"_s);
}

} // namespace

ImportSettingsGroup::ImportSettingsGroup(
    const ShellEnvironment &environment, ChooseFile chooser, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_choose(std::move(chooser))
    , m_notion(rowButton(u"zip 고르기"_s))
    , m_pdf(rowButton(u"PDF 고르기"_s))
{
    // Without a chooser from the caller the system's file dialog is used, with this widget as its
    // parent.
    if (!m_choose)
        m_choose = [this](Kind kind) { return standardChoice(kind, this); };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *group = new SettingGroup(u"Import"_s, this);
    group->add(new SettingRow(u"노션에서 가져오기"_s,
        u"노션 › 설정 › 내보내기 › Markdown & CSV로 받은 .zip — 페이지는 노트로, 날짜·체크 데이터베이스는 할 일로"_s,
        m_notion));
    group->add(new SettingRow(u"굿노트 · PDF 가져오기"_s,
        u"굿노트 › 공유 › 내보내기 › PDF — 페이지가 손글씨 노트 배경으로 들어가 그 위에 필기할 수 있습니다 (최대 %1쪽)"_s
            .arg(PdfPages::maxRenderedPages),
        m_pdf));

    auto *lines = new QWidget;
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_workingLine = mutedLine(lines);
    column->addWidget(m_workingLine);
    m_confirmation = new QWidget(lines);
    auto *row = new QHBoxLayout(m_confirmation);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_questionLine = new WrappedLabel(QString(), m_confirmation);
    m_questionLine->setFont(DesignFont::body(12));
    row->addWidget(m_questionLine, 1);
    auto *cancelButton = new MonoButton(
        u"취소"_s, MonoButtonStyle{.filled = false, .mono = false, .compact = true}, m_confirmation);
    m_import = new MonoButton(
        u"가져오기"_s, MonoButtonStyle{.filled = true, .mono = false, .compact = true}, m_confirmation);
    row->addWidget(cancelButton);
    row->addWidget(m_import);
    column->addWidget(m_confirmation);
    m_messageLine = mutedLine(lines);
    column->addWidget(m_messageLine);
    column->setContentsMargins(0, 8, 0, 0);
    group->add(lines);
    layout->addWidget(group);

    connect(m_notion, &QAbstractButton::clicked, this, [this] { choose(Kind::notion); });
    connect(m_pdf, &QAbstractButton::clicked, this, [this] { choose(Kind::pdf); });
    connect(cancelButton, &QAbstractButton::clicked, this, &ImportSettingsGroup::cancel);
    connect(m_import, &QAbstractButton::clicked, this, &ImportSettingsGroup::confirm);
    refresh();
}

ImportSettingsGroup::~ImportSettingsGroup()
{
    // A render still running finishes on its own; nothing is made of it.
    m_render.disconnect(this);
}

QString ImportSettingsGroup::question() const
{
    return m_plan ? NotionImport::confirmationQuestion(*m_plan) : QString();
}

// A waiting plan is dropped before the dialog opens, so cancelling the dialog leaves no old
// question behind. The last result line stays until an import replaces it.
void ImportSettingsGroup::choose(Kind kind)
{
    if (m_working)
        return;
    m_plan.reset();
    refresh();
    const QString path = m_choose(kind);
    if (!path.isEmpty())
        importFile(kind, path);
}

// Ignored while another import is working, since both kinds share the same state and progress
// line. A waiting plan is dropped even when the new file turns out to be unreadable.
void ImportSettingsGroup::importFile(Kind kind, const QString &path)
{
    if (m_working)
        return;
    m_plan.reset();
    QFile file(path);
    // Read whole only when it is a file of a size worth reading.
    const QFileInfo info(path);
    QByteArray bytes;
    // The conditions run left to right, so a folder or an oversized file is never opened. A file
    // of exactly 536870912 bytes still passes.
    bool read = info.isFile() && info.size() <= maxFileBytes && file.open(QIODevice::ReadOnly);
    if (read) {
        bytes = file.readAll();
        // The length is compared with the size noted before reading, so a file cut short or
        // changed in between counts as unread instead of being imported in part.
        read = file.error() == QFileDevice::NoError && bytes.size() == info.size();
    }
    if (!read) {
        m_message = u"파일을 읽지 못했습니다"_s;
        refresh();
        placeKeyboard(kind);
        Q_EMIT finished();
        return;
    }
    if (kind == Kind::pdf)
        importPDF(bytes, info.completeBaseName());
    else
        readNotion(bytes);
}

// The signature is checked at once, so a file that is no zip fails without showing the progress
// line. Only the real reading is put off to the event loop.
void ImportSettingsGroup::readNotion(const QByteArray &bytes)
{
    if (!ZipReader::isZip(bytes)) {
        m_message = QString::fromUtf16(NotionImport::notZipMessage);
        refresh();
        placeKeyboard(Kind::notion);
        Q_EMIT finished();
        return;
    }
    m_working = u"노션 파일을 읽는 중…"_s;
    m_message.reset();
    refresh();
    // The progress line shows before the archive is read.
    QTimer::singleShot(0, this, [this, bytes] {
        // Runs on the main thread once the event loop turns. Until then m_working makes choose()
        // and importFile() return early. The bytes are captured by value because the caller's
        // array may be gone by now, and the timer is dropped if this widget is destroyed first.
        const NotionImport::ReadResult read
            = NotionImport::plan(bytes, *m_environment.context, *m_environment.clock);
        // Both m_plan and m_message were cleared before, so just one of them is set here: a
        // message for an error or an empty plan, or the plan that raises the question.
        if (read.error)
            m_message = NotionImport::readFailureMessage(*read.error);
        else if (!read.plan.isEmpty())
            m_plan = read.plan;
        else
            m_message = NotionImport::nothingToImportMessage(read.plan);
        // Cleared before refresh() so that the two buttons are enabled again by the time the focus
        // is placed.
        m_working.reset();
        refresh();
        placeKeyboard(Kind::notion);
        Q_EMIT finished();
    });
}

void ImportSettingsGroup::confirm()
{
    if (!m_plan)
        return;
    const NotionImport::ApplyResult result
        = NotionImport::apply(*m_plan, *m_environment.context, *m_environment.clock);
    // The plan goes whatever the result was, so a second call to confirm() returns without
    // applying it again.
    m_message = result.message;
    m_plan.reset();
    refresh();
    placeKeyboard(Kind::notion);
    Q_EMIT finished();
}

// Nothing was imported, so finished() is not emitted here, unlike at the end of confirm().
void ImportSettingsGroup::cancel()
{
    m_plan.reset();
    refresh();
    placeKeyboard(Kind::notion);
}

void ImportSettingsGroup::importPDF(const QByteArray &bytes, const QString &name)
{
    m_working = u"PDF를 여는 중…"_s;
    m_message.reset();
    refresh();
    // The same watcher serves every PDF import. Without this, a second import would add a second
    // pair of handlers, and finishPDF() would run twice, once with the earlier file's name.
    m_render.disconnect(this, nullptr);
    connect(&m_render, &QFutureWatcherBase::finished, this, [this, name] { finishPDF(name); });
    connect(&m_render, &QFutureWatcherBase::progressValueChanged, this, [this](int page) {
        // Page 0 means no page is done yet, so the opening line stays. From page 1 on the counter
        // replaces it; page 3 of 10 shows progressText(3, 10).
        if (page > 0) {
            m_working = PdfImport::progressText(page, m_render.progressMaximum());
            refresh();
        }
    });
    // The future is set after the handlers are connected, so that a render which ends quickly is
    // not missed.
    m_render.setFuture(PdfPages::renderInBackground(bytes));
}

void ImportSettingsGroup::finishPDF(const QString &name)
{
    m_working.reset();
    // result() may not be called on a future that ended without one, as a cancelled future can.
    // Such an end is passed on as nullopt, and createNotes() supplies the message for it.
    const std::optional<PdfPages::RenderResult> rendered
        = m_render.future().isValid() && m_render.future().resultCount() > 0 ? m_render.result()
                                                                             : std::nullopt;
    const PdfImport::Result result
        = PdfImport::createNotes(rendered, name, *m_environment.context, m_environment.clock->now());
    m_message = result.message;
    refresh();
    placeKeyboard(Kind::pdf);
    // When notes were made, the first one is opened. The settings sheet is closed before that, but
    // any other sheet is left as it is.
    if (!result.notes.isEmpty()) {
        AppState &state = *m_environment.appState;
        if (state.sheet() && std::holds_alternative<SheetKind::Settings>(state.sheet()->value))
            state.setSheet(std::nullopt);
        state.open(*result.notes.first());
    }
    Q_EMIT finished();
}

// Derives every line and button from the state, so it can be called at any time and repeating it
// changes nothing. The confirmation row hangs on the plan alone, and the two import buttons on
// m_working alone.
void ImportSettingsGroup::refresh()
{
    m_notion->setEnabled(!m_working);
    m_pdf->setEnabled(!m_working);
    m_workingLine->setText(m_working.value_or(QString()));
    m_workingLine->setVisible(m_working.has_value());
    m_questionLine->setText(question());
    m_confirmation->setVisible(m_plan.has_value());
    m_messageLine->setText(m_message.value_or(QString()));
    m_messageLine->setVisible(m_message.has_value());
}

// Call it after refresh(), because setFocus() has no effect on a button that is still disabled.
void ImportSettingsGroup::placeKeyboard(Kind kind)
{
    if (m_plan)
        m_import->setFocus(Qt::OtherFocusReason);
    else
        (kind == Kind::pdf ? m_pdf : m_notion)->setFocus(Qt::OtherFocusReason);
}
