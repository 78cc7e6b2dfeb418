/*
 * Builds the note settings: editor mode, font, import and backup. The font controls write to
 * Defaults and are not told about each other. Its changed signal makes the chips and the preview
 * repaint, and they read the stored font afresh as they do so. The backup runs in one deferred
 * step on the main thread, with m_backingUp and m_backupError holding the state that
 * refreshBackup() shows.
 */
#include "ui/settings/note_settings_pane.h"

#include "core/notes/note_font_settings.h"
#include "core/notes/note_fonts.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/transfer/note_export.h"
#include "platform/api/clock.h"
#include "ui/design/design_font.h"
#include "ui/design/file_share_panel.h"
#include "ui/design/flow_layout.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/theme_scope.h"
#include "ui/design/wrapped_text.h"
#include "ui/settings/mono_stepper.h"
#include "ui/settings/setting_binding.h"
#include "ui/settings/setting_blocks.h"
#include "ui/state/editor_mode.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString previewText = u"가나다 ABC 123 — 오늘 할 일을 적어 보세요"_s;
// The stored setting is an index into this table, not a point size: index 2 is shown as "17pt".
// The stepper's range of 0 to 4 and the clamp in its format both depend on there being five
// entries.
constexpr int sizes[] = {13, 15, 17, 19, 21};

// Read anew on each call and kept nowhere, so a change in Defaults shows at the next paint or
// measurement.
NoteFontSettings storedFont(const Defaults &defaults)
{
    return NoteFontSettings::current(defaults);
}

// The switch has no default, which lets a compiler warn when a new choice lacks a name. A value
// outside the enum gets an empty name.
QString choiceName(NoteFontChoice choice)
{
    switch (choice) {
    case NoteFontChoice::system:
        return u"기본"_s;
    case NoteFontChoice::myeongjo:
        return u"명조"_s;
    case NoteFontChoice::pen:
        return u"손글씨"_s;
    case NoteFontChoice::mono:
        return u"고정폭"_s;
    }
    return {};
}

// One font choice: its name set in that very font, outlined, thick while chosen.
class FontChip : public QAbstractButton
{
public:
    FontChip(NoteFontChoice choice, const Defaults &defaults, QWidget *parent)
        : QAbstractButton(parent)
        , m_choice(choice)
        , m_defaults(defaults)
    {
        setText(choiceName(choice));
        // The size is given as 14, so the chips do not grow or shrink with the stored font size.
        setFont(NoteFontSettings{choice, 1, 1}.platformFont(14, false));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        return {DesignFont::textWidth(font(), text()) + 24, DesignFont::lineHeight(font()) + 12};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Theme theme = ThemeScope::of(this);
        // The chip keeps no selected state. It compares its choice with the stored code at each
        // paint, so the old and the new chip both have to be repainted after a change.
        const bool selected = m_defaults.value(Settings::noteFont) == static_cast<qint64>(m_choice);
        p.setFont(font());
        p.setPen(selected ? theme.text : theme.muted);
        p.drawText(rect(), Qt::AlignCenter, text());
        p.setPen(selected ? QPen(theme.text, 2) : QPen(hasFocus() ? theme.muted : theme.line, 1));
        p.setBrush(Qt::NoBrush);
        // The pen is centred on the path, so a 2 pixel outline needs an inset of 1 to stay inside
        // the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }

private:
    NoteFontChoice m_choice;
    const Defaults &m_defaults;
};

// The sample sentence in the chosen font, size and line spacing, on a `sel` plate.
class FontPreview : public QWidget
{
public:
    FontPreview(const NoteSettingsPane *pane, QWidget *parent)
        : QWidget(parent)
        , m_pane(pane)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QStringList shown = WrappedText::lines(m_pane->previewFont(), previewText, width - 24, 0);
        return int(std::ceil(qsizetype(shown.size()) * lineStep() - m_pane->previewLineSpacing())) + 24;
    }
    // The 300 is only a preferred width; the height for the width really given comes from
    // heightForWidth().
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Theme theme = ThemeScope::of(this);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(plate, theme.sel);
        const QFont font = m_pane->previewFont();
        p.setFont(font);
        p.setPen(theme.text);
        const QFontMetricsF metrics(font);
        // drawText() places text by its baseline, so the ascent is added to the 12 pixels of
        // padding at the top.
        qreal y = 12 + metrics.ascent();
        for (const QString &text : WrappedText::lines(font, previewText, width() - 24, 0)) {
            p.drawText(QPointF(12, y), text);
            y += lineStep();
        }
    }

private:
    // The distance from one baseline to the next. Measuring and painting share it, which keeps the
    // plate's height in line with the text drawn on it.
    qreal lineStep() const
    {
        return QFontMetricsF(m_pane->previewFont()).height() + m_pane->previewLineSpacing();
    }

    // The pane owns this widget through the parent chain and is asked for the font at every use,
    // so no copy can go stale.
    const NoteSettingsPane *m_pane;
};

} // namespace

NoteSettingsPane::NoteSettingsPane(const ShellEnvironment &environment,
    ImportSettingsGroup::ChooseFile choose, SaveFile save, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_save(std::move(save))
    , m_mode(new MonoSegmented({{qint64(EditorMode::edit), u"EDIT"_s}, {qint64(EditorMode::view), u"VIEW"_s},
          {qint64(EditorMode::split), u"SPLIT"_s}}))
    , m_preview(nullptr)
    , m_size(new MonoStepper(0, 4, 1,
          [](qint64 index) { return QString::number(sizes[std::clamp<qint64>(index, 0, 4)]) + u"pt"_s; }))
    , m_spacing(new MonoSegmented({{qint64(0), u"좁게"_s}, {qint64(1), u"보통"_s}, {qint64(2), u"넓게"_s}}))
    , m_imports(new ImportSettingsGroup(environment, std::move(choose)))
    , m_backup(
          new MonoButton(u"백업 (.zip)"_s, MonoButtonStyle{.filled = false, .mono = false, .compact = true}))
{
    // Without a saver from the caller, the finished backup is offered in the share panel.
    if (!m_save)
        m_save = [this](const QString &file) { FileSharePanel::present(this, file); };
    Defaults &defaults = *environment.defaults;
    // Comes before the chips are made, since their constructors already ask for the note fonts.
    NoteFonts::registerIfNeeded();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(28);

    m_mode->setMono(true);
    m_mode->setFontSize(11);
    SettingBinding::bind(m_mode, defaults, Settings::noteEditorMode);
    auto *notes = new SettingGroup(u"Notes"_s);
    notes->add(new SettingRow(u"기본 편집 모드"_s, u"손글씨가 있는 노트는 DRAW로 열립니다"_s, m_mode));
    notes->add(new SettingRow(
        u"링크"_s, u"[[제목]]으로 노트·할 일을 연결하면 백링크가 자동으로 생깁니다"_s, nullptr));
    notes->add(new SettingRow(
        u"체크리스트 연동"_s, u"- [ ] [[할 일]] 항목을 체크하면 그 할 일도 완료됩니다"_s, nullptr));
    layout->addWidget(notes);

    auto *chooser = new QWidget;
    auto *chooserColumn = new QVBoxLayout(chooser);
    chooserColumn->setContentsMargins(0, 0, 0, 0);
    chooserColumn->setSpacing(12);
    auto *chipBox = new QWidget(chooser);
    auto *chips = new FlowLayout(8, chipBox);
    for (const NoteFontChoice choice :
        {NoteFontChoice::system, NoteFontChoice::myeongjo, NoteFontChoice::pen, NoteFontChoice::mono}) {
        auto *chip = new FontChip(choice, defaults, chipBox);
        // A click only stores the choice. The new look comes back through the changed handler
        // below, as it does for a change made elsewhere.
        connect(chip, &QAbstractButton::clicked, this,
            [&defaults, choice] { defaults.set(Settings::noteFont, static_cast<qint64>(choice)); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chooserColumn->addWidget(chipBox);
    m_preview = new FontPreview(this, chooser);
    chooserColumn->addWidget(m_preview);
    SettingBinding::bind(m_size, defaults, Settings::noteFontSize);
    SettingBinding::bind(m_spacing, defaults, Settings::noteLineSpacing);
    // Every font key redraws the chips and the preview.
    connect(&defaults, &Defaults::changed, this, [this](const QString &key) {
        // Other keys are skipped, as they change nothing drawn here. For a font key the preview
        // needs updateGeometry() too, because its height depends on the font, size and spacing.
        if (NoteFontSettings::isKey(key)) {
            for (QAbstractButton *chip : std::as_const(m_chips))
                chip->update();
            m_preview->updateGeometry();
            m_preview->update();
        }
    });
    auto *font = new SettingGroup(u"Font"_s);
    font->add(new SettingStack(u"글꼴"_s, u"노트 편집·보기·PDF에 쓰입니다"_s, chooser));
    font->add(new SettingRow(u"글자 크기"_s, {}, m_size));
    font->add(new SettingRow(u"줄 간격"_s, {}, m_spacing));
    font->add(new SettingRow(u"글꼴 라이선스"_s,
        u"나눔명조·나눔손글씨 펜 Copyright (c) 2010, NAVER Corporation, SIL Open Font License 1.1"_s,
        nullptr));
    layout->addWidget(font);

    layout->addWidget(m_imports);

    // Kept as a member because refreshBackup() swaps its detail text for an error and back.
    m_backupRow = new SettingRow(u"모든 노트 마크다운 백업"_s, backupHelp, m_backup);
    auto *backupGroup = new SettingGroup(u"Backup"_s);
    backupGroup->add(m_backupRow);
    layout->addWidget(backupGroup);
    connect(m_backup, &QAbstractButton::clicked, this, &NoteSettingsPane::backup);
}

QFont NoteSettingsPane::previewFont() const
{
    const NoteFontSettings settings = storedFont(*m_environment.defaults);
    return settings.platformFont(settings.size(), false);
}

// Extra space between lines in pixels, half the size for each whole step of the factor above 1. A
// size of 17 with a factor of 1.5 gives 0.5 * 17 * 0.5 = 4.25, and a factor of 1 gives none.
double NoteSettingsPane::previewLineSpacing() const
{
    const NoteFontSettings settings = storedFont(*m_environment.defaults);
    return (settings.spacing() - 1) * settings.size() * 0.5;
}

void NoteSettingsPane::backup()
{
    // One backup at a time: a second call before the first has ended does nothing and emits no
    // signal of its own.
    if (m_backingUp)
        return;
    m_backingUp = true;
    m_backupError.reset();
    refreshBackup();
    // The button shows its new label before the work blocks the window.
    QTimer::singleShot(0, this, [this] {
        QString error;
        const ModelContext &context = *m_environment.context;
        const QString file = NoteExport::backupZip(
            context.fetch<Note>(), context.fetch<TaskItem>(), &error, m_environment.clock->now());
        // An empty path is the sign of failure, and the error text filled in by backupZip() then
        // goes into the row.
        if (file.isEmpty()) {
            m_backupError = u"백업을 만들지 못했습니다: "_s + error;
        } else {
            // The file is removed right after this call, so a saver has to be done with it when it
            // returns. m_backingUp is still set here, which keeps a second backup from starting if
            // the saver runs an event loop.
            m_save(file);
            // The copy the user kept is theirs; ours goes.
            QFile::remove(file);
        }
        m_backingUp = false;
        refreshBackup();
        // Emitted last, on success and on failure alike, so a listener finds the button enabled
        // and the row up to date.
        Q_EMIT backupFinished();
    });
}

// An error stands in place of the help text until the next backup starts and clears it.
void NoteSettingsPane::refreshBackup()
{
    m_backup->setEnabled(!m_backingUp);
    m_backup->setText(m_backingUp ? u"만드는 중…"_s : u"백업 (.zip)"_s);
    m_backupRow->setDetail(m_backupError.value_or(backupHelp));
}
