// The built-in synthesizer's limiter: a sound louder than its ceiling is turned down to it at
// once, a quiet sound passes unchanged, and after a loud passage the level comes back.
#include "platform/midi/PeakLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 44100;

// A second of a 440 Hz tone of the amplitude, the same on both channels.
std::vector<float> Tone(float amplitude)
{
    std::vector<float> samples(kRate);
    for (int n = 0; n < kRate; ++n)
        samples[size_t(n)] = amplitude * std::sin(2.0f * 3.14159265f * 440.0f * float(n) / kRate);
    return samples;
}

float Peak(const std::vector<float>& samples, size_t from = 0)
{
    float peak = 0.0f;
    for (size_t n = from; n < samples.size(); ++n)
        peak = std::max(peak, std::fabs(samples[n]));
    return peak;
}

} // namespace

TEST(PeakLimiter, LoudSoundStaysBelowTheCeilingAndQuietSoundPassesUnchanged)
{
    CPeakLimiter limiter(kRate);
    // Six times full scale, as a full ensemble at the synthesizer's level can reach.
    std::vector<float> left = Tone(6.0f), right = Tone(6.0f);
    limiter.Process(left.data(), right.data(), kRate);
    EXPECT_LE(Peak(left), CPeakLimiter::kCeiling);
    EXPECT_GT(Peak(left), CPeakLimiter::kCeiling * 0.95f); // turned down, not silenced

    // Two seconds of a quiet tone after it: the level is back within the first second.
    for (int second = 0; second < 2; ++second) {
        std::vector<float> quietLeft = Tone(0.1f), quietRight = Tone(0.1f);
        const std::vector<float> original = quietLeft;
        limiter.Process(quietLeft.data(), quietRight.data(), kRate);
        if (second == 1) {
            EXPECT_EQ(quietLeft, original);
            EXPECT_EQ(quietRight, original);
        } else {
            EXPECT_FLOAT_EQ(Peak(quietLeft, kRate * 3 / 4), Peak(original, kRate * 3 / 4));
        }
    }
}
