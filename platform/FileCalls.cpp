/*
 * Holds the program's one test observer, set by Observe and consulted by Ask before each changing
 * file call.
 */
#include "platform/FileCalls.h"

namespace FileCalls {

namespace {

Observer &TheObserver()
{
    static Observer observer;
    return observer;
}

} // namespace

void Observe(Observer observer)
{
    TheObserver() = std::move(observer);
}

int Ask(Kind kind, qint64 position, qint64 size)
{
    const Observer &observer = TheObserver();
    return observer ? observer(Call{kind, position, size}) : 0;
}

} // namespace FileCalls
