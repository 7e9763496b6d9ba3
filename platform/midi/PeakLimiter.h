#pragma once
// Keeps the built-in synthesizer's sound below full scale. The synthesizer plays at a level where
// one note of a soft piano is clearly heard, so a loud full ensemble adds up to several times full
// scale: rather than clip, the limiter turns the level down as fast as the sound rises above its
// ceiling and brings it back gradually once the sound falls again.
//
// What holds: after Process no sample is louder than kCeiling; a sound that stays below the
// ceiling passes unchanged once an earlier loud passage has been released. The same samples in
// give the same samples out on every run.
class CPeakLimiter
{
public:
    static constexpr float kCeiling = 0.9f;         // of full scale
    static constexpr float kReleaseSeconds = 0.25f; // the level's return by about 1/e

    explicit CPeakLimiter(int sampleRate);

    // Scales the frames of the two channels in place.
    void Process(float* left, float* right, int frames);
    // Forgets any loud passage (a new synthesizer).
    void Reset() { m_envelope = 0.0f; }

private:
    float m_release;         // per frame: the share of the envelope kept as the sound falls
    float m_envelope = 0.0f; // the loudest recent sample, released gradually
};
