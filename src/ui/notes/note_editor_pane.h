#pragma once

#include "core/notes/markdown_editor_controller.h"
#include "core/notes/note_text_facts.h"
#include "ui/state/editor_mode.h"
#include "ui/state/layout_class.h"
#include "ui/state/shell_environment.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class ClockTimer;
class FormatToolbar;
class HandwritingSurface;
class LinkSuggestionsView;
class MarkdownEditor;
class FieldDraft;
class MarkdownView;
class Note;
class NoteDeletion;
class NoteMetaRow;
class NoteVoiceMemo;
class PersistentModel;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QSpacerItem;
class QTextEdit;
class QVBoxLayout;
class SpeechInput;
class TextButton;
class ToneLabel;
class VoiceCaptureBar;
class WrappedLabel;

// Everything shown for the one note picked in the notes tab, top to bottom: the meta row, the
// title, the voice strip of a memo being recorded, the body in the mode chosen (the markdown editor
// with its toolbar, the preview, both side by side, or the handwriting), a hairline and the footer.
// One pane per note: another note gets a new pane, so nothing of this one's mode, editor or
// dictation carries over. What is typed reaches the note at once and the store a second after
// typing pauses, when the pane goes away or hides, and at quit. A memo that records when the pane
// leaves the screen, or when the program quits, goes into the note all the same.
class NoteEditorPane : public QWidget
{
    Q_OBJECT

public:
    // Typing pauses this long before the store is saved.
    static constexpr int savePauseMsecs = 1000;
    static inline const QString hintText
        = QStringLiteral("여기에 입력… ## 헤딩, - [ ] 체크리스트, [[링크]], #태그");
    static inline const QString memoHint
        = QStringLiteral("말하면 받아써서 노트에 넣고, 녹음 파일도 이 기기에 저장합니다");
    static inline const QString memoDoneLabel = QStringLiteral("노트에 넣기");
    // How long the footer says that a memo's file is not on this machine.
    static constexpr int missingNoticeMsecs = 4000;
    // The least room beside the meta row.
    static constexpr int metaMinInset = 14;

    // The note belongs to the environment's store and must stay alive while the pane shows it.
    NoteEditorPane(Note *note, const ShellEnvironment &environment, NoteDeletion *deletion,
        LayoutClass layout, bool showSideToggle, QWidget *parent = nullptr);
    ~NoteEditorPane() override;

    Note *note() const { return m_note; }
    // What the pane read of its note's text, kept up with every change.
    const NoteTextFacts &facts() const { return m_facts; }
    EditorMode mode() const { return m_mode; }
    // A mode picked in the switch: shown, and remembered unless it is draw.
    void chooseMode(EditorMode mode);
    void setLayoutClass(LayoutClass layout);

    // The mode a note opens in under the environment's settings.
    static EditorMode openingMode(const Note &note, const Defaults &defaults, LayoutClass layout);

    NoteMetaRow *metaRow() const { return m_meta; }
    QTextEdit *titleField() const;
    MarkdownEditorController *controller() const { return m_controller; }
    // Made when a mode first shows them.
    MarkdownEditor *editor() const { return m_editor; }
    MarkdownView *preview() const { return m_preview; }
    FormatToolbar *toolbar() const { return m_toolbar; }
    LinkSuggestionsView *suggestions() const { return m_suggestions; }
    TextButton *tableButton() const { return m_tableButton; }
    QLabel *hint() const { return m_hint; }
    HandwritingSurface *surface() const { return m_surface; }
    QString sizeText() const;
    QString changeText() const;

    // The voice memos of this note and their dictation engine.
    NoteVoiceMemo *voiceMemo() const { return m_memo; }
    SpeechInput *speech() const { return m_speech; }
    // The voice strip: the capture bar while a memo records or finishes (made when first needed),
    // the failure text of a memo that could not start.
    VoiceCaptureBar *captureBar() const { return m_captureBar; }
    WrappedLabel *voiceFailure() const { return m_voiceFailure; }
    // The footer's playback item: stopping the memo that plays, or the notice of a missing file.
    TextButton *stopPlaybackButton() const { return m_stopPlayback; }
    ToneLabel *missingNotice() const { return m_missingNotice; }

    // Saves the store when it holds changes; a failed save is left to the next one.
    void save();

Q_SIGNALS:
    void sideToggled();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyMode();
    void ensureEditArea();
    void ensurePreview();
    void placeBody();
    void fitMetaInsets();
    void onChanged(PersistentModel *record, int property);
    // Gives the note `title`, stamped, and starts the pause before the save.
    void writeTitle(const QString &title);
    void onTextEdited();
    void updateFooter();
    void updateVoiceStrip();
    void updatePlayback();
    // Starts the memo that the notes list asked for this note.
    void takeMemoRequest();
    // The pane leaves the screen: a memo that records is finished, playback stops.
    void leaveScreen();
    void updateOverlays();
    void showSuggestions(const std::optional<QString> &query);
    void openTable(const std::optional<qsizetype> &table);

    Note *m_note;
    ShellEnvironment m_environment;
    LayoutClass m_layout;
    EditorMode m_mode = EditorMode::edit;
    NoteTextFacts m_facts;
    MarkdownEditorController *m_controller; // child
    std::unique_ptr<ClockTimer> m_saveTimer;
    QVBoxLayout *m_column;
    QWidget *m_metaBand;
    QSpacerItem *m_metaLead; // owned by the band's layout
    NoteMetaRow *m_meta;
    QSpacerItem *m_metaTrail; // owned by the band's layout
    QWidget *m_titleBand;
    QTextEdit *m_title;
    FieldDraft *m_titleDraft; // child of m_title
    SpeechInput *m_speech; // child of m_memo
    NoteVoiceMemo *m_memo; // child, or the context's while a memo finishes after the pane
    QWidget *m_voiceBand;
    QWidget *m_voiceColumn; // at most the reading width, centred
    VoiceCaptureBar *m_captureBar = nullptr;
    WrappedLabel *m_voiceFailure;
    QWidget *m_body;
    QHBoxLayout *m_bodyRow;
    // The editor with its toolbar and overlays; moved between EDIT and SPLIT.
    QWidget *m_editArea = nullptr;
    FormatToolbar *m_toolbar = nullptr;
    MarkdownEditor *m_editor = nullptr;
    QLabel *m_hint = nullptr;
    LinkSuggestionsView *m_suggestions = nullptr;
    TextButton *m_tableButton = nullptr;
    QScrollArea *m_previewScroll = nullptr;
    QWidget *m_previewPage = nullptr;
    MarkdownView *m_preview = nullptr;
    QWidget *m_splitLine = nullptr;
    QWidget *m_drawArea = nullptr;
    HandwritingSurface *m_surface = nullptr;
    QLabel *m_sizeLabel;
    TextButton *m_stopPlayback;
    ToneLabel *m_missingNotice;
    std::unique_ptr<ClockTimer> m_missingTimer;
    QLabel *m_changeLabel;
    bool m_syncingTitle = false;
};
