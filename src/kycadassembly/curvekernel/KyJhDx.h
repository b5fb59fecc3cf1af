#pragma once

// Root of every curve-kernel class: any kernel object can be deleted through a
// KyJhDx pointer, which is how owning arrays and callers release what they hold.
class KyJhDx
{
public:
    KyJhDx() = default;
    virtual ~KyJhDx() = default;

    KyJhDx(const KyJhDx&) = default;
    KyJhDx& operator=(const KyJhDx&) = default;
};
