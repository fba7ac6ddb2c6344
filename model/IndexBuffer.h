#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// An owned array of colour-table indexes, one per pixel, that counts how often it was
// opened for writing: every non-const access (an element, the pointer, a new array)
// counts as a write. A render that kept its last picture compares the count to know
// whether that picture still matches the indexes. A pointer or reference kept from
// before a render and written through after it is not seen, so callers take a fresh
// one for every change; the program writes indexes only while it loads the template.
class IndexBuffer
{
public:
    IndexBuffer() = default;
    explicit IndexBuffer(std::unique_ptr<std::int32_t[]> data) : m_data(std::move(data)) {}

    std::int32_t &operator[](std::size_t i)
    {
        ++m_writes;
        return m_data[i];
    }
    const std::int32_t &operator[](std::size_t i) const { return m_data[i]; }

    std::int32_t *get()
    {
        ++m_writes;
        return m_data.get();
    }
    const std::int32_t *get() const { return m_data.get(); }

    void reset(std::unique_ptr<std::int32_t[]> data = {})
    {
        ++m_writes;
        m_data = std::move(data);
    }

    explicit operator bool() const { return m_data != nullptr; }
    friend bool operator==(const IndexBuffer &buffer, std::nullptr_t) { return !buffer; }

    // Changes whenever the indexes may have changed.
    std::uint64_t Writes() const { return m_writes; }

private:
    std::unique_ptr<std::int32_t[]> m_data;
    std::uint64_t m_writes = 0;
};
