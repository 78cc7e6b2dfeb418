#pragma once

#include "core/transfer/notion_import.h"
#include "core/transfer/pdf_pages.h"
#include "ui/state/shell_environment.h"

#include <QFutureWatcher>
#include <QWidget>
#include <functional>
#include <optional>

class MonoButton;
class WrappedLabel;

// The "Import" group of the note settings: a Notion export zip becomes notes, tasks and projects
// once the user confirms its summary, and a PDF's pages become the backgrounds of new handwriting
// notes (rendered off the main thread, with the page counter shown). Files are size-checked
// before they are read.
class ImportSettingsGroup : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { notion = 0, pdf = 1 };
    // The path of the file the user chose for an import of `kind`; empty when cancelled.
    using ChooseFile = std::function<QString(Kind kind)>;

    // Larger files are refused unread.
    static constexpr qint64 maxFileBytes = 512LL * 1024 * 1024;

    explicit ImportSettingsGroup(
        const ShellEnvironment &environment, ChooseFile chooser = {}, QWidget *parent = nullptr);
    ~ImportSettingsGroup() override;

    // Asks for a file of `kind` and imports it.
    void choose(Kind kind);
    // Imports the file at `path`, as if the user had chosen it.
    void importFile(Kind kind, const QString &path);
    // Applies the plan waiting for confirmation, or drops it.
    void confirm();
    void cancel();

    MonoButton *notionButton() const { return m_notion; }
    MonoButton *pdfButton() const { return m_pdf; }
    MonoButton *importButton() const { return m_import; }
    bool isWorking() const { return m_working.has_value(); }
    // The progress line, the question of a waiting plan and the result line; empty when not shown.
    QString workingText() const { return m_working.value_or(QString()); }
    QString question() const;
    QString message() const { return m_message.value_or(QString()); }

Q_SIGNALS:
    // An import ended (with its message); for those who wait on one.
    void finished();

private:
    void readNotion(const QByteArray &bytes);
    void importPDF(const QByteArray &bytes, const QString &name);
    void finishPDF(const QString &name);
    void refresh();
    // Where the keyboard goes once the work of `kind` ends: the question when one is asked, else the
    // button that started it (turning it off for the work sent the keyboard on to the next one).
    void placeKeyboard(Kind kind);

    ShellEnvironment m_environment;
    ChooseFile m_choose;
    std::optional<QString> m_working;
    std::optional<QString> m_message;
    std::optional<NotionImport::Plan> m_plan;
    QFutureWatcher<std::optional<PdfPages::RenderResult>> m_render;

    MonoButton *m_notion;
    MonoButton *m_pdf;
    MonoButton *m_import;
    WrappedLabel *m_workingLine;
    QWidget *m_confirmation;
    WrappedLabel *m_questionLine;
    WrappedLabel *m_messageLine;
};
