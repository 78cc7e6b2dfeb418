#pragma once

#include <QFuture>
#include <QString>
#include <optional>

// Spoken sentences rendered to sound files that notifications play: "Brindlewick-<key>.wav" in
// the "sounds" folder of the program's data folder, spoken by espeak-ng's Korean voice.
namespace SpokenAudio {

// "$XDG_DATA_HOME/Brindlewick/sounds".
QString soundsDirectory();

// Renders the sentence on a worker thread, replacing an older file of the key. The future gives
// the file name (no folder) when a sound of more than 0.3 and at most 29 seconds now exists, else
// nothing (and no file is left). `key` must be a bare name: a notification identifier.
QFuture<std::optional<QString>> makeSound(const QString &key, const QString &text);

} // namespace SpokenAudio
