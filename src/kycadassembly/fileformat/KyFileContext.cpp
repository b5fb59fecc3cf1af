/*
 * Keeps one format context for the whole process, made on first use, and swaps its current stream
 * for a scope, restoring the previous stream afterwards.
 */
#include "fileformat/KyFileContext.h"

KyFileContext& KyFileContext::current()
{
    static KyFileContext context;
    return context;
}

KyTempCurrentStream::KyTempCurrentStream(KyStream* stream) : m_previous(KyFileContext::current().stream)
{
    KyFileContext::current().stream = stream;
}

KyTempCurrentStream::~KyTempCurrentStream()
{
    KyFileContext::current().stream = m_previous;
}
