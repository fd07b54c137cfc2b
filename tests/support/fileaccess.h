#pragma once

// Tests of unreadable folders run as root too: while an instance lives, the
// calling thread loses the right to read past file permissions.
namespace bw::test {

class WithoutAccessOverride {
public:
    WithoutAccessOverride();
    ~WithoutAccessOverride();
    WithoutAccessOverride(const WithoutAccessOverride&) = delete;
    WithoutAccessOverride& operator=(const WithoutAccessOverride&) = delete;

private:
    bool m_dropped = false;
};

} // namespace bw::test
