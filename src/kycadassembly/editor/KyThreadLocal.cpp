/*
 * Records, separately for each thread, whether it is the OpenGL thread or the command thread; both
 * flags start false in each new thread until set.
 */
#include "KyThreadLocal.h"

namespace
{
thread_local bool t_isOpenGlThread = false;
thread_local bool t_isCommandThread = false;
} // namespace

bool KyThreadLocal::isOpenGlThread() { return t_isOpenGlThread; }
void KyThreadLocal::setOpenGlThread(bool value) { t_isOpenGlThread = value; }
bool KyThreadLocal::isCommandThread() { return t_isCommandThread; }
void KyThreadLocal::setCommandThread(bool value) { t_isCommandThread = value; }
