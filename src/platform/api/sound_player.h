#pragma once

#include <QObject>
#include <QString>

// Short sounds the program plays by itself, such as a notification's own sound or the chime at
// the end of a focus phase. Lives on the main thread.
class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    // The chime at the end of a phase of the focus timer: a resource of the platform library.
    static constexpr const char *phaseEndSound = ":/sounds/phase-end.wav";

    // Plays a sound file, or a resource (a path beginning ":/"), cutting off the sound still
    // playing. A missing or unreadable file is silent; nothing is reported.
    virtual void play(const QString &path) = 0;
    // Cuts off the sound playing, if any; finished() does not follow.
    virtual void stop() = 0;

Q_SIGNALS:
    // The sound played to its end (`played`), or could not be played after all.
    void finished(bool played);

protected:
    using QObject::QObject;
};
