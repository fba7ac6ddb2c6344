#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <random>

// The source of the random palette: non-negative 31-bit values, 0 to 2147483647.
class RandomGenerator
{
public:
    virtual ~RandomGenerator() = default;
    virtual void Seed(std::uint32_t seed) = 0;
    virtual std::int32_t Next() = 0;
};

class StandardRandom final : public RandomGenerator
{
public:
    void Seed(std::uint32_t seed) override { m_engine.seed(seed); }
    std::int32_t Next() override { return static_cast<std::int32_t>(m_engine() >> 1); }

private:
    std::mt19937 m_engine;
};

// Calendar time in whole seconds; the editor seeds its generator from it.
using Clock = std::function<std::time_t()>;
inline std::time_t SystemClock()
{
    return std::time(nullptr);
}
