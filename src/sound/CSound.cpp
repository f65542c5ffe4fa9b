#include "sound/CSound.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/audio/AudioStream.h"
#include "platform/audio/AudioSubscriber.h"
#include "platform/core/ReportError.h"
#include "platform/files/Entry.h"
#include "platform/files/File.h"
#include "sound/SoundTable.h"

namespace {

constexpr uint32_t kBufferGrain = 4096;
// The largest sound whose size, rounded up to the grain and given its 2 spare
// bytes, still fits in 32 bits.
constexpr uint32_t kMaxSoundBytes = 0xFFFFFFFFu - (kBufferGrain - 1);

bool openSound(const platform::Directory& folder, const char* name, platform::File& file,
               off_t& size)
{
    platform::Entry entry;
    return folder.FindEntry(name, entry) == platform::kOk && file.SetTo(entry) == platform::kOk &&
           file.GetSize(size) == platform::kOk && size >= 0;
}

// Says which sound file could not be loaded and why; false, to return.
bool soundFailed(const platform::Directory& folder, const char* name, const char* reason)
{
    platform::reportError("sound", folder.Path() + "/" + name, reason);
    return false;
}

// Why a read that gave `got` bytes fell short of the file's size.
const char* shortReadReason(int64_t got)
{
    return got < 0 ? std::strerror(errno) : "file shorter than its size";
}

// Reads up to `size` bytes; the count read, or -1 on an error.
int64_t readUpTo(platform::File& file, void* buffer, size_t size)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = file.Read(bytes + done, size - done);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
}

// The gain of each volume level below the loudest, 3 dB apart:
// 32768 x 10^(-3k/20) for k = 1 to 9.
constexpr int32_t kLevelGains[CSound::kLoudest - CSound::kSoftest] = {23198, 16423, 11627, 8231, 5827,
                                                                      4125,  2920,  2068,  1464};

// Adds each sample, times `gain` / 32768 rounded to the nearest, to the four
// values of its two stereo frames, clamping every sum to -32767..32767 (not
// -32768: the output stays symmetric). At unity the samples go in as they are.
void mixVoice(int16_t* out, const int16_t* samples, uint32_t count, int32_t gain)
{
    const bool scaled = gain != CSound::kUnityGain;
    uint32_t i = 0;
#if defined(__SSE2__)
    // Four samples at a time: a saturating add clamps to -32768..32767, and
    // the max then lifts -32768 to -32767, which is the same clamp.
    const __m128i floor = _mm_set1_epi16(-32767);
    const __m128i factor = _mm_set1_epi16(static_cast<int16_t>(scaled ? gain : 0));
    const __m128i half = _mm_set1_epi32(1 << 14);
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples + i));
        if (scaled) {
            // The 32-bit products from their two halves, rounded and shifted
            // back: the low four values are the scaled samples.
            const __m128i low = _mm_mullo_epi16(s, factor);
            const __m128i high = _mm_mulhi_epi16(s, factor);
            const __m128i product = _mm_srai_epi32(_mm_add_epi32(_mm_unpacklo_epi16(low, high), half), 15);
            s = _mm_packs_epi32(product, product);
        }
        const __m128i pairs = _mm_unpacklo_epi16(s, s);           // s0 s0 s1 s1 s2 s2 s3 s3
        const __m128i first = _mm_unpacklo_epi32(pairs, pairs);   // s0 x4, s1 x4
        const __m128i second = _mm_unpackhi_epi32(pairs, pairs);  // s2 x4, s3 x4
        auto* to = reinterpret_cast<__m128i*>(out + 4 * i);
        _mm_storeu_si128(to, _mm_max_epi16(_mm_adds_epi16(_mm_loadu_si128(to), first), floor));
        _mm_storeu_si128(to + 1,
                         _mm_max_epi16(_mm_adds_epi16(_mm_loadu_si128(to + 1), second), floor));
    }
#endif
    for (; i < count; ++i) {
        const int32_t s = scaled ? (samples[i] * gain + (1 << 14)) >> 15 : samples[i];
        for (uint32_t k = 0; k < 4; ++k) {
            const int32_t sum = out[4 * i + k] + s;
            out[4 * i + k] = static_cast<int16_t>(std::clamp(sum, -32767, 32767));
        }
    }
}

}  // namespace

CSound::CSound()
    : mAudioSub(nullptr),
      mBDACStream(nullptr),
      mNbLoops(0),
      mNbSingles(0),
      mNbLoopsPlaying(0),
      mNbSinglesPlaying(0),
      mSingles(nullptr),
      mLoops(nullptr)
{
}

CSound::~CSound()
{
    std::printf("CSound::~CSound\n");
    if (mAudioSub)
        stop();
    delete mBDACStream;
    delete[] mLoops;
    delete[] mSingles;
}

bool CSound::init()
{
    std::printf("CSound::init\n");
    mBDACStream = new (std::nothrow) platform::AudioStream;
    std::printf("mBDACStream AudioStream %p\n", static_cast<void*>(mBDACStream));
    if (mBDACStream)
        mBDACStream->SetSamplingRate(44100.0f);
    mAudioSub = new (std::nothrow) platform::AudioSubscriber("bCSound");
    std::printf("BSubscriber mAudioSub %p\n", static_cast<void*>(mAudioSub));
    if (!mBDACStream || !mAudioSub)
        return false;

    if (!mSem1.init() || !mSem2.init())
        return false;

    mSingles = new (std::nothrow) SSound[kMaxSingles];
    mLoops = new (std::nothrow) SSound[kMaxLoops];
    if (!mSingles || !mLoops)
        return false;

    platform::Entry app;
    std::string path;
    if (platform::Entry::AppFile(app) != platform::kOk
        || mSoundDir.SetToBeside(app, "zorpwack_sound", path) != platform::kOk) {
        platform::reportError("sound folder", path, std::strerror(errno));
        return false;
    }

    if (mAudioSub->Subscribe(mBDACStream) != platform::kOk) {
        platform::reportError("audio device", "", mBDACStream->OpenError().c_str());
        return false;
    }
    return true;
}

void CSound::start()
{
    std::printf("CSound::start\n");
    if (mAudioSub)
        mAudioSub->EnterStream(&CSound::streamEntry, this);
}

void CSound::stop()
{
    std::printf("CSound::stop\n");
    if (!mAudioSub)
        return;
    mAudioSub->ExitStream();
    delete mAudioSub;
    mAudioSub = nullptr;
    delete mBDACStream;
    mBDACStream = nullptr;
}

bool CSound::streamEntry(void* userData, char* buffer, size_t count, void*)
{
    if (userData && buffer && count != 0) {
        const size_t size = std::min<size_t>(count, INT32_MAX);
        static_cast<CSound*>(userData)->process(buffer, static_cast<int32_t>(size));
    }
    return true;
}

void CSound::process(char* buffer, int32_t size)
{
    if (mNbLoopsPlaying + mNbSinglesPlaying.load(std::memory_order_acquire) == 0)
        return;
    auto* out = reinterpret_cast<int16_t*>(buffer);
    const uint32_t frames = size > 0 ? static_cast<uint32_t>(size) / 4 : 0;
    const int32_t gain = mGain.load(std::memory_order_relaxed);

    for (uint32_t i = 0; i < mNbSingles; ++i) {
        SSound& sound = mSingles[i];
        SSound::Voice voice = sound.mVoice.load(std::memory_order_acquire);
        if (!voice.mPlaying)
            continue;
        const uint32_t samples = std::min(frames, sound.mLength - voice.mPos) / 2;
        if (gain != 0)
            mixVoice(out, sound.mSamples + voice.mPos / 2, samples, gain);

        const uint32_t pos = voice.mPos + 2 * samples;
        const SSound::Voice next{pos, pos < sound.mLength ? 1u : 0u};
        // A failed exchange means the engine restarted the sound meanwhile:
        // the restart stands and plays from the next buffer.
        if (sound.mVoice.compare_exchange_strong(voice, next, std::memory_order_acq_rel) &&
            !next.mPlaying) {
            int32_t playing = mNbSinglesPlaying.load(std::memory_order_relaxed);
            while (playing > 0 &&
                   !mNbSinglesPlaying.compare_exchange_weak(playing, playing - 1,
                                                            std::memory_order_relaxed))
                ;
        }
    }
}

void CSound::addSingle(uint32_t index)
{
    if (index >= mNbSingles)
        return;
    SSound& sound = mSingles[index];
    sound.mRepeat.store(0, std::memory_order_relaxed);
    sound.mVoice.store(SSound::Voice{0, 1}, std::memory_order_release);
    mNbSinglesPlaying.fetch_add(1, std::memory_order_release);
}

void CSound::setVolume(int32_t level, bool muted)
{
    level = std::clamp(level, kSoftest, kLoudest);
    int32_t gain = level == kLoudest ? kUnityGain : kLevelGains[kLoudest - 1 - level];
    if (muted)
        gain = 0;
    mGain.store(gain, std::memory_order_relaxed);
}

bool CSound::hasSingle(uint32_t index)
{
    if (index >= mNbSingles)
        return false;
    const SSound& sound = mSingles[index];
    return sound.playing() || sound.mRepeat.load(std::memory_order_relaxed) != 0;
}

bool CSound::loadAllSound()
{
    for (uint32_t index = 0; index < kNbSingleSounds; ++index) {
        char name[256];
        std::snprintf(name, sizeof name, "%s_8", kSingleSoundNames[index]);
        std::printf("Loading sound %s\n", name);

        platform::File file;
        off_t size = 0;
        if (!openSound(mSoundDir, name, file, size))
            return soundFailed(mSoundDir, name, std::strerror(errno));
        if (size > kMaxSoundBytes / 2)
            return soundFailed(mSoundDir, name, std::strerror(EFBIG));
        const auto bytes = static_cast<size_t>(size);
        std::unique_ptr<int8_t[]> narrow(new (std::nothrow) int8_t[bytes]);
        std::unique_ptr<int16_t[]> wide(new (std::nothrow) int16_t[bytes]);
        if (!narrow || !wide)
            return soundFailed(mSoundDir, name, std::strerror(ENOMEM));
        const int64_t got = readUpTo(file, narrow.get(), bytes);
        if (got != size)
            return soundFailed(mSoundDir, name, shortReadReason(got));
        for (size_t i = 0; i < bytes; ++i)
            wide[i] = static_cast<int16_t>(narrow[i] * 256);
        narrow.reset();

        SSound& slot = mSingles[mNbSingles];
        slot.mLoop = false;
        if (!loadSound(&slot, wide.get(), static_cast<uint32_t>(2 * bytes)))
            return soundFailed(mSoundDir, name, std::strerror(ENOMEM));
        ++mNbSingles;
    }

    for (uint32_t index = 0; index < kNbLoopSounds; ++index) {
        platform::File file;
        off_t size = 0;
        const char* name = kLoopSoundNames[index];
        if (!openSound(mSoundDir, name, file, size))
            return soundFailed(mSoundDir, name, std::strerror(errno));
        if (size > kMaxSoundBytes)
            return soundFailed(mSoundDir, name, std::strerror(EFBIG));
        const auto bytes = static_cast<size_t>(size);
        // Zeroed, so a short read leaves silence rather than old memory.
        std::unique_ptr<int16_t[]> samples(new (std::nothrow) int16_t[bytes / 2 + 1]());
        if (!samples)
            return soundFailed(mSoundDir, name, std::strerror(ENOMEM));
        if (readUpTo(file, samples.get(), bytes) < 0)
            return soundFailed(mSoundDir, name, std::strerror(errno));

        SSound& slot = mLoops[mNbLoops];
        slot.mLoop = true;
        if (!loadSound(&slot, samples.get(), static_cast<uint32_t>(bytes)))
            return soundFailed(mSoundDir, name, std::strerror(ENOMEM));
        ++mNbLoops;
    }
    return true;
}

bool CSound::loadSound(SSound* sound, int16_t* samples, uint32_t bytes)
{
    if (bytes > kMaxSoundBytes)
        return false;
    const uint32_t bufferSize = (bytes + kBufferGrain - 1) / kBufferGrain * kBufferGrain;
    // bufferSize + 2 bytes, all zero: the one-shot tail and the spare sample.
    auto* buffer = new (std::nothrow) int16_t[bufferSize / 2 + 1]();
    if (!buffer)
        return false;
    auto* raw = reinterpret_cast<char*>(buffer);
    std::memcpy(raw, samples, bytes);

    if (sound->mLoop && bytes > 0) {
        // The tail repeats the sound from its beginning; a sound shorter than
        // its tail is repeated as often as needed, never read past its end.
        const uint32_t tailStart = bytes & ~1u;
        const uint32_t tail = bufferSize - bytes;
        for (uint32_t done = 0; done < tail;) {
            const uint32_t chunk = std::min(tail - done, bytes);
            std::memcpy(raw + tailStart + done, samples, chunk);
            done += chunk;
        }
    }

    delete[] sound->mSamples;
    sound->mSamples = buffer;
    sound->mLength = bytes;
    sound->mBufferSize = bufferSize;
    sound->mVoice.store(SSound::Voice{0, 0}, std::memory_order_release);
    return true;
}
