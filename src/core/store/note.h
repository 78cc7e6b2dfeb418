#pragma once

#include "core/store/line_ends.h"
#include "core/store/persistent_model.h"
#include "core/store/touchable.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

// A note: title, markdown body, the day it belongs to, flags, handwriting and background pages.
// Setters give true and mark the record changed only on a real change; they never touch
// `updatedAt` (the screens stamp it through Touchable::edit). The body, the drawing and the pages
// are large properties: a stored note reads them from the store when first asked (see
// PersistentModel).
class Note : public PersistentModel, public Touchable
{
public:
    // The stored properties in schema order.
    enum class Property {
        uid,
        title,
        content,
        date,
        isPinned,
        drawingData,
        isDaily,
        createdAt,
        updatedAt,
        pagesData,
    };
    static constexpr PropertyMask largeProperties
        = mask(Property::content, Property::drawingData, Property::pagesData);

    // A new note, not yet in any context, with a random uid, of the day of `date`, created and
    // updated at `now` (the program's clock).
    Note(const QString &title, const QString &content, const QDateTime &date, const QDateTime &now);
    explicit Note(Restore) { }

    QUuid uid() const { return m_uid; }
    bool setUid(const QUuid &uid) { return assign(m_uid, uid, Property::uid); }
    QString title() const { return m_title; }
    bool setTitle(const QString &title) { return assign(m_title, title, Property::title); }
    // Its line breaks are "\n" alone, whatever the text given breaks lines with.
    QString content() const
    {
        load(int(Property::content));
        return m_content;
    }
    bool setContent(const QString &content)
    {
        load(int(Property::content));
        return assign(m_content, LineEnds::normalized(content), Property::content);
    }
    // The day the note belongs to; a daily note carries the start of its day.
    QDateTime date() const { return m_date; }
    bool setDate(const QDateTime &date) { return assign(m_date, date, Property::date); }
    bool isPinned() const { return m_isPinned; }
    bool setIsPinned(bool pinned) { return assign(m_isPinned, pinned, Property::isPinned); }
    // Our own ink serialisation of the note's handwriting.
    std::optional<QByteArray> drawingData() const
    {
        load(int(Property::drawingData));
        return apart(m_sheets, &Sheets::drawingData);
    }
    bool setDrawingData(const std::optional<QByteArray> &data)
    {
        load(int(Property::drawingData));
        return assignApart(m_sheets, &Sheets::drawingData, data, Property::drawingData);
    }
    bool isDaily() const { return m_isDaily; }
    bool setIsDaily(bool daily) { return assign(m_isDaily, daily, Property::isDaily); }
    QDateTime createdAt() const { return m_createdAt; }
    bool setCreatedAt(const QDateTime &date) { return assign(m_createdAt, date, Property::createdAt); }
    QDateTime updatedAt() const override { return m_updatedAt; }
    bool setUpdatedAt(const QDateTime &date) override
    {
        return assign(m_updatedAt, date, Property::updatedAt);
    }
    // UTF-8 JSON text of the note's background pages.
    std::optional<QByteArray> pagesData() const
    {
        load(int(Property::pagesData));
        return apart(m_sheets, &Sheets::pagesData);
    }
    bool setPagesData(const std::optional<QByteArray> &data)
    {
        load(int(Property::pagesData));
        return assignApart(m_sheets, &Sheets::pagesData, data, Property::pagesData);
    }

    // The note as one markdown document: "# title", an empty line and the content; the content
    // alone when the title is empty (a title of spaces counts as a title).
    QString exportText() const;
    // The title; for an untitled daily note its day and " 데일리"; else "제목 없음".
    QString displayTitle() const;
    // Present and at least one byte long; known without reading the bytes.
    bool hasDrawing() const
    {
        return holdsBytes(Property::drawingData, apart(m_sheets, &Sheets::drawingData));
    }
    bool hasPages() const { return holdsBytes(Property::pagesData, apart(m_sheets, &Sheets::pagesData)); }

private:
    // The handwriting and the background pages, which few notes have, apart (see
    // PersistentModel::assignApart).
    struct Sheets
    {
        std::optional<QByteArray> drawingData;
        std::optional<QByteArray> pagesData;
    };
    bool holdsBytes(Property property, const std::optional<QByteArray> &data) const
    {
        return isUnloaded(int(property)) ? storedNonEmpty(int(property)) : data && !data->isEmpty();
    }

    QUuid m_uid;
    QString m_title;
    QString m_content;
    QDateTime m_date;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    bool m_isPinned = false;
    bool m_isDaily = false;
    std::unique_ptr<Sheets> m_sheets;
};
