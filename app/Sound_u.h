#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>

// The game's sound cues, behind one small interface so tests can listen in silence.
enum class TBeep {
    Question,  // before the scramble question
    Error,     // before an "Unable to open the file" message
};

class TGameSound {
public:
    virtual ~TGameSound() = default;
    // Starts getting the sound output ready without holding up the caller; Ready then runs on
    // Context's thread, from its event loop, once HasOutput can answer at once.
    virtual void OpenAsync(QObject *Context, std::function<void()> Ready) {
        QMetaObject::invokeMethod(Context, std::move(Ready), Qt::QueuedConnection);
    }
    // Whether the machine can play sound at all.
    virtual bool HasOutput() const = 0;
    // Both effects return at once; a new effect cuts off the one still playing.
    virtual void PlayClick() = 0;
    virtual void PlayClap() = 0;
    virtual void Beep(TBeep Kind) = 0;
};
