/*
 * A reference-counted task whose begin and end events bracket one run and call its hooks.
 */
#include "KyThreadTask.h"

void KyThreadTask::release()
{
    // Deletes itself when the count reaches zero, so a task must come from new.
    if (--m_refCount == 0)
        delete this;
}

void KyThreadTask::Init(KyThreadDirector* director)
{
    m_director = director;
    BeginRunEvent();
}

void KyThreadTask::BeginRunEvent()
{
    m_finished = false;
    onBeginRun();
}

void KyThreadTask::EndRunEvent()
{
    m_finished = true;
    onEndRun();
}
