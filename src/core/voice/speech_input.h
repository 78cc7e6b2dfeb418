#pragma once

#include <QString>

// Dictation: the recogniser's partial results joined into one transcript.
class SpeechInput
{
public:
    // Whether the recogniser began a new sentence after a pause instead of refining the old
    // partial result: both trimmed of spaces and tabs, the old one has at least 4 characters, the
    // new one is not empty and has fewer than 0.7 times as many, the first words differ and the
    // old text does not begin with the new one. Characters are grapheme clusters. Pure.
    static bool looksRestarted(const QString &old, const QString &now);
};
