#pragma once

#include "core/notes/styled_run.h"

#include <ostream>

// Shows a run's text and styles when a comparison of runs fails.
inline void PrintTo(const StyledRun &r, std::ostream *os)
{
    *os << "{'" << r.text.toStdString() << "'" << (r.link.isEmpty() ? "" : " link " + r.link.toStdString())
        << (r.strong ? " strong" : "") << (r.emphasis ? " em" : "") << (r.strikethrough ? " strike" : "")
        << (r.code ? " code" : "") << (r.highlight ? " highlight" : "") << "}";
}

// A run of text with no style.
inline StyledRun plainRun(const QString &text)
{
    StyledRun r;
    r.text = text;
    return r;
}
