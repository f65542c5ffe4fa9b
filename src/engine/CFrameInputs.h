#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/CDemoReader.h"
#include "engine/CDemoWriter.h"
#include "engine/SFrameInput.h"
#include "platform/core/Time.h"

// Everything that makes one game differ from another passes here on its way
// into the engine thread: the random seed, and each frame's command, pointer
// and idle timer. Live, they come from the port, the window's pointer and the
// clock, and may be recorded to a demo on the way; or they all come from a
// demo instead, and live input is ignored.
class CFrameInputs {
public:
    CFrameInputs();
    ~CFrameInputs();
    CFrameInputs(const CFrameInputs&) = delete;
    CFrameInputs& operator=(const CFrameInputs&) = delete;

    // Before the engine thread starts. A timedemo runs without pacing and silent.
    void record(std::unique_ptr<CDemoWriter> writer);
    void play(std::unique_ptr<CDemoReader> reader, bool timedemo);
    bool replaying() const { return mReader != nullptr; }
    bool recording() const { return mWriter != nullptr; }
    bool paced() const { return !mTimedemo; }
    // 2 once a demo frame held impossible values, 1 when the game ended
    // before its demo did, else 0. Read after the engine thread has ended.
    int exitStatus() const { return mExitStatus; }
    // Frames run so far.
    uint32_t frames() const { return mFrames; }

    // Engine thread.
    uint32_t seed();
    // Whether another frame runs: the run flag, and while replaying also a frame left in the demo.
    bool running(bool runFlag);
    void takeFrame(SFrameInput& frame);
    // The frame's pointer only, as the window left it.
    void takePointer(SFrameInput& frame) const;
    // Whether the idle timer has run out in this frame without activity.
    bool idleTimerRanOut(SFrameInput& frame, platform::bigtime_t lastActivity, int32_t delay);
    void endFrame(const SFrameInput& frame);
    // The view scrolled under the pointer: it now points elsewhere on the field.
    void pointerScrolled(int32_t x, int32_t y);
    // After the last frame: ends the recording and says how the game went.
    void finish(uint32_t remaining, uint32_t shots, uint64_t playfieldHash);

    // The live pointer, from the window's thread: a move with its transit
    // code, the button going down or coming up. Positions are kept within
    // the pointer's range.
    void pointerMoved(int32_t x, int32_t y, uint32_t transit);
    void buttonDown();
    void buttonUp();
    // A new game starts with the button up, whatever came before: only a
    // new press fires in it.
    void newGame() { buttonUp(); }

private:
    // The live pointer, written by the window's thread without a lock.
    std::atomic<int32_t> mMouseX;
    std::atomic<int32_t> mMouseY;
    std::atomic<uint32_t> mMouseTransit;
    std::atomic<bool> mFireHeld;
    std::atomic<bool> mButtonUp;

    bool readNext(SFrameInput& frame);

    std::unique_ptr<CDemoWriter> mWriter;
    std::unique_ptr<CDemoReader> mReader;
    bool mTimedemo;
    // The demo's next frame, read ahead by running().
    SFrameInput mNext;
    CDemoReader::Next mLast;
    uint32_t mFrames;
    platform::bigtime_t mStart;
    // The application stopped a playback before its end.
    bool mStopped;
    int mExitStatus;
};
