#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <limits>

// Plain text broken into lines at a width, at most a given number of them, the last one ending in
// an ellipsis when text is left over.
namespace WrappedText {

// The lines `text` takes at `width` in `font`, at most `maxLines` (0: no limit). Line breaks in
// the text start new lines.
QStringList lines(const QFont &font, const QString &text, qreal width, int maxLines);

} // namespace WrappedText

// A label of plain text (never rich text) that wraps onto at most `maxLines` lines, in its font
// and in a colour of the theme it is shown in. Its height follows its width.
class WrappedLabel : public QWidget
{
    Q_OBJECT

public:
    enum class Tone { text, muted, accent, danger };

    explicit WrappedLabel(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // 0 for no limit (the default).
    void setMaxLines(int maxLines);
    // The theme colour it is drawn in (text unless set).
    void setTone(Tone tone);
    void setStrikeOut(bool strikeOut);
    // The lines as drawn at the current width.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The lines at `width`. The lines of the last few widths asked are kept until the text, the
    // line limit or the font changes: a layout asks the height for the same few widths many times.
    const QStringList &linesAt(int width) const;
    void forgetLines();

    struct Wrapped
    {
        int width = std::numeric_limits<int>::min(); // none asked
        QStringList lines;
    };

    QString m_text;
    int m_maxLines = 0;
    Tone m_tone = Tone::text;
    mutable std::array<Wrapped, 4> m_wrapped;
    mutable std::size_t m_nextWrapped = 0;
};
