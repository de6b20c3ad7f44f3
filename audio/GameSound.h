#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>

// The game's sound cues, behind one small interface so tests can listen in silence.
enum class Beep {
    Question, // before the scramble question
    Error,    // before an "Unable to open the file" message
};

class GameSound {
public:
    virtual ~GameSound() = default;
    // Starts getting the sound output ready without holding up the caller; ready then runs on
    // context's thread, from its event loop, once hasOutput() can answer at once.
    virtual void openAsync(QObject *context, std::function<void()> ready) {
        QMetaObject::invokeMethod(context, std::move(ready), Qt::QueuedConnection);
    }
    // Whether the machine can play sound at all.
    virtual bool hasOutput() const = 0;
    // Both effects return at once; a new effect cuts off the one still playing.
    virtual void playClick() = 0;
    virtual void playClap() = 0;
    virtual void beep(Beep kind) = 0;
};
