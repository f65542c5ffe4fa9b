/*
 * Feeds the engine loop one frame of input at a time, from live sources or from a demo, so both go
 * through the same calls. The seed is taken first; then, for each frame, running() reads ahead,
 * takeFrame() hands the input over and endFrame() records it, and finish() closes the demo and
 * prints a summary. The pointer callbacks only store into atomics, which takePointer() copies into
 * the frame.
 */
#include "engine/CFrameInputs.h"

#include <algorithm>
#include <cstdio>

#include "engine/Globals.h"
#include "platform/view/View.h"
#include "thread/CThread.h"

namespace {

// Each pointer field is atomic on its own and nothing orders them, so a frame may pair a new x
// with an old y.
constexpr auto kRelaxed = std::memory_order_relaxed;

}  // namespace

CFrameInputs::CFrameInputs()
    : mMouseX(0),
      mMouseY(0),
      mMouseTransit(0),
      mFireHeld(false),
      mButtonUp(true),
      mTimedemo(false),
      mNext{},
      mLast(CDemoReader::Next::Frame),
      mFrames(0),
      mStart(0),
      mStopped(false),
      mExitStatus(0)
{
}

CFrameInputs::~CFrameInputs() = default;

void CFrameInputs::record(std::unique_ptr<CDemoWriter> writer)
{
    mWriter = std::move(writer);
}

void CFrameInputs::play(std::unique_ptr<CDemoReader> reader, bool timedemo)
{
    mReader = std::move(reader);
    mTimedemo = timedemo;
}

uint32_t CFrameInputs::seed()
{
    if (mReader)
        return mReader->seed();
    // The time in milliseconds, cut to 32 bits.
    const double ms = double(platform::system_time()) / 1000.0;
    // Going through int64_t makes the cut a well-defined wrap modulo 2^32: 4294967301 ms gives 5.
    const uint32_t seed = static_cast<uint32_t>(static_cast<int64_t>(ms));
    if (mWriter)
        mWriter->writeHeader(seed);
    return seed;
}

bool CFrameInputs::running(bool runFlag)
{
    if (mFrames == 0)
        mStart = platform::system_time();
    if (!mReader)
        return runFlag;
    // Stopping leaves the demo unread and mLast unchanged; mStopped then keeps finish() from
    // reporting leftover frames.
    if (!runFlag) {
        mStopped = true;
        return false;
    }
    // Uses up one demo frame per call, so call it once before each takeFrame().
    return readNext(mNext);
}

bool CFrameInputs::readNext(SFrameInput& frame)
{
    mLast = mReader->next(frame);
    if (mLast == CDemoReader::Next::Bad) {
        std::fprintf(stderr, "zorpwack: cannot play the demo: %s: %s\n", mReader->path().c_str(),
                     mReader->error().c_str());
        mExitStatus = 2;
    }
    return mLast == CDemoReader::Next::Frame;
}

void CFrameInputs::takeFrame(SFrameInput& frame)
{
    mFrames++;
    if (mReader) {
        frame = mNext;
        return;
    }
    void* data = nullptr;
    frame.hasCommand = gThreadMoteur && gThreadMoteur->receiveMessage(frame.code, frame.value, data);
    // postCommand() widened a signed 32-bit value into the pointer; narrowing it back keeps
    // negative coordinates.
    frame.data = frame.hasCommand ? static_cast<int32_t>(reinterpret_cast<intptr_t>(data)) : 0;
    takePointer(frame);
    // The caller reuses the frame and skips the idle check after activity, so an old true would
    // otherwise be recorded.
    frame.idleFired = false;
}

void CFrameInputs::takePointer(SFrameInput& frame) const
{
    frame.mouseX = mMouseX.load(kRelaxed);
    frame.mouseY = mMouseY.load(kRelaxed);
    frame.transit = mMouseTransit.load(kRelaxed);
    frame.fireHeld = mFireHeld.load(kRelaxed);
    frame.buttonUp = mButtonUp.load(kRelaxed);
}

bool CFrameInputs::idleTimerRanOut(SFrameInput& frame, platform::bigtime_t lastActivity, int32_t delay)
{
    // Microseconds against whole seconds, strictly greater: with a delay of 10, exactly 10000000
    // does not fire. A replay keeps the demo's answer.
    if (!mReader)
        frame.idleFired = double(platform::system_time() - lastActivity) / 1000000.0 > delay;
    return frame.idleFired;
}

void CFrameInputs::endFrame(const SFrameInput& frame)
{
    if (mWriter)
        mWriter->writeFrame(frame);
}

void CFrameInputs::pointerMoved(int32_t x, int32_t y, uint32_t transit)
{
    mMouseX.store(std::clamp(x, kPointerMinX, kPointerMaxX), kRelaxed);
    mMouseY.store(std::clamp(y, kPointerMinY, kPointerMaxY), kRelaxed);
    mMouseTransit.store(transit, kRelaxed);
    // Leaving stops the fire but keeps mButtonUp false, which lets re-entry resume it.
    if (transit == platform::kExitedView) {
        mFireHeld.store(false, kRelaxed);
    } else if (transit == platform::kEnteredView && !mButtonUp.load(kRelaxed) && !mFireHeld.load(kRelaxed)) {
        // Back in the view with the button still down since a press in it.
        mFireHeld.store(true, kRelaxed);
    }
}

void CFrameInputs::buttonDown()
{
    mFireHeld.store(true, kRelaxed);
    mButtonUp.store(false, kRelaxed);
}

void CFrameInputs::buttonUp()
{
    mFireHeld.store(false, kRelaxed);
    mButtonUp.store(true, kRelaxed);
}

void CFrameInputs::pointerScrolled(int32_t x, int32_t y)
{
    // Without this, the next frame would load the position from before the scroll.
    mMouseX.store(x, kRelaxed);
    mMouseY.store(y, kRelaxed);
}

void CFrameInputs::finish(uint32_t remaining, uint32_t shots, uint64_t playfieldHash)
{
    if (!mWriter && !mReader)
        return;
    if (mWriter)
        mWriter->writeEnd();
    const char* cutShort = "";
    if (mReader) {
        // Probing for one more frame also updates mLast, which the checks below rely on.
        SFrameInput rest{};
        // The game ended on its own: the demo should end there too.
        if (!mStopped && mLast == CDemoReader::Next::Frame && readNext(rest)) {
            std::fprintf(stderr, "zorpwack: the demo goes on after the game ended: %s\n", mReader->path().c_str());
            mExitStatus = 1;
        }
        // readNext() has already printed the error and set status 2.
        if (mLast == CDemoReader::Next::Bad)
            return;
        if (mLast == CDemoReader::Next::CutShort)
            cutShort = " (cut short)";
    }
    char fps[32] = "";
    if (mTimedemo) {
        const double seconds = double(platform::system_time() - mStart) / 1000000.0;
        std::snprintf(fps, sizeof fps, ", %.0f fps", seconds > 0 ? mFrames / seconds : 0.0);
    }
    std::fprintf(stderr, "demo: %u frames, %u zorps left, %u shots, playfield %016llx%s%s\n", mFrames, remaining,
                 shots, static_cast<unsigned long long>(playfieldHash), fps, cutShort);
}
