/*
 * Recognises titles that end in a part number and works out the order that brings the parts of
 * each set together. part() turns one title into a base, an index and a total. groupingOrder()
 * then works in two passes over positions: the first collects the parts under a key per set, the
 * second walks the list and emits each set where its first member stood. The result is a list of
 * positions, so the caller does the moving of its own items.
 */
#include "core/notes/note_order.h"

#include "core/text/plain_text.h"

#include <QHash>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace NoteOrder {
namespace {

// An optional "+" or "-" and ASCII digits, nothing else, within the 64-bit range.
std::optional<qint64> readInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Empty text or a sign alone is no number.
    if (i == text.size())
        return std::nullopt;
    quint64 magnitude = 0;
    // The negative range reaches one further: its lowest value has the magnitude 2^63, which only
    // the unsigned type can hold.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = c - u'0';
        // Tested before the multiplication, so the magnitude cannot wrap. After 922337203685477580
        // a digit 7 still fits the positive limit, while an 8 lowers the quotient to
        // 922337203685477579 and is refused.
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // Negated as unsigned, since the magnitude 2^63 has no positive signed counterpart to negate.
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

} // namespace

std::optional<TitlePart> part(QStringView title)
{
    if (!title.endsWith(u')'))
        return std::nullopt;
    // Only the last parenthesis counts: "Trip (old) (2/3)" has the base "Trip (old)", index 2 and
    // total 3.
    const qsizetype open = title.lastIndexOf(u'(');
    if (open < 0)
        return std::nullopt;
    QList<QStringView> pieces
        = title.sliced(open + 1, title.size() - open - 2).split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const std::optional<qint64> index = readInteger(pieces[0]);
    const std::optional<qint64> total = readInteger(pieces[1]);
    // "(1/1)", "(0/3)" and "(4/3)" are ordinary title text, not parts.
    if (!index || !total || *total < 2 || *index < 1 || *index > *total)
        return std::nullopt;
    return TitlePart{PlainText::trimmed(title.first(open)).toString(), *index, *total};
}

QList<qsizetype> groupingOrder(qsizetype count, const QList<PartAt> &parts)
{
    struct Member
    {
        qint64 index;
        qsizetype position;
    };
    struct Group
    {
        QList<Member> members;
        bool placed = false;
    };
    // The key of the set each part belongs to.
    QList<QString> keys;
    keys.reserve(parts.size());
    QHash<QString, Group> groups;
    bool anySet = false;
    for (const PartAt &at : parts) {
        // The separator keeps base "a1" with total 2 apart from base "a" with total 12.
        keys.append(at.part.base.normalized(QString::NormalizationForm_C) + QChar(0x1F)
            + QString::number(at.part.total));
        QList<Member> &members = groups[keys.back()].members;
        members.append({at.part.index, at.position});
        anySet = anySet || members.size() > 1;
    }
    if (!anySet)
        return {};

    // For "A (2/2)", "x", "A (1/2)" the set is emitted at position 0 as 2, 0, then "x" as 1, and
    // position 2 adds nothing: the order is 2, 0, 1.
    QList<qsizetype> order;
    order.reserve(count);
    qsizetype next = 0; // the next part, by position
    for (qsizetype i = 0; i < count; ++i) {
        // `next` moves on only when its position is reached, so `parts` must be in ascending order
        // of position, without repeats.
        if (next == parts.size() || parts[next].position != i) {
            order.append(i);
            continue;
        }
        Group &group = groups[keys[next++]];
        if (group.members.size() == 1) {
            order.append(i);
        } else if (!group.placed) {
            // The whole set takes the place of its first member; later members are already placed.
            std::stable_sort(group.members.begin(), group.members.end(),
                [](const Member &a, const Member &b) { return a.index < b.index; });
            for (const Member &m : std::as_const(group.members))
                order.append(m.position);
            group.placed = true;
        }
    }
    return order;
}

} // namespace NoteOrder
