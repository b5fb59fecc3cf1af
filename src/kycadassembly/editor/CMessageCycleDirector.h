#pragma once

// The message cycle through which prompts and jigs on the command thread wait
// for input. One process-wide instance, created on first use.
class CMessageCycleDirector
{
public:
    static CMessageCycleDirector* getInstance();
    static void destroyInstance();

    virtual ~CMessageCycleDirector();

protected:
    CMessageCycleDirector() = default;

private:
    static CMessageCycleDirector* s_pInstance;
};
