#include "platform/midi/PeakLimiter.h"

#include <algorithm>
#include <cmath>

CPeakLimiter::CPeakLimiter(int sampleRate)
    : m_release(std::exp(-1.0f / (kReleaseSeconds * float(std::max(sampleRate, 1)))))
{
}

void CPeakLimiter::Process(float* left, float* right, int frames)
{
    for (int n = 0; n < frames; ++n) {
        const float peak = std::max(std::fabs(left[n]), std::fabs(right[n]));
        // The envelope rises with the sound at once, so it is never below the sample it scales.
        m_envelope = peak >= m_envelope ? peak : peak + (m_envelope - peak) * m_release;
        if (m_envelope > kCeiling) {
            // The clamp only takes the rounding of the product.
            const float gain = kCeiling / m_envelope;
            left[n] = std::clamp(left[n] * gain, -kCeiling, kCeiling);
            right[n] = std::clamp(right[n] * gain, -kCeiling, kCeiling);
        }
    }
}
