#pragma once

#include <QList>
#include <QString>

// One stretch of shown text with the same attributes. A styled text is a list of runs in reading
// order; neighbouring runs differ in some attribute.
struct StyledRun
{
    QString text;
    QString link; // the address the run links to; empty when it is no link
    bool strong = false;
    bool emphasis = false;
    bool strikethrough = false;
    bool code = false; // a code span, shown in the monospaced face
    bool highlight = false; // '==text==', shown on the pale accent
    bool operator==(const StyledRun &) const = default;

    // The same attributes, whatever the text.
    bool sameStyle(const StyledRun &other) const
    {
        return link == other.link && strong == other.strong && emphasis == other.emphasis
            && strikethrough == other.strikethrough && code == other.code && highlight == other.highlight;
    }
};

using StyledText = QList<StyledRun>;
