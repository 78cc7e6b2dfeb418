#pragma once

#include <QString>
#include <QStringView>

// The links that note text and the preview exchange: "brindlewick://link/<title>",
// "brindlewick://tag/<tag>" and "brindlewick://audio/<file>", and what a tap on any link inside a
// note may do. Pure and total.
namespace InAppLink {

// What a tapped link asks for.
struct Tap
{
    enum class Kind {
        none, // nothing happens: an unknown in-app host, or a scheme that is never opened
        link, // the note or task of a title, or a new note of that title
        tag, // the notes list filtered by a tag (without "#")
        audio, // the voice memo of a bare file name
        unknownMemo, // an audio link whose name no memo file can have (a path, say): nothing is
                     // opened, and it reads as a memo that is not on this machine
        external, // an http, https or mailto address handed to the desktop
    };
    Kind kind = Kind::none;
    QString name; // the decoded name of an in-app link; the address itself for `external`
    bool operator==(const Tap &) const = default;
};

// The name percent-encoded for a URL path: ASCII letters and digits and -._~!$&'()*+,/:=@ stay,
// every other character becomes the upper-case %XX of its UTF-8 bytes.
QString encodeName(QStringView name);
// The percent-encoding undone; empty when it is not valid (a stray "%", bad hex, bytes that are not
// UTF-8).
QString decodeName(QStringView encoded);

QString linkURL(QStringView title);
QString tagURL(QStringView tag);

// True for a voice-memo file name as the program makes them: ASCII letters, digits and "-", then
// ".m4a". Such a name can only name a file directly inside the memo folder.
bool isVoiceMemoName(QStringView name);

// Reads a link as the preview acts on it. In-app links need the scheme "brindlewick" exactly and a
// host of "link", "tag" or "audio"; an audio name that is no voice-memo name is an unknown memo, and
// an empty one does nothing. Any other scheme opens only when it is http, https or mailto (any
// letter case).
Tap read(QStringView url);

} // namespace InAppLink
