// The generated sounds played through the real mixer in the game's heaviest
// moments, and measured as a player would hear them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numeric>

#include "SoundTestSupport.h"
#include "Sounds.h"

namespace {

constexpr uint32_t kGun = 2;
constexpr uint32_t kFirstFun = 7;
constexpr uint32_t kFirstCry = 12;
constexpr uint32_t kRoller = 22;
constexpr uint32_t kNbSounds = 23;

// Output frames of one engine frame (40 ms) and of one buffer of the stream.
constexpr int64_t kFrameTicks = 1764;
constexpr int64_t kBufferFrames = 1024;

// One play of the mixer: commands given per engine frame, buffers mixed
// at the stream's pace, every clamped output value counted.
class Scenario {
public:
    explicit Scenario(TestSound& sound) : mSound(sound) {}

    // Runs `frames` engine frames, calling `onFrame(k)` at each, then lets
    // every sound ring out. Returns the share of clamped output values.
    template <typename OnFrame>
    double run(int frames, OnFrame onFrame)
    {
        std::vector<int16_t> buffer(2 * kBufferFrames);
        int64_t clamped = 0, values = 0;
        int next = 0;
        for (int64_t start = 0;; start += kBufferFrames) {
            // The engine's commands of this stretch reach the next buffer.
            for (; next < frames && next * kFrameTicks <= start; ++next)
                onFrame(next);
            if (next >= frames && !anyPlaying())
                break;
            std::fill(buffer.begin(), buffer.end(), 0);
            mSound.process(reinterpret_cast<char*>(buffer.data()), int32_t(2 * buffer.size()));
            for (int16_t v : buffer)
                clamped += (v == 32767 || v == -32767);
            values += int64_t(buffer.size());
        }
        return values ? double(clamped) / double(values) : 0.0;
    }

private:
    bool anyPlaying() const
    {
        for (uint32_t i = 0; i < kNbSounds; ++i)
            if (mSound.hasSingle(i))
                return true;
        return false;
    }
    TestSound& mSound;
};

double dB(double ratio) { return 20 * std::log10(std::max(ratio, 1e-9)); }

// In-place radix-2 transform; the size is a power of two.
void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

constexpr size_t kWindow = 1024;

// Power per bin (kWindow / 2 bins up to 11025 Hz), summed over Hann windows
// that overlap by half.
std::vector<double> powerSpectrum(const std::vector<double>& s)
{
    std::vector<double> power(kWindow / 2, 0.0);
    std::vector<std::complex<double>> frame(kWindow);
    for (size_t start = 0; start < s.size(); start += kWindow / 2) {
        for (size_t i = 0; i < kWindow; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / kWindow);
            frame[i] = start + i < s.size() ? s[start + i] * hann : 0.0;
        }
        fft(frame);
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += std::norm(frame[k]);
    }
    return power;
}

double binHz(size_t k) { return double(k) * 22050.0 / kWindow; }

// The sound's average spectrum in third-octave bands from 100 Hz to 10 kHz,
// in dB, shifted so that its loudest band is at 0.
std::vector<double> bandProfile(const std::vector<double>& s)
{
    const auto power = powerSpectrum(s);
    std::vector<double> bands;
    for (double low = 100; low < 10000; low *= std::pow(2.0, 1.0 / 3)) {
        const double high = low * std::pow(2.0, 1.0 / 3);
        double sum = 1e-12;
        for (size_t k = 0; k < power.size(); ++k)
            if (binHz(k) >= low && binHz(k) < high)
                sum += power[k];
        bands.push_back(10 * std::log10(sum));
    }
    const double top = *std::max_element(bands.begin(), bands.end());
    for (double& b : bands)
        b = std::max(b - top, -60.0);
    return bands;
}

// Root-mean-square difference, in dB, of two band profiles.
double spectralDistance(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / double(a.size()));
}

class Loudness : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sFolder = new TempFolder;
        ASSERT_TRUE(writeSounds(sFolder->path()));
    }
    static void TearDownTestSuite()
    {
        delete sFolder;
        sFolder = nullptr;
    }
    void SetUp() override
    {
        sound.makeSlots();
        ASSERT_TRUE(sound.useFolder(sFolder->path()));
        testing::internal::CaptureStdout();
        const bool loaded = sound.loadAllSound();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded);
    }
    std::vector<double> samples(const std::string& file, bool sixteenBit = false) const
    {
        return samplesOf(readBytes(sFolder->path() + "/" + file), sixteenBit);
    }

    static inline TempFolder* sFolder = nullptr;
    TestSound sound;
};

// Clamped output values above this share are heard as distortion.
constexpr double kMostClamped = 0.001;

// The game's heaviest moments, each played through the mixer at its
// volume of the moment; the share of clamped output values at worst.

// The gun and eight different cries at once; every choice of the eight.
double explosiveIntoEight(TestSound& sound)
{
    double worst = 0;
    for (uint32_t a = 0; a < 10; ++a)
        for (uint32_t b = a + 1; b < 10; ++b) {
            const double share = Scenario(sound).run(1, [&](int) {
                sound.addSingle(kGun);
                for (uint32_t k = 0; k < 10; ++k)
                    if (k != a && k != b)
                        sound.addSingle(kFirstCry + k);
            });
            worst = std::max(worst, share);
        }
    return worst;
}

// A second of automatic fire: a shot every frame and a kill every third
// one, the cries in bag order.
double automaticFire(TestSound& sound)
{
    return Scenario(sound).run(25, [&](int frame) {
        sound.addSingle(kGun);
        if (frame % 3 == 0)
            sound.addSingle(kFirstCry + uint32_t(frame / 3 * 7 % 10));
    });
}

// The roller crosses the view in 80 frames, crushing six; the engine
// restarts its sound whenever it has ended. Each idle sound in turn plays
// meanwhile.
double rollerCrushingSix(TestSound& sound)
{
    double worst = 0;
    for (uint32_t fun = 0; fun < 5; ++fun) {
        int rollerStarts = 0;
        const double share = Scenario(sound).run(80, [&](int frame) {
            if (frame == 0)
                sound.addSingle(kFirstFun + fun);
            if (!sound.hasSingle(kRoller)) {
                sound.addSingle(kRoller);
                ++rollerStarts;
            }
            if (frame % 12 == 6 && frame < 72)
                sound.addSingle(kFirstCry + uint32_t(frame / 12 * 3 % 10));
        });
        worst = std::max(worst, share);
        // One play covers the crossing: no restart, so no pause in the rumble.
        EXPECT_EQ(rollerStarts, 1);
    }
    return worst;
}

}  // namespace

TEST_F(Loudness, AnExplosiveKillingEightStaysClean)
{
    const double worst = explosiveIntoEight(sound);
    std::printf("explosive into 8: %.3f %% clamped at worst\n", 100 * worst);
    EXPECT_LT(worst, kMostClamped);
}

TEST_F(Loudness, ASecondOfAutomaticFireWithKillsStaysClean)
{
    const double share = automaticFire(sound);
    std::printf("automatic fire: %.3f %% clamped\n", 100 * share);
    EXPECT_LT(share, kMostClamped);
}

TEST_F(Loudness, TheRollerCrushingSixOverAnIdleSoundStaysClean)
{
    const double worst = rollerCrushingSix(sound);
    std::printf("roller crushing 6: %.3f %% clamped at worst\n", 100 * worst);
    EXPECT_LT(worst, kMostClamped);
}

TEST_F(Loudness, NoVolumeLevelBelowTheLoudestClampsAtAll)
{
    // The volume scales each voice before the sum is clamped, so a softer
    // level never distorts what the loudest plays cleanly.
    const std::pair<const char*, double (*)(TestSound&)> scenarios[] = {
        {"explosive into 8", explosiveIntoEight},
        {"automatic fire", automaticFire},
        {"roller crushing 6", rollerCrushingSix},
    };
    for (int32_t level = CSound::kLoudest - 1; level >= CSound::kSoftest; --level) {
        sound.setVolume(level, false);
        for (const auto& [name, play] : scenarios)
            EXPECT_EQ(play(sound), 0.0) << name << " at level " << level;
    }
    // Muted, the same moments leave the output untouched.
    sound.setVolume(CSound::kLoudest, true);
    for (const auto& [name, play] : scenarios)
        EXPECT_EQ(play(sound), 0.0) << name << " muted";
}

TEST_F(Loudness, EverySoundIsBandLimitedBelowTheDoublingsImage)
{
    // The mixer doubles every sample, which mirrors whatever lies near
    // 11 kHz into an audible fizz above it: keep that band down to the
    // 8-bit format's own noise floor (-63 dBFS there).
    std::vector<std::pair<std::string, bool>> files;
    for (const auto& name : singleNames())
        files.emplace_back(name + "_8", false);
    for (const auto& name : kLoopFiles)
        files.emplace_back(name, true);
    for (const auto& [file, sixteenBit] : files) {
        const auto s = samples(file, sixteenBit);
        const auto power = powerSpectrum(s);
        double meanSquare = 0;
        for (double v : s)
            meanSquare += v * v / double(s.size());
        double total = 0, high = 0;
        for (size_t k = 0; k < power.size(); ++k) {
            total += power[k];
            if (binHz(k) >= 10000)
                high += power[k];
        }
        const double above = 10 * std::log10(std::max(high / total * meanSquare, 1e-12));
        std::printf("%-16s above 10 kHz: %6.1f dBFS\n", file.c_str(), above);
        EXPECT_LT(above, -58.0) << file;
    }
}

TEST_F(Loudness, TheTenCriesAreFarApart)
{
    std::vector<std::vector<double>> profiles;
    for (int k = 1; k <= 10; ++k)
        profiles.push_back(bandProfile(samples("z_ah" + std::to_string(k) + ".22m_8")));
    std::printf("third-octave log-spectral distance between cries, dB:\n     ");
    for (int j = 1; j <= 10; ++j)
        std::printf("%6d", j);
    std::printf("\n");
    double nearest = 1e9;
    for (size_t i = 0; i < 10; ++i) {
        std::printf("%4zu ", i + 1);
        for (size_t j = 0; j < 10; ++j) {
            const double d = spectralDistance(profiles[i], profiles[j]);
            std::printf("%6.1f", d);
            if (i != j)
                nearest = std::min(nearest, d);
        }
        std::printf("\n");
    }
    EXPECT_GT(nearest, 6.0);
}

TEST_F(Loudness, LoopsWrapWithoutAGapOrAClick)
{
    // A looping sound's buffer goes on with its own beginning: the seam
    // must look like any other moment of the sound.
    for (const auto& name : kLoopFiles) {
        SCOPED_TRACE(name);
        const auto s = samples(name, true);
        ASSERT_GT(s.size(), 4096u);
        std::vector<double> steps;
        for (size_t i = 0; i + 1 < s.size(); ++i)
            steps.push_back(std::abs(s[i + 1] - s[i]));
        std::sort(steps.begin(), steps.end());
        const double seamStep = std::abs(s.front() - s.back());
        EXPECT_LE(seamStep, steps[steps.size() * 99 / 100]);

        // No quiet gap: the 20 ms around the seam are as loud as the whole.
        const size_t half = 220;
        double around = 0, all = 0;
        for (size_t i = 0; i < half; ++i)
            around += s[i] * s[i] + s[s.size() - 1 - i] * s[s.size() - 1 - i];
        for (double v : s)
            all += v * v;
        EXPECT_GT(std::sqrt(around / (2 * half)), 0.5 * std::sqrt(all / double(s.size())));
    }
}

TEST_F(Loudness, ShotAndCryStayClearlyAudible)
{
    struct Level {
        std::string file;
        double peak, rms;
    };
    std::vector<Level> levels;
    for (const auto& name : singleNames()) {
        const auto s = samples(name + "_8");
        double peak = 0, sum = 0;
        for (double v : s) {
            peak = std::max(peak, std::abs(v));
            sum += v * v;
        }
        levels.push_back({name, dB(peak), dB(std::sqrt(sum / double(s.size())))});
        std::printf("%-14s %6.3f s  peak %6.1f dBFS  RMS %6.1f dBFS\n", name.c_str(), s.size() / 22050.0,
                    levels.back().peak, levels.back().rms);
    }
    // A single shot or cry alone: well above anything a desk speaker hides.
    for (const Level& l : levels)
        if (l.file == "z_gun.22m" || l.file.rfind("z_ah", 0) == 0) {
            EXPECT_GT(l.peak, -16.0) << l.file;
            EXPECT_GT(l.rms, -32.0) << l.file;
        }
}
